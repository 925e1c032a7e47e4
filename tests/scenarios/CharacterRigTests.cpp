// The character rig and its controller: the clips move the bones, and the strike and damage
// clips call back at the impact and at their ends, faster in fever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "scene/art/CharacterRig.h"

namespace
{
using namespace TorvinSDKSlim::art;
// One step length for both the engine's frames and the probe's clock, so that times measured by
// the two can be compared.
constexpr float k_Dt = 1.0f / 60.0f;

// Stands in for the character's motor: records the clip events with the time they came.
class EventProbe : public engine::Component
{
  public:
    // Kept in the order the calls arrive, which the tests check along with the times.
    std::vector<std::pair<std::string, float>> events;
    float time = 0.0f;
    // Adds a fixed step per update and ignores the engine's own delta, so the clock is right only
    // while frames are run with k_Dt. Whether the probe or the animator updates first can shift a
    // time by one frame.
    void Update() override { time += k_Dt; }
    void HitObject() { events.emplace_back("HitObject", time); }
    void CanHit() { events.emplace_back("CanHit", time); }
    void RemovedStun() { events.emplace_back("RemovedStun", time); }
};

// Each test gets its own engine and figure. The probe sits on the root and the animator on the
// model built beneath it, and the raw pointers stay valid only as long as the engine that holds
// the objects.
struct RigFixture : ::testing::Test
{
    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    engine::Animator* animator = nullptr;
    EventProbe* probe = nullptr;

    void SetUp() override
    {
        root = &engine.CreateObject("Character");
        probe = &root->AddComponent<EventProbe>();
        engine::SceneObject& model = BuildCharacterFigure(root->GetTransform());
        animator = model.GetComponent<engine::Animator>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // animator without checking it again.
        ASSERT_NE(animator, nullptr);
        animator->BindEvent("HitObject", *probe, &EventProbe::HitObject);
        animator->BindEvent("CanHit", *probe, &EventProbe::CanHit);
        animator->BindEvent("RemovedStun", *probe, &EventProbe::RemovedStun);
    }

    // Runs whole frames until the time is covered, rounding up: 0.11 seconds takes 7 frames, as 6
    // reach only 0.1. Zero or a negative time runs none.
    void Run(float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds; t += k_Dt)
        {
            engine.Frame(k_Dt);
        }
    }

    // Walks the tree below the root with a stack of its own, inactive objects included, as the
    // hidden fever legs must be found too. An unknown name marks the test as failed and returns
    // the root, so the caller still gets a valid reference.
    engine::Transform& Find(const char* i_Name)
    {
        std::vector<engine::Transform*> stack{&root->GetTransform()};
        while (!stack.empty())
        {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (t->Object().Name() == i_Name)
            {
                return *t;
            }
            for (engine::Transform* child : t->Children())
            {
                stack.push_back(child);
            }
        }
        ADD_FAILURE() << "no bone " << i_Name;
        return root->GetTransform();
    }
};

TEST_F(RigFixture, FigureHasTheNamedPartsTheCharacterNeeds)
{
    for (const char* name : {"Model", "Hips", "Torso", "Head", "ArmL", "ArmR", "Legs-Normal", "Legs-Fever"})
    {
        EXPECT_EQ(Find(name).Object().Name(), name);
    }
    EXPECT_TRUE(Find("Legs-Normal").Object().ActiveSelf());
    EXPECT_FALSE(Find("Legs-Fever").Object().ActiveSelf());
    // The figure faces the camera so that its hips point at the objects ahead (+z).
    const engine::Vector3 cheek = Find("Cheek L").Position();
    EXPECT_GT(cheek.z, Find("Hips").Position().z);
}

TEST_F(RigFixture, WalkSwingsTheLegsBothSetsAlike)
{
    EXPECT_TRUE(animator->IsInState("Walk"));
    Run(0.2f);
    const engine::Quaternion first = Find("ThighL").LocalRotation();
    Run(0.3f);
    const engine::Quaternion later = Find("ThighL").LocalRotation();
    // Takes the two rotations as four-part vectors and measures the distance between them. A
    // distance of 0.05 is a turn of about 0.1 radian, or nearly 6 degrees, well beyond rounding
    // noise.
    EXPECT_GT(
        glm::length(glm::vec4(first.x - later.x, first.y - later.y, first.z - later.z, first.w - later.w)),
        0.05f);
    // The fever legs are hidden at this point and must be animated all the same, so that switching
    // the sets in mid-stride does not make the legs jump.
    const engine::Quaternion fever = Find("FeverThighL").LocalRotation();
    EXPECT_NEAR(fever.x, later.x, 1e-5f) << "the fever legs move with the normal ones";
}

TEST_F(RigFixture, StrikeCallsImpactThenEndAtTheStrikeSpeed)
{
    struct Case
    {
        float damageSpeed;
    };
    for (const Case c : {Case{1.3f}, Case{2.0f}})
    {
        SCOPED_TRACE(c.damageSpeed);
        probe->events.clear();
        animator->SetFloat("DamageSpeed", c.damageSpeed);
        Run(0.1f);
        const float start = probe->time;
        animator->SetTrigger("Hit");
        // Runs well past the end of the strike, so that a second strike started by the same
        // trigger would show up as extra events.
        Run(1.5f);
        // Guards the two indexed reads below; the exact count follows once they are known to be
        // valid.
        ASSERT_GE(probe->events.size(), 2u);
        EXPECT_EQ(probe->events[0].first, "HitObject");
        EXPECT_EQ(probe->events[1].first, "CanHit");
        EXPECT_EQ(probe->events.size(), 2u) << "one strike per trigger";
        // The clip's time is divided by its speed: an event at 0.65 in the clip comes after 0.5
        // seconds at speed 1.3 and after 0.325 at 2.0. The tolerance of three frames, 0.05
        // seconds, covers the start of the transition and the order of updates.
        EXPECT_NEAR(probe->events[0].second - start, k_StrikeImpact / c.damageSpeed, 3.0f * k_Dt);
        EXPECT_NEAR(probe->events[1].second - start, k_StrikeLength / c.damageSpeed, 3.0f * k_Dt);
        EXPECT_TRUE(animator->IsInState("Walk"));
    }
}

TEST_F(RigFixture, HitRightAfterTheEndStartsTheNextStrike)
{
    animator->SetTrigger("Hit");
    // The strike plus two frames. DamageSpeed is not set here, so the test relies on the
    // controller starting out at 1.3.
    Run(k_StrikeLength / 1.3f + 2.0f * k_Dt);
    ASSERT_EQ(probe->events.size(), 2u);
    animator->SetTrigger("Hit");
    Run(k_StrikeLength / 1.3f + 2.0f * k_Dt);
    ASSERT_EQ(probe->events.size(), 4u);
    EXPECT_EQ(probe->events[2].first, "HitObject");
    EXPECT_EQ(probe->events[3].first, "CanHit");
}

TEST_F(RigFixture, DamageInterruptsTheStrikeAndEndsTheStun)
{
    animator->SetTrigger("Hit");
    // Stops just after the impact and before the end of the clip, so exactly one event has come
    // and the strike is still running when the damage arrives.
    Run(k_StrikeImpact / 1.3f + 2.0f * k_Dt);
    ASSERT_EQ(probe->events.size(), 1u);
    animator->SetTrigger("Damage");
    // Long enough for the strike to have reached its end if it had gone on, which makes the
    // missing CanHit meaningful.
    Run(1.5f);
    ASSERT_EQ(probe->events.size(), 2u);
    EXPECT_EQ(probe->events[1].first, "RemovedStun") << "the interrupted strike never reaches its end";
    EXPECT_TRUE(animator->IsInState("Walk"));
}

TEST_F(RigFixture, EndOfRunStatesWinAndLeaveOnReset)
{
    animator->SetBool("IsFever", true);
    Run(0.1f);
    EXPECT_TRUE(animator->IsInState("Fever"));
    // IsFever is still set, so this also shows that Twerk ranks above Fever when both are asked
    // for.
    animator->SetBool("IsTwerking", true);
    Run(0.1f);
    EXPECT_TRUE(animator->IsInState("Twerk"));
    animator->SetTrigger("Hit");
    Run(0.5f);
    EXPECT_TRUE(animator->IsInState("Twerk")) << "no strike while dancing";
    animator->SetBool("IsTwerking", false);
    animator->SetBool("IsFever", false);
    // Both earlier flags are cleared and the jiggle and the damage are set before a single frame
    // runs, so the controller has to choose between them at once.
    animator->SetBool("IsJiggle", true);
    animator->SetTrigger("Damage");
    Run(0.5f);
    EXPECT_TRUE(animator->IsInState("Jiggle")) << "a lost run is not interrupted by the blow that lost it";
    animator->SetBool("IsJiggle", false);
    Run(0.1f);
    // Only leaving the state is required. Which state follows is left open, since Hit and Damage
    // were both triggered on the way here.
    EXPECT_FALSE(animator->IsInState("Jiggle"));
}
}  // namespace
