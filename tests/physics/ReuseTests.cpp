// Bodies and colliders that leave hand their Bullet objects to the next ones of their kind: a
// newcomer must meet the world with its own size, never with what the last owner left behind.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;
using Lines = std::vector<std::string>;

namespace
{
struct SizeCase
{
    const char* name;
    bool sphere;
    float oldSize;  // box edge or sphere diameter of the collider that leaves
    float newSize;  // of the one made after it
    bool enters;
};

// The gate is a trigger box of edge 1 at the origin; the probe stands at x = 1.2, 0.7 from the
// gate's face, so it reaches the gate only when its half edge or radius exceeds 0.7.
SceneObject& MakeProbe(PhysicsScene& i_Scene, bool i_Sphere, float i_Size)
{
    SceneObject& probe = i_Scene.Object("Probe", Vector3(1.2f, 0.0f, 0.0f));
    probe.AddComponent<Rigidbody>().SetKinematic(true);
    if (i_Sphere)
    {
        probe.AddComponent<SphereCollider>(i_Size * 0.5f);
    }
    else
    {
        probe.AddComponent<BoxCollider>(Vector3(i_Size));
    }
    return probe;
}
}  // namespace

TEST(ReuseTest, ColliderMadeAfterOneThatLeftOverlapsAsItsOwnSize)
{
    const SizeCase cases[] = {
        {"large box, then small box", false, 2.0f, 0.6f, false},
        {"small box, then large box", false, 0.6f, 2.0f, true},
        {"large sphere, then small sphere", true, 2.0f, 0.6f, false},
        {"small sphere, then large sphere", true, 0.6f, 2.0f, true},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& gate = scene.Object("Gate", Vector3(0.0f));
        gate.AddComponent<BoxCollider>(Vector3(1.0f), Vector3(0.0f), true);
        gate.AddComponent<TriggerRecorder>(scene.log);

        SceneObject& old = MakeProbe(scene, c.sphere, c.oldSize);
        scene.Step(2);
        EXPECT_EQ(scene.log.Take().empty(), c.oldSize < 1.0f);
        scene.engine.DestroyImmediate(old);
        scene.Step();
        scene.log.Take();

        MakeProbe(scene, c.sphere, c.newSize);
        scene.Step();
        EXPECT_EQ(scene.log.Take(), c.enters ? Lines{"Gate:Enter:Probe"} : Lines{});
        EXPECT_EQ(scene.world.TriggerPairCount(), c.enters ? 1u : 0u);
    }
}

TEST(ReuseTest, BodyAndFloorMadeAfterOthersLeftRestAtTheirOwnSizes)
{
    // The first crate (edge 2) rests on a floor with its top at 0; both go, and a new floor with
    // its top at 1 and a crate of edge 1 take their places. A kept compound child or a kept
    // floor size would leave the new crate at the wrong height.
    PhysicsScene scene;
    SceneObject& floor = scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>(Vector3(10.0f, 1.0f, 10.0f));
    SceneObject& crate = scene.Object("Crate", Vector3(0.0f, 3.0f, 0.0f));
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>(Vector3(2.0f));
    scene.Step(150);
    ASSERT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.02f);
    scene.engine.DestroyImmediate(crate);
    scene.engine.DestroyImmediate(floor);
    scene.Step();

    SceneObject& floor2 = scene.Object("Floor2", Vector3(0.0f, 0.75f, 0.0f));
    floor2.AddComponent<BoxCollider>(Vector3(10.0f, 0.5f, 10.0f));
    SceneObject& crate2 = scene.Object("Crate2", Vector3(0.0f, 3.0f, 0.0f));
    crate2.AddComponent<Rigidbody>();
    crate2.AddComponent<BoxCollider>(Vector3(1.0f));
    scene.Step(150);
    EXPECT_NEAR(crate2.GetTransform().Position().y, 1.5f, 0.02f);
    EXPECT_TRUE(crate2.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(scene.world.BodyCount(), 1u);
    EXPECT_EQ(scene.world.ColliderCount(), 2u);
}
