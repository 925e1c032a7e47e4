// Bodies: force modes, explosions, kinematic pushing, constraints, write-back and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

namespace
{
// A sphere of radius 0.5 with neither gravity nor angular drag, so that any velocity a test reads
// comes from the forces it applied itself. The body belongs to the scene's engine, so the
// reference is good only as long as the scene lives.
Rigidbody& FloatingBall(PhysicsScene& i_Scene, const std::string& i_Name, const Vector3& i_Position,
                        float i_Mass)
{
    SceneObject& o = i_Scene.Object(i_Name, i_Position);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetMass(i_Mass);
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    o.AddComponent<SphereCollider>(0.5f);
    return body;
}

TEST(ForceTest, EachModeChangesVelocityAsDefinedOnAKnownMass)
{
    constexpr float k_Mass = 2.0f;
    const Vector3 push(4.0f, 0.0f, 0.0f);
    const float step = PhysicsScene::k_Step;
    struct Case
    {
        const char* name;
        eForceMode mode;
        bool torque;
        float expected;  // x of the velocity (or angular velocity) after one step
    };
    // Force and Acceleration are spread over the step, Impulse and VelocityChange act at once;
    // Force and Impulse are divided by the mass. With a step of 0.02 s that makes 0.04, 0.08, 2
    // and 4. Torque is tested only in the two modes that ignore mass, since the others would bring
    // in the sphere's moment of inertia.
    const Case cases[] = {
        {"Force", eForceMode::Force, false, 4.0f * step / k_Mass},
        {"Acceleration", eForceMode::Acceleration, false, 4.0f * step},
        {"Impulse", eForceMode::Impulse, false, 4.0f / k_Mass},
        {"VelocityChange", eForceMode::VelocityChange, false, 4.0f},
        {"Torque Acceleration", eForceMode::Acceleration, true, 4.0f * step},
        {"Torque VelocityChange", eForceMode::VelocityChange, true, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no velocity carries over from the one before.
        PhysicsScene scene;
        Rigidbody& body = FloatingBall(scene, "Ball", Vector3(0.0f), k_Mass);
        if (c.torque)
        {
            body.AddTorque(push, c.mode);
        }
        else
        {
            body.AddForce(push, c.mode);
        }
        scene.Step();
        const Vector3 v = c.torque ? body.AngularVelocity() : body.Velocity();
        EXPECT_NEAR(v.x, c.expected, 1e-5f);
        EXPECT_NEAR(v.y, 0.0f, 1e-6f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
        // The velocity is updated before the position within a step, so a single step already
        // moves the ball by its new velocity: 4 × 0.02 = 0.08 for VelocityChange. A torque does
        // not move the centre, so it has no position to check.
        if (!c.torque)
        {
            // Moved by the world and written back to the transform.
            EXPECT_NEAR(body.GetTransform().Position().x, c.expected * step, 1e-5f);
        }
        // A force acts over one step only.
        scene.Step();
        // The speed must be the same as after the first step: a force left in place would have
        // doubled it.
        const Vector3 after = c.torque ? body.AngularVelocity() : body.Velocity();
        EXPECT_NEAR(after.x, c.expected, 1e-5f);
    }
}

TEST(ForceTest, KinematicBodiesIgnoreForcesAndFrozenAxesStayStill)
{
    PhysicsScene scene;
    Rigidbody& kinematic = FloatingBall(scene, "Kinematic", Vector3(0.0f), 1.0f);
    kinematic.SetKinematic(true);
    kinematic.AddForce(Vector3(10.0f, 0.0f, 0.0f), eForceMode::VelocityChange);

    Rigidbody& frozen = FloatingBall(scene, "Frozen", Vector3(5.0f, 0.0f, 0.0f), 1.0f);
    // Constraints are flags joined with a bitwise or. Only x and the rotation are held, so y stays
    // free.
    frozen.SetConstraints(k_FreezePositionX | k_FreezeRotation);
    // Gravity is turned back on to show that freezing one axis does not stop the body as a whole.
    frozen.SetUseGravity(true);
    frozen.AddForce(Vector3(10.0f, 0.0f, 0.0f), eForceMode::VelocityChange);
    frozen.AddTorque(Vector3(0.0f, 5.0f, 0.0f), eForceMode::VelocityChange);
    scene.Step(10);

    EXPECT_EQ(kinematic.GetTransform().Position(), Vector3(0.0f));
    EXPECT_FLOAT_EQ(frozen.GetTransform().Position().x, 5.0f);
    EXPECT_LT(frozen.GetTransform().Position().y, -0.01f);  // gravity still pulls on y
    EXPECT_EQ(frozen.AngularVelocity(), Vector3(0.0f));
}

TEST(ExplosionTest, NearBodiesMoveMoreThanFarOnesAndBodiesBeyondTheRadiusStay)
{
    PhysicsScene scene;
    const Vector3 centre(0.0f);
    constexpr float k_Force = 10.0f;
    constexpr float k_Radius = 5.0f;
    // Sphere surfaces at 1.5, 3.5 and 7.5 from the centre.
    Rigidbody& nearBody = FloatingBall(scene, "Near", Vector3(2.0f, 0.0f, 0.0f), 1.0f);
    // The far ball lies on another axis than the near one. The balls cannot touch, and the push is
    // checked in a second direction.
    Rigidbody& farBody = FloatingBall(scene, "Far", Vector3(0.0f, 0.0f, -4.0f), 1.0f);
    Rigidbody& outside = FloatingBall(scene, "Outside", Vector3(8.0f, 0.0f, 0.0f), 1.0f);
    for (Rigidbody* body : {&nearBody, &farBody, &outside})
    {
        // The strength falls linearly to zero at the radius. With a mass of 1, the near ball gets
        // 10 × (1 - 1.5/5) = 7 and the far one 10 × (1 - 3.5/5) = 3. The third, at 7.5, lies
        // beyond the radius of 5 and must get exactly nothing.
        body->AddExplosionForce(k_Force, centre, k_Radius, 0.0f, eForceMode::Impulse);
    }
    scene.Step();

    // Linear fall-off measured to the nearest point, impulse ÷ mass, away from the centre.
    EXPECT_NEAR(nearBody.Velocity().x, k_Force * (1.0f - 1.5f / k_Radius), 1e-4f);
    EXPECT_NEAR(farBody.Velocity().z, -k_Force * (1.0f - 3.5f / k_Radius), 1e-4f);
    EXPECT_GT(glm::length(nearBody.Velocity()), glm::length(farBody.Velocity()));
    EXPECT_EQ(outside.Velocity(), Vector3(0.0f));
    EXPECT_EQ(outside.GetTransform().Position(), Vector3(8.0f, 0.0f, 0.0f));
}

TEST(ExplosionTest, UpwardsModifierLiftsAndZeroRadiusHasNoFallOff)
{
    PhysicsScene scene;
    // The ball is level with the centre, so a plain explosion would push it along x alone; any y
    // velocity comes from the upwards modifier.
    Rigidbody& lifted = FloatingBall(scene, "Lifted", Vector3(3.0f, 0.0f, 0.0f), 1.0f);
    Rigidbody& far = FloatingBall(scene, "Far", Vector3(0.0f, 0.0f, 50.0f), 2.0f);
    lifted.AddExplosionForce(1.0f, Vector3(0.0f), 10.0f, 1.0f, eForceMode::VelocityChange);
    // A radius of 0 means unlimited reach at full strength, so a ball 50 units away still gets all
    // of 3. VelocityChange ignores mass, which is why the ball's mass of 2 does not halve it.
    far.AddExplosionForce(3.0f, Vector3(0.0f), 0.0f, 0.0f, eForceMode::VelocityChange);
    scene.Step();
    EXPECT_GT(lifted.Velocity().y, 0.0f);
    EXPECT_GT(lifted.Velocity().x, 0.0f);
    EXPECT_NEAR(far.Velocity().z, 3.0f, 1e-5f);
}

TEST(KinematicTest, KinematicBodyMovedEveryStepPushesADynamicOne)
{
    PhysicsScene scene;
    // Both boxes are 1 wide, so the pusher's front face starts at -0.7, a gap of 0.2 from the
    // crate's face at -0.5.
    SceneObject& pusher = scene.Object("Pusher", Vector3(-1.2f, 0.0f, 0.0f));
    pusher.AddComponent<Rigidbody>().SetKinematic(true);
    pusher.AddComponent<BoxCollider>(Vector3(1.0f));
    pusher.AddComponent<StepMover>(Vector3(0.04f, 0.0f, 0.0f));

    SceneObject& crate = scene.Object("Crate", Vector3(0.0f));
    auto& body = crate.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    crate.AddComponent<BoxCollider>(Vector3(1.0f));

    // Five moves of 0.04 add up to the gap of 0.2, so the faces only just meet and the crate has
    // not been pushed yet.
    scene.Step(5);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 1e-4f);  // not touched yet
    // Forty more moves carry the pusher another 1.6 and the crate ahead of it. The pusher covers
    // 0.04 in 0.02 s, or 2 m/s, so the bounds below leave ample room for how the contact is
    // solved.
    scene.Step(40);
    EXPECT_GT(crate.GetTransform().Position().x, 1.0f);
    EXPECT_GT(body.Velocity().x, 0.5f);
    // It stays ahead of the pusher instead of being passed through.
    EXPECT_GT(crate.GetTransform().Position().x - pusher.GetTransform().Position().x, 0.9f);
}

// A unit crate dropped from 2 m onto a static floor lands on it and goes to sleep.
void ExpectADroppedCrateRestsOnTheFloor(PhysicsScene& io_Scene)
{
    // The floor is 1 thick and centred at -0.5, which puts its top at y = 0. A unit crate at rest
    // therefore has its centre at 0.5.
    SceneObject& floor = io_Scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>(Vector3(10.0f, 1.0f, 10.0f));
    SceneObject& crate = io_Scene.Object("Crate", Vector3(0.0f, 2.0f, 0.0f));
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>(Vector3(1.0f));
    // 150 steps are 3 s, which cover the fall, the settling and the time a body must lie still
    // before it sleeps.
    io_Scene.Step(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
}

TEST(BodyTest, DynamicBodyFallsOntoAStaticFloorAndRests)
{
    PhysicsScene scene;
    ExpectADroppedCrateRestsOnTheFloor(scene);
}

// A scene of bodies that each rest alone on static ground may run the solver with few passes; a
// count under one is taken as one, not as none (a body would fall through the floor).
TEST(BodyTest, ABodyRestsOnAStaticFloorWithFewSolverIterations)
{
    for (const int iterations : {0, 1, 4})
    {
        SCOPED_TRACE(iterations);
        // The world is rebuilt for each count, so the crate falls afresh with that many passes.
        PhysicsScene scene;
        scene.world.SetSolverIterations(iterations);
        // The count is raised when it is stored, so 0 reads back as 1 while 1 and 4 stay as they
        // are.
        EXPECT_EQ(scene.world.Settings().solverIterations, std::max(1, iterations));
        ExpectADroppedCrateRestsOnTheFloor(scene);
    }
}

TEST(BodyTest, DynamicChildOfAMovedParentWritesItsWorldPose)
{
    PhysicsScene scene;
    SceneObject& parent = scene.Object("Parent", Vector3(10.0f, 0.0f, 0.0f));
    // The parent's scale of 2 makes world and local distances differ, so a pose written back in
    // the wrong space shows up.
    parent.GetTransform().SetLocalScale(Vector3(2.0f));
    SceneObject& child = scene.engine.CreateObject("Piece", &parent.GetTransform());
    auto& body = child.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    child.AddComponent<BoxCollider>(Vector3(0.5f));
    body.SetVelocity(Vector3(0.0f, 0.0f, 1.0f));
    // 50 steps at 1 m/s are 1 unit in the world. Under a parent scaled by 2 that is 0.5 in local
    // units, while x stays at the parent's 10.
    scene.Step(50);
    EXPECT_NEAR(child.GetTransform().Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().Position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(child.GetTransform().LocalPosition().z, 0.5f, 1e-3f);
}

// A box resting asleep on a floor as the child of a carrier without a body of its own, as a
// smashed piece rides on an object of the belt: it stays asleep and follows the carrier, whether
// that slides along or jumps, and what comes next meets it where it is now.
TEST(BodyTest, ASleepingPieceCarriedByItsParentStaysAsleepAndFollowsIt)
{
    using Then = std::function<void(PhysicsScene&, SceneObject & i_Piece, Rigidbody & i_Body)>;
    // One way of moving the carrier, and what is done to the piece afterwards. then runs after the
    // checks common to both cases, with the piece still asleep at its new place.
    struct Case
    {
        const char* name;
        bool slide;  // a little each step, like an object on the belt, or a whole width at once
        float to;    // where the carrier ends, along x
        Then then;
    };
    const Case cases[] = {
        {"slid along, then moved by a hand of its own: it wakes and falls back onto the floor", true, 1.0f,
         [](PhysicsScene& io_Scene, SceneObject& i_Piece, Rigidbody& i_Body)
         {
             // Sets the piece itself, not its carrier, to a height of 2. This must wake it, or it
             // would hang in the air; it then falls until its half height of 0.25 rests on the
             // floor.
             i_Piece.GetTransform().SetPosition(Vector3(1.0f, 2.0f, 0.0f));
             io_Scene.Step();
             EXPECT_FALSE(i_Body.IsSleeping());
             io_Scene.Step(100);
             EXPECT_NEAR(i_Piece.GetTransform().Position().y, 0.25f, 0.02f);
         }},
        {"carried a whole width at once, then a body dropped on it: its bounds followed, so the drop "
         "lands on it",
         false, 2.0f,
         [](PhysicsScene& io_Scene, SceneObject& i_Piece, Rigidbody&)
         {
             // The body is dropped over the carrier's new place at x = 2. It comes to rest at 0.5
             // + 0.25 = 0.75, on top of the piece. Had the piece's bounds stayed behind at x = 0,
             // it would fall past to the floor and end at 0.25.
             SceneObject& ball = io_Scene.Object("Ball", Vector3(2.0f, 1.5f, 0.0f));
             ball.AddComponent<Rigidbody>();
             ball.AddComponent<BoxCollider>(Vector3(0.5f));
             io_Scene.Step(100);
             EXPECT_NEAR(ball.GetTransform().Position().y, 0.75f, 0.03f);
             EXPECT_NEAR(i_Piece.GetTransform().Position().x, 2.0f, 0.05f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        SceneObject& floor = scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
        SceneObject& carrier = scene.Object("Carrier", Vector3(0.0f));
        SceneObject& piece = scene.engine.CreateObject("Piece", &carrier.GetTransform());
        // The piece starts at its rest height, half its edge of 0.5, so it has no fall to recover
        // from and can sleep within the 50 steps below.
        piece.GetTransform().SetLocalPosition(Vector3(0.0f, 0.25f, 0.0f));
        auto& body = piece.AddComponent<Rigidbody>();
        piece.AddComponent<BoxCollider>(Vector3(0.5f));
        scene.Step(50);
        // Being asleep is the precondition of all that follows, so the test stops here if it does
        // not hold.
        ASSERT_TRUE(body.IsSleeping());

        if (c.slide)
        {
            for (int i = 0; i < 100; ++i)
            {
                // A hundred moves of c.to / 100, or 0.01 each, with a step after every one, so the
                // sleeping body is carried along many times over.
                carrier.GetTransform().SetPosition(carrier.GetTransform().Position() +
                                                   Vector3(c.to / 100.0f, 0.0f, 0.0f));
                scene.Step();
            }
        }
        else
        {
            carrier.GetTransform().SetPosition(Vector3(c.to, 0.0f, 0.0f));
            // The jump is followed by one step, in which the world can take up the new pose before
            // it is checked.
            scene.Step();
        }
        // Moving the parent must not count as moving the piece: it is still asleep, yet its world
        // position has followed to c.to.
        EXPECT_TRUE(body.IsSleeping());
        EXPECT_NEAR(piece.GetTransform().Position().x, c.to, 1e-3f);
        EXPECT_NEAR(piece.GetTransform().Position().y, 0.25f, 0.02f);
        c.then(scene, piece, body);
    }
}

TEST(BodyTest, ABodyAtRestFallsAsleepOnceTheSleepDelayHasPassed)
{
    struct Case
    {
        float delay;
        bool asleepAfterASecond;
    };
    for (const Case c : {Case{0.4f, true}, Case{2.0f, false}})
    {
        SCOPED_TRACE(c.delay);
        PhysicsSettings settings;
        settings.sleepDelay = c.delay;
        // The settings go in through the world's constructor, so this test builds its own engine
        // and world. The engine comes first because the world is built on it and must be destroyed
        // before it.
        Engine engine;
        PhysicsWorld world(engine, settings);
        SceneObject& floor = engine.CreateObject("Floor");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>(Vector3(10.0f, 1.0f, 10.0f));
        SceneObject& crate = engine.CreateObject("Crate");
        // The crate is placed already touching the floor, so its time at rest starts at once and
        // not after a fall.
        crate.GetTransform().SetPosition(Vector3(0.0f, 0.5f, 0.0f));
        auto& body = crate.AddComponent<Rigidbody>();
        crate.AddComponent<BoxCollider>(Vector3(1.0f));
        // 50 frames of 0.02 s make one second: longer than the delay of 0.4 s, shorter than the
        // one of 2 s.
        for (int i = 0; i < 50; ++i)
        {
            engine.Frame(0.02f);
        }
        EXPECT_EQ(body.IsSleeping(), c.asleepAfterASecond);
        // The floor has no Rigidbody and is not counted, so the number is that of the crate alone,
        // 1 or 0.
        EXPECT_EQ(world.AwakeBodyCount(), c.asleepAfterASecond ? 0u : 1u);
    }
}

TEST(BodyTest, TheOnlyColliderOfABodyCollidesWhereItsCentreIs)
{
    // Alone and centred, the shape stands for the body; moved off centre, the body rests by it.
    PhysicsScene scene;
    SceneObject& floor = scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
    SceneObject& ball = scene.Object("Ball", Vector3(0.0f, 3.0f, 0.0f));
    // Without this the ball could tip over once its shape sits off centre, and its rest height
    // would no longer follow from the offset alone.
    ball.AddComponent<Rigidbody>().SetConstraints(k_FreezeRotation);
    auto& shape = ball.AddComponent<SphereCollider>(0.5f);
    scene.Step(150);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);

    // The ball is lifted back to 3 before each new fall, so every rest height is reached anew
    // under the centre set at that time.
    ball.GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    // The sphere now hangs 1 above the object's origin. It touches the floor when y + 1 - 0.5 = 0,
    // so the origin comes to rest at -0.5, below the floor's surface.
    shape.SetCenter(Vector3(0.0f, 1.0f, 0.0f));
    scene.Step(150);
    EXPECT_NEAR(ball.GetTransform().Position().y, -0.5f, 0.02f);

    // Back to the centred shape, to show that the change works in both directions and leaves no
    // trace of the offset.
    shape.SetCenter(Vector3(0.0f));
    ball.GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    scene.Step(150);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
}

// A small busy scene: a stack, a row of spheres, an explosion and a kinematic sweeper.
std::vector<float> RunBusyScene(int i_Steps)
{
    PhysicsScene scene;
    SceneObject& floor = scene.Object("Floor", Vector3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>(Vector3(40.0f, 1.0f, 40.0f));
    std::vector<Rigidbody*> bodies;
    // Six crates with 0.01 of air between them, each 0.1 further along x than the one below, so
    // the stack leans by 0.5 at the top.
    for (int i = 0; i < 6; ++i)
    {
        SceneObject& crate =
            scene.Object("Crate", Vector3(0.1f * static_cast<float>(i), 0.5f + 1.01f * i, 0.0f));
        bodies.push_back(&crate.AddComponent<Rigidbody>());
        crate.AddComponent<BoxCollider>(Vector3(1.0f));
    }
    // Neighbouring balls are about 0.67 apart (0.3 up, 0.6 along z) but 0.8 across, so they start
    // overlapping and the solver has to push them apart.
    for (int i = 0; i < 8; ++i)
    {
        SceneObject& ball =
            scene.Object("Ball", Vector3(-3.0f, 0.5f + 0.3f * i, 0.6f * static_cast<float>(i)));
        bodies.push_back(&ball.AddComponent<Rigidbody>());
        ball.AddComponent<SphereCollider>(0.4f);
    }
    // The sweeper moves 0.03 a step, so 600 steps take it 18 units, from x = -8 to 10. Its 6 units
    // along z, from -1 to 5, cover the whole row of balls.
    SceneObject& sweeper = scene.Object("Sweeper", Vector3(-8.0f, 0.5f, 2.0f));
    sweeper.AddComponent<Rigidbody>().SetKinematic(true);
    sweeper.AddComponent<BoxCollider>(Vector3(1.0f, 1.0f, 6.0f));
    sweeper.AddComponent<StepMover>(Vector3(0.03f, 0.0f, 0.0f));
    std::vector<float> out;
    for (int step = 0; step < i_Steps; ++step)
    {
        // The explosion is tied to a step number and goes through the bodies in the order they
        // were created, so each run gets the same input at the same moment.
        if (step == 100)
        {
            for (Rigidbody* body : bodies)
            {
                body->AddExplosionForce(8.0f, Vector3(0.0f, 0.0f, 1.0f), 6.0f, 0.5f, eForceMode::Impulse);
            }
        }
        scene.Step();
    }
    // Seven floats per body, position then rotation, in creation order: 14 bodies give 98 values.
    // A reader of the list depends on this layout.
    for (Rigidbody* body : bodies)
    {
        const Vector3 p = body->GetTransform().Position();
        const Quaternion q = body->GetTransform().Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(DeterminismTest, TwoRunsOfTheSameSceneGiveIdenticalTransformsAfter600Steps)
{
    const std::vector<float> first = RunBusyScene(600);
    // The second run builds a new scene in the same process, so state left behind by the first
    // would show as a difference.
    const std::vector<float> second = RunBusyScene(600);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Compared without any tolerance: over 600 steps of contacts even a tiny difference, such
        // as contacts solved in another order, would grow, and it must not be hidden.
        EXPECT_EQ(first[i], second[i]) << "value " << i;
    }
    // The scene did something: the explosion threw the stack about.
    float spread = 0.0f;
    // The stride of 7 matches the floats written per body, so this looks at each body's x and
    // nothing else.
    for (std::size_t i = 0; i < first.size(); i += 7)
    {
        spread = std::max(spread, std::abs(first[i]));
    }
    EXPECT_GT(spread, 1.0f);
}
}  // namespace
