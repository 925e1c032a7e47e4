// Trigger pairs: enter, stay and exit step by step; silent drops on deactivation; teleports;
// layers that must not meet; exact overlap of turned boxes and spheres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "PhysicsTestKit.h"
#include "platform/physics/PhysicsSettings.h"

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace
{
// How the moving side is built for a pass through a gate (a box of size 1 at the origin).
enum class ePasser
{
    KinematicThroughTrigger,     // kinematic body with a solid box; the gate is a static trigger
    DynamicThroughTrigger,       // dynamic body with velocity; the gate is a static trigger
    KinematicTriggerOverStatic,  // kinematic body with a trigger box; the gate is a static solid
    ChildTriggerOfBody,          // trigger on a child of a kinematic body; the gate is static solid
};

struct PassCase
{
    const char* name;
    ePasser passer;
};

class TriggerPassTest : public ::testing::TestWithParam<PassCase>
{
};

// The passer starts at z = -2.25 and moves 0.5 per step, so after step k it stands at
// -2.25 + 0.5 k: it overlaps the gate (|z| < 1) after steps 3 to 6.
TEST_P(TriggerPassTest, ReportsEnterStayExitOnBothSidesStepByStep)
{
    PhysicsScene scene;
    const ePasser passer = GetParam().passer;
    const bool gateIsTrigger =
        passer == ePasser::KinematicThroughTrigger || passer == ePasser::DynamicThroughTrigger;

    SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
    gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), gateIsTrigger);
    gate.AddComponent<TriggerRecorder>(scene.log);

    SceneObject& mover = scene.Object("Mover", Vector3(0.0f, 0.0f, -2.25f));
    auto& body = mover.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    mover.AddComponent<TriggerRecorder>(scene.log);
    std::string otherName = "Mover";
    switch (passer)
    {
        case ePasser::KinematicThroughTrigger:
            body.SetKinematic(true);
            mover.AddComponent<BoxCollider>(Vector3(1.0f));
            mover.AddComponent<StepMover>(Vector3(0.0f, 0.0f, 0.5f));
            break;
        case ePasser::DynamicThroughTrigger:
            mover.AddComponent<BoxCollider>(Vector3(1.0f));
            body.SetVelocity(Vector3(0.0f, 0.0f, 0.5f / PhysicsScene::k_Step));
            break;
        case ePasser::KinematicTriggerOverStatic:
            body.SetKinematic(true);
            mover.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
            mover.AddComponent<StepMover>(Vector3(0.0f, 0.0f, 0.5f));
            break;
        case ePasser::ChildTriggerOfBody:
        {
            body.SetKinematic(true);
            mover.AddComponent<StepMover>(Vector3(0.0f, 0.0f, 0.5f));
            SceneObject& area = scene.engine.CreateObject("HitArea", &mover.GetTransform());
            area.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
            area.AddComponent<TriggerRecorder>(scene.log);
            otherName = "HitArea";
            break;
        }
    }

    const auto both = [&](const char* i_Kind) -> Lines
    {
        Lines lines{"Gate:" + std::string(i_Kind) + ":" + otherName};
        if (otherName == "HitArea")
        {
            // The child's object hears it first, then the body's object.
            lines.push_back("HitArea:" + std::string(i_Kind) + ":Gate");
        }
        lines.push_back("Mover:" + std::string(i_Kind) + ":Gate");
        return lines;
    };
    const std::vector<Lines> expected = {
        {}, {}, both("Enter"), both("Stay"), both("Stay"), both("Stay"), both("Exit"), {}, {},
    };
    for (std::size_t step = 0; step < expected.size(); ++step)
    {
        scene.Step();
        Lines got = scene.log.Take();
        std::sort(got.begin(), got.end());
        Lines want = expected[step];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "after step " << step + 1 << ", mover at z "
                             << mover.GetTransform().Position().z;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passers, TriggerPassTest,
    ::testing::Values(PassCase{"KinematicThroughTrigger", ePasser::KinematicThroughTrigger},
                      PassCase{"DynamicThroughTrigger", ePasser::DynamicThroughTrigger},
                      PassCase{"KinematicTriggerOverStatic", ePasser::KinematicTriggerOverStatic},
                      PassCase{"ChildTriggerOfBody", ePasser::ChildTriggerOfBody}),
    [](const ::testing::TestParamInfo<PassCase>& i_Info) { return i_Info.param.name; });

// A trigger gate and a kinematic box resting inside it.
struct OverlapScene : PhysicsScene
{
    SceneObject& gate = Object("Gate", Vector3(0.0f));
    SceneObject& box = Object("Box", Vector3(0.0f, 0.0f, 0.25f));
    BoxCollider* boxCollider = nullptr;

    OverlapScene()
    {
        gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
        gate.AddComponent<TriggerRecorder>(log);
        box.AddComponent<Rigidbody>().SetKinematic(true);
        boxCollider = &box.AddComponent<BoxCollider>(Vector3(0.5f));
        box.AddComponent<TriggerRecorder>(log);
    }
};

TEST(TriggerLifetimeTest, ColliderLeavingWhileInsideGivesNoExitAndEntersAfreshOnReturn)
{
    enum class eLeave
    {
        Deactivate,
        DisableCollider,
    };
    for (const eLeave leave : {eLeave::Deactivate, eLeave::DisableCollider})
    {
        SCOPED_TRACE(leave == eLeave::Deactivate ? "deactivate the object" : "disable the collider");
        OverlapScene scene;
        scene.Step(2);
        EXPECT_EQ(scene.log.Take(),
                  (Lines{"Gate:Enter:Box", "Box:Enter:Gate", "Gate:Stay:Box", "Box:Stay:Gate"}));

        if (leave == eLeave::Deactivate)
        {
            scene.box.SetActive(false);
        }
        else
        {
            scene.boxCollider->SetEnabled(false);
        }
        scene.Step(3);
        EXPECT_EQ(scene.log.Take(), Lines{});
        EXPECT_EQ(scene.world.TriggerPairCount(), 0u);

        if (leave == eLeave::Deactivate)
        {
            scene.box.SetActive(true);
        }
        else
        {
            scene.boxCollider->SetEnabled(true);
        }
        scene.Step();
        EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Enter:Box", "Box:Enter:Gate"}));
    }
}

TEST(TriggerLifetimeTest, DestroyedColliderGivesNoExitToTheOtherSide)
{
    OverlapScene scene;
    scene.Step();
    scene.log.Take();
    scene.engine.DestroyImmediate(scene.box);
    scene.Step(3);
    EXPECT_EQ(scene.log.Take(), Lines{});
    EXPECT_EQ(scene.world.ColliderCount(), 1u);
}

// A hook that deactivates the other side drops the rest of that pair's events in this step.
class DeactivateOnEnter : public Component
{
  public:
    void OnTriggerEnter(Collider& i_Other) override { i_Other.Object().SetActive(false); }
};

TEST(TriggerLifetimeTest, HookThatDeactivatesTheOtherSideStopsItsEventsAtOnce)
{
    OverlapScene scene;
    scene.gate.AddComponent<DeactivateOnEnter>();
    scene.Step(3);
    // The gate's recorder heard the enter before the hook ran; the box never heard anything.
    EXPECT_EQ(scene.log.Take(), Lines{"Gate:Enter:Box"});
    EXPECT_FALSE(scene.box.ActiveSelf());
}

TEST(TriggerTeleportTest, SettingThePositionEndsAndBeginsOverlapsAtTheNextStep)
{
    for (const bool kinematic : {true, false})
    {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        OverlapScene scene;
        auto& body = *scene.box.GetComponent<Rigidbody>();
        body.SetKinematic(kinematic);
        body.SetUseGravity(false);
        scene.Step();
        scene.log.Take();

        body.SetPosition(Vector3(0.0f, 0.0f, 10.0f));
        scene.Step();
        EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Exit:Box", "Box:Exit:Gate"}));
        scene.Step();
        EXPECT_EQ(scene.log.Take(), Lines{});

        scene.box.GetTransform().SetPosition(Vector3(0.2f, 0.0f, 0.0f));
        scene.Step();
        EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Enter:Box", "Box:Enter:Gate"}));
        EXPECT_NEAR(scene.box.GetTransform().Position().z, 0.0f, 1e-5f);
    }
}

TEST(TriggerTest, OverlapIsExactForTheShapesNotTheirBounds)
{
    // A sphere near a box's corner: the bounds overlap, the shapes do not, then they do.
    PhysicsScene scene;
    SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
    gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
    gate.AddComponent<TriggerRecorder>(scene.log);
    SceneObject& ball = scene.Object("Ball", Vector3(0.85f, 0.85f, 0.0f));
    ball.AddComponent<Rigidbody>().SetKinematic(true);
    ball.AddComponent<SphereCollider>(0.45f);
    scene.Step(2);
    EXPECT_EQ(scene.log.Take(), Lines{});  // corner distance 0.49 > radius 0.45

    ball.GetTransform().SetPosition(Vector3(0.8f, 0.8f, 0.0f));  // corner distance 0.42
    scene.Step();
    EXPECT_EQ(scene.log.Take(), Lines{"Gate:Enter:Ball"});
}

TEST(TriggerTest, PairsNeedABodyAndDifferentBodies)
{
    PhysicsScene scene;
    // Two static colliders, one a trigger: no body, no report.
    SceneObject& a = scene.Object("A", Vector3(0.0f));
    a.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
    a.AddComponent<TriggerRecorder>(scene.log);
    SceneObject& b = scene.Object("B", Vector3(0.2f, 0.0f, 0.0f));
    b.AddComponent<BoxCollider>(Vector3(1.0f));
    // A body with a solid box and a trigger child of its own: they never pair with each other.
    SceneObject& c = scene.Object("C", Vector3(0.0f, 5.0f, 0.0f));
    c.AddComponent<Rigidbody>().SetKinematic(true);
    c.AddComponent<BoxCollider>(Vector3(1.0f));
    SceneObject& child = scene.engine.CreateObject("CChild", &c.GetTransform());
    child.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
    child.AddComponent<TriggerRecorder>(scene.log);
    scene.Step(2);
    EXPECT_EQ(scene.log.Take(), Lines{});
}

TEST(TriggerLayerTest, LayersThatMustNotMeetNeverReport)
{
    struct Case
    {
        int moverLayer;
        int gateLayer;
        bool meet;
    };
    for (const Case& c : {Case{8, 9, false}, Case{9, 8, false}, Case{8, 8, true}, Case{8, 10, true}})
    {
        SCOPED_TRACE(testing::Message() << "layers " << c.moverLayer << " and " << c.gateLayer);
        OverlapScene scene;
        Physics::SetLayerCollision(8, 9, false);
        scene.box.SetLayer(c.moverLayer);
        scene.gate.SetLayer(c.gateLayer);
        scene.Step(3);
        EXPECT_EQ(!scene.log.Take().empty(), c.meet);
        EXPECT_EQ(Physics::GetLayerCollision(9, 8), false);
    }
}

TEST(TriggerLayerTest, ChangingTheMatrixWhileOverlappingEndsThePair)
{
    OverlapScene scene;
    scene.box.SetLayer(3);
    scene.Step();
    scene.log.Take();
    scene.world.SetLayerCollision(3, 0, false);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Exit:Box", "Box:Exit:Gate"}));
    scene.world.SetLayerCollision(0, 3, true);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Enter:Box", "Box:Enter:Gate"}));
}

TEST(TriggerOrderTest, EventsOfAStepFollowTheCreationOrderOfTheColliders)
{
    PhysicsScene scene;
    SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
    gate.AddComponent<BoxCollider>(Vector3(4.0f), Vector3(0.0f), true);
    gate.AddComponent<TriggerRecorder>(scene.log);
    for (const char* name : {"One", "Two", "Three"})
    {
        SceneObject& o = scene.Object(name, Vector3(0.0f));
        o.AddComponent<Rigidbody>().SetKinematic(true);
        o.AddComponent<SphereCollider>(0.5f);
    }
    scene.Step();
    EXPECT_EQ(scene.log.Take(), (Lines{"Gate:Enter:One", "Gate:Enter:Two", "Gate:Enter:Three"}));
}
}  // namespace

namespace
{
TEST(TriggerLayerTest, SolidCollidersMadeBeforeAnyTriggerOfTheirLayerStillPair)
{
    PhysicsScene scene;
    scene.world.SetLayerCollision(4, 5, false);
    SceneObject& box = scene.Object("Box", Vector3(0.0f));
    box.SetLayer(4);
    box.AddComponent<Rigidbody>().SetKinematic(true);
    box.AddComponent<BoxCollider>(Vector3(1.0f));
    box.AddComponent<TriggerRecorder>(scene.log);
    scene.Step();

    // A trigger on a layer the box does not meet: nothing.
    SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
    gate.SetLayer(5);
    gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), Lines{});

    // The layers may meet now, or the trigger moves to a layer that meets the box.
    scene.world.SetLayerCollision(4, 5, true);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), Lines{"Box:Enter:Gate"});
    scene.world.SetLayerCollision(4, 5, false);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), Lines{"Box:Exit:Gate"});
    gate.SetLayer(6);
    scene.Step();
    EXPECT_EQ(scene.log.Take(), Lines{"Box:Enter:Gate"});
}
}  // namespace

namespace
{
// A posed box or sphere for the reference answers below.
struct Solid
{
    Vector3 centre{0.0f};
    Quaternion rotation = IdentityRotation();
    Vector3 half{0.5f};   // a box's half size
    float radius = 0.0f;  // a sphere when above zero
};

// Whether the segment from i_From to i_To passes through the inside of a box (its own frame).
bool SegmentEntersBox(const Vector3& i_From, const Vector3& i_To, const Vector3& i_Half)
{
    float enter = 0.0f;
    float leave = 1.0f;
    const Vector3 d = i_To - i_From;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(d[i]) < 1e-9f)
        {
            if (std::abs(i_From[i]) >= i_Half[i])
            {
                return false;
            }
            continue;
        }
        const float t1 = (-i_Half[i] - i_From[i]) / d[i];
        const float t2 = (i_Half[i] - i_From[i]) / d[i];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    return enter < leave;
}

// Two boxes overlap when an edge of one passes through the inside of the other.
bool EdgesEnter(const Solid& i_A, const Solid& i_B)
{
    auto corner = [&](int i_Bits)
    {
        const Vector3 local((i_Bits & 1) != 0 ? i_A.half.x : -i_A.half.x,
                            (i_Bits & 2) != 0 ? i_A.half.y : -i_A.half.y,
                            (i_Bits & 4) != 0 ? i_A.half.z : -i_A.half.z);
        return glm::inverse(i_B.rotation) * (i_A.centre + i_A.rotation * local - i_B.centre);
    };
    for (int from = 0; from < 8; ++from)
    {
        for (int axis = 1; axis < 8; axis <<= 1)
        {
            if ((from & axis) == 0 && SegmentEntersBox(corner(from), corner(from | axis), i_B.half))
            {
                return true;
            }
        }
    }
    return false;
}

bool ReferenceOverlap(const Solid& i_A, const Solid& i_B)
{
    if (i_A.radius > 0.0f)
    {
        const Vector3 local = glm::inverse(i_B.rotation) * (i_A.centre - i_B.centre);
        const Vector3 nearest = glm::clamp(local, -i_B.half, i_B.half);
        return glm::length(local - nearest) < i_A.radius;
    }
    return EdgesEnter(i_A, i_B) || EdgesEnter(i_B, i_A);
}

Solid Grown(Solid i_Solid, float i_Factor)
{
    i_Solid.half *= i_Factor;
    i_Solid.radius *= i_Factor;
    return i_Solid;
}

// Boxes and spheres at random places and turns against a trigger box turned at random: a pair
// exists after the step exactly when the shapes overlap. Cases within a hair of touching, where
// rounding may answer either way, are left out.
TEST(TriggerTest, TurnedShapesPairExactlyWhenTheyOverlap)
{
    PhysicsScene scene;
    SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
    auto& gateBox = gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
    SceneObject& box = scene.Object("Box", Vector3(0.0f, 50.0f, 0.0f));
    box.AddComponent<Rigidbody>().SetKinematic(true);
    auto& boxShape = box.AddComponent<BoxCollider>(Vector3(1.0f));
    SceneObject& ball = scene.Object("Ball", Vector3(0.0f, -50.0f, 0.0f));
    ball.AddComponent<Rigidbody>().SetKinematic(true);
    auto& ballShape = ball.AddComponent<SphereCollider>(0.5f);

    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.15f, 1.0f);
    auto turn = [&]
    { return glm::normalize(Quaternion(unit(random), unit(random), unit(random), unit(random))); };
    int compared[2] = {0, 0};  // by expected answer: apart, overlapping
    for (int i = 0; i < 600; ++i)
    {
        const bool sphere = i % 3 == 2;
        Solid trigger{Vector3(0.0f), turn(), Vector3(size(random), size(random), size(random)), 0.0f};
        Solid mover{1.8f * Vector3(unit(random), unit(random), unit(random)), turn(),
                    Vector3(size(random), size(random), size(random)), sphere ? size(random) : 0.0f};
        const bool inner = ReferenceOverlap(Grown(mover, 0.999f), Grown(trigger, 0.999f));
        const bool outer = ReferenceOverlap(Grown(mover, 1.001f), Grown(trigger, 1.001f));
        if (inner != outer)
        {
            continue;
        }
        gate.GetTransform().SetRotation(trigger.rotation);
        gateBox.SetSize(trigger.half * 2.0f);
        SceneObject& moving = sphere ? ball : box;
        SceneObject& parked = sphere ? box : ball;
        moving.GetTransform().SetPosition(mover.centre);
        moving.GetTransform().SetRotation(mover.rotation);
        parked.GetTransform().SetPosition(Vector3(0.0f, sphere ? 50.0f : -50.0f, 0.0f));
        if (sphere)
        {
            ballShape.SetRadius(mover.radius);
        }
        else
        {
            boxShape.SetSize(mover.half * 2.0f);
        }
        scene.Step();
        const Vector3 extent = sphere ? Vector3(mover.radius) : mover.half;
        EXPECT_EQ(scene.world.TriggerPairCount(), inner ? 1u : 0u)
            << "case " << i << (sphere ? ": sphere of radius " : ": box of half size ") << extent.x << " "
            << extent.y << " " << extent.z << " at " << mover.centre.x << " " << mover.centre.y << " "
            << mover.centre.z;
        ++compared[inner ? 1 : 0];
    }
    EXPECT_GT(compared[0], 100);
    EXPECT_GT(compared[1], 100);
}
}  // namespace
