// Particle systems: emission counts, lifetimes, restart determinism, children and stepping.
#include <gtest/gtest.h>

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Engine.h"

namespace engine
{
namespace
{
// Checks particle systems by advancing them for known times and reading back counts, positions,
// velocities and curves. The tests start from settings with one burst at time zero, a fixed
// lifetime and no automatic start, then change only what they examine. A fixture holds an engine
// and adds each system to a new object in it. Most tests move time themselves through Simulate,
// whose second and third arguments choose whether children follow and whether the system restarts
// first; the last test lets engine frames do the stepping.
ParticleSettings BurstOnly(int i_Count, float i_Lifetime)
{
    ParticleSettings s;
    s.rate = 0.0f;
    s.bursts = {{0.0f, i_Count}};
    s.lifetimeMin = s.lifetimeMax = i_Lifetime;
    s.looping = false;
    s.duration = 1.0f;
    s.playOnAwake = false;
    return s;
}

class ParticleTest : public ::testing::Test
{
  protected:
    // The returned reference points at a component on an object in m_Engine, so it is good only
    // while that object exists. Passing a parent transform is what makes one system the child of
    // another.
    ParticleSystem& Make(const ParticleSettings& i_Settings, Transform* i_Parent = nullptr)
    {
        SceneObject& object = m_Engine.CreateObject("Fx", i_Parent);
        return object.AddComponent<ParticleSystem>(i_Settings);
    }
    Engine m_Engine;
};

TEST_F(ParticleTest, BurstsAndRateEmitTheirCountsWithinThePool)
{
    struct Case
    {
        const char* name;
        ParticleSettings settings;
        float seconds;
        int expected;
    };
    ParticleSettings rate = BurstOnly(0, 10.0f);
    rate.bursts.clear();
    rate.rate = 12.0f;
    // Longer than the 2.5 s simulated below, so the non-looping system is still emitting when it
    // is counted.
    rate.duration = 10.0f;
    ParticleSettings small = BurstOnly(50, 10.0f);
    small.maxParticles = 20;
    ParticleSettings twoBursts = BurstOnly(5, 10.0f);
    twoBursts.bursts.push_back({0.5f, 7});
    ParticleSettings looping = BurstOnly(3, 10.0f);
    looping.looping = true;
    // Lifetimes of 10 s outlast every run, so the live count equals the number emitted. The rate
    // gives 12 * 2.5 = 30, and the second burst adds 7 to 5. With a one-second cycle, 2.5 s of
    // looping starts cycles at 0, 1 and 2, so 3 * 3 = 9.
    const Case cases[] = {
        {"burst at start", BurstOnly(30, 10.0f), 0.01f, 30},
        {"pool limits a burst", small, 0.1f, 20},
        {"second burst not yet", twoBursts, 0.4f, 5},
        {"second burst passed", twoBursts, 0.6f, 12},
        {"rate over one second", rate, 1.0f, 12},
        {"rate over two and a half", rate, 2.5f, 30},
        {"looping repeats bursts", looping, 2.5f, 9},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = Make(c.settings);
        system.Simulate(c.seconds);
        EXPECT_EQ(system.ParticleCount(), c.expected) << c.name;
    }
}

TEST_F(ParticleTest, ParticlesExpireAndANonLoopingSystemEnds)
{
    ParticleSystem& system = Make(BurstOnly(10, 0.5f));
    system.Simulate(0.45f);
    EXPECT_EQ(system.ParticleCount(), 10);
    EXPECT_TRUE(system.IsAlive());
    // Continues instead of restarting: 0.45 + 0.1 = 0.55 s is past the 0.5 s lifetime. With a
    // restart the burst would be only 0.1 s old and all ten would still be there.
    system.Simulate(0.1f, true, false);
    EXPECT_EQ(system.ParticleCount(), 0);
    system.Simulate(1.0f, true, false);  // the cycle is over: no second burst
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleTest, RestartGivesTheSameParticlesAndContinuingDoesNot)
{
    // Ranges for speed and color and a wide cone make the result depend on random draws, so a
    // restart that did not also restart the random sequence would show up.
    ParticleSettings s = BurstOnly(20, 3.0f);
    s.speedMin = 1.0f;
    s.speedMax = 6.0f;
    s.coneAngle = 60.0f;
    s.gravity = 1.0f;
    s.colorA = Colors::Red;
    s.colorB = Colors::White;
    s.rate = 15.0f;
    ParticleSystem& system = Make(s);

    system.Simulate(0.7f);
    // Copied out, because the next Simulate changes the system's own particles.
    const std::vector<Particle> first(system.Particles().begin(), system.Particles().end());
    system.Simulate(0.7f, true, true);
    ASSERT_EQ(system.ParticleCount(), static_cast<int>(first.size()));
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(system.Particles()[i].position, first[i].position);
        EXPECT_EQ(system.Particles()[i].startColor, first[i].startColor);
    }
    // Many small steps after a restart land on the same state as the same steps before.
    system.Simulate(0.0f, true, true);
    // 35 steps of 0.02 s make 0.7 s. The two stepped runs are compared with each other, not with
    // the single 0.7 s call above. The zero-length call before each run rewinds without advancing.
    for (int i = 0; i < 35; ++i)
    {
        system.Simulate(0.02f, true, false);
    }
    const std::vector<Particle> stepped(system.Particles().begin(), system.Particles().end());
    system.Simulate(0.0f, true, true);
    for (int i = 0; i < 35; ++i)
    {
        system.Simulate(0.02f, true, false);
    }
    ASSERT_EQ(system.ParticleCount(), static_cast<int>(stepped.size()));
    EXPECT_EQ(system.Particles()[0].position, stepped[0].position);
    // Without restart time goes on: the burst particles moved further.
    system.Simulate(0.7f, true, false);
    EXPECT_NE(system.Particles()[0].position, stepped[0].position);
}

TEST_F(ParticleTest, ChildrenFollowOnlyWhenAsked)
{
    ParticleSystem& parent = Make(BurstOnly(4, 5.0f));
    ParticleSystem& child = Make(BurstOnly(6, 5.0f), &parent.GetTransform());

    // The child flag is off, so the parent restarts and emits while the child stays untouched.
    parent.Simulate(0.1f, false, true);
    EXPECT_EQ(parent.ParticleCount(), 4);
    EXPECT_EQ(child.ParticleCount(), 0);
    parent.Simulate(0.1f, true, true);
    EXPECT_EQ(child.ParticleCount(), 6);
    parent.Stop(true, false);
    EXPECT_FALSE(child.IsPlaying());
    EXPECT_EQ(child.ParticleCount(), 6);  // stopping lets the particles live
    parent.Clear(true);
    // Counts cannot be negative, so a sum of zero proves that both systems are empty.
    EXPECT_EQ(parent.ParticleCount() + child.ParticleCount(), 0);
}

TEST_F(ParticleTest, GravityDragAndLifeCurves)
{
    ParticleSettings s = BurstOnly(1, 2.0f);
    s.speedMin = s.speedMax = 0.0f;
    s.gravity = 1.0f;
    s.space = eParticleSpace::World;
    s.colorOverLife = {{0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)}, {1.0f, Color(1.0f, 1.0f, 1.0f, 0.0f)}};
    s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    s.sizeMin = s.sizeMax = 0.5f;
    ParticleSystem& system = Make(s);
    system.Simulate(1.0f);
    ASSERT_EQ(system.ParticleCount(), 1);
    const Particle& p = system.Particles()[0];
    // Emitted in the first step, it fell for the remaining 1 s minus one step.
    EXPECT_NEAR(p.velocity.y, -9.81f * (1.0f - 1.0f / 30.0f), 1e-3f);
    // Both curves are linear over the particle's life. Halfway through, at age 1 of 2, alpha is
    // 0.5 and the size is 0.5 * (1 + 1) = 1.
    EXPECT_NEAR(p.color.a, 1.0f - p.age / p.lifetime, 1e-4f);
    EXPECT_NEAR(p.size, 0.5f * (1.0f + 2.0f * p.age / p.lifetime), 1e-4f);

    // With gravity off, drag alone changes the speed. Decay at 0.5 per second over about one
    // second leaves roughly e^-0.5 = 0.61 of it, so 10 must end between 5.5 and 6.5.
    ParticleSettings dragged = s;
    dragged.gravity = 0.0f;
    dragged.speedMin = dragged.speedMax = 10.0f;
    dragged.drag = 0.5f;
    ParticleSystem& slow = Make(dragged);
    slow.Simulate(1.0f);
    EXPECT_LT(glm::length(slow.Particles()[0].velocity), 10.0f * 0.65f);
    EXPECT_GT(glm::length(slow.Particles()[0].velocity), 10.0f * 0.55f);
}

TEST_F(ParticleTest, EngineStepsAutomaticSystemsButNotManualOnes)
{
    ParticleSettings s = BurstOnly(3, 10.0f);
    s.playOnAwake = true;
    s.speedMin = s.speedMax = 1.0f;
    ParticleSystem& automatic = Make(s);
    ParticleSystem& manual = Make(s);
    manual.SetManualStep(true);
    for (int i = 0; i < 10; ++i)
    {
        m_Engine.Frame(0.05f);
    }
    // Ten frames of 0.05 s. The manual system has the same settings, including playOnAwake, and
    // still must not move.
    EXPECT_NEAR(automatic.Time(), 0.5f, 1e-4f);
    EXPECT_EQ(automatic.ParticleCount(), 3);
    EXPECT_EQ(manual.Time(), 0.0f);
    EXPECT_EQ(manual.ParticleCount(), 0);
    // Simulate takes a system out of automatic stepping; Play gives it back.
    automatic.Simulate(0.0f);
    m_Engine.Frame(0.05f);
    EXPECT_EQ(automatic.Time(), 0.0f);
    automatic.Play();
    m_Engine.Frame(0.05f);
    EXPECT_NEAR(automatic.Time(), 0.05f, 1e-4f);
    // Only live systems are listed for drawing.
    EXPECT_EQ(ParticleSystem::LiveSystems().size(), 2u);
    automatic.Object().SetActive(false);
    EXPECT_EQ(ParticleSystem::LiveSystems().size(), 1u);
}
}  // namespace
}  // namespace engine
