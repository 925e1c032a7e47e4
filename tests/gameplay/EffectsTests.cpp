// Splats, pooled effects and fixed-step particles.
#include "GameplayFixture.h"
#include "gameplay/FixedTimeParticleSystem.h"

namespace gameplay_test
{
namespace
{
// Pools and a splash manager without a character or belt. Splats are counted through the pool, so
// a splat that has been returned no longer counts.
class SplashTest : public GameplayWorld
{
  protected:
    void SetUp() override
    {
        engine::SceneObject& root = InactiveRoot("Root");
        m_Pools = &AddPools(root, {});
        engine::SceneObject& canvas = m_Engine.CreateObject("Splats", &root.GetTransform());
        // The depth of 3 comes back in the splats' positions: they take z from the manager and x
        // and y from the ranges.
        canvas.GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, 3.0f));
        m_Splashes = &canvas.AddComponent<SplashManager>();
        root.SetActive(true);
        // These are set after activation, so the manager has to read them at spawn time. The
        // ranges lie far from the canvas origin, where a splat that ignored them would show up.
        m_Splashes->EnableSplat = true;
        m_Splashes->MinX = 10.0f;
        m_Splashes->MaxX = 20.0f;
        m_Splashes->MinY = 100.0f;
        m_Splashes->MaxY = 200.0f;
        m_Splashes->AppleColor = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
        m_Splashes->Splashes = {engine::SpriteAtlas::Default().Find("Splat0")};
    }

    int Splats() const { return m_Pools->ActiveCount(ePoolType::Splat); }

    PoolManager* m_Pools = nullptr;
    SplashManager* m_Splashes = nullptr;
};

TEST_F(SplashTest, ProbabilityAndSwitchDecideWhetherASmashSplats)
{
    struct Case
    {
        const char* name;
        bool enabled;
        float probability;
        eBreakableObjectTypes type;
        bool splats;
    };
    const Case cases[] = {
        {"probability 0 never", true, 0.0f, eBreakableObjectTypes::Apple, false},
        {"probability 1 always", true, 1.0f, eBreakableObjectTypes::Apple, true},
        {"switched off", false, 1.0f, eBreakableObjectTypes::Apple, false},
        {"a phone never splats", true, 1.0f, eBreakableObjectTypes::Phone, false},
        {"a plate never splats", true, 1.0f, eBreakableObjectTypes::Plate, false},
        {"an egg splats", true, 1.0f, eBreakableObjectTypes::Egg, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Splashes->EnableSplat = c.enabled;
        m_Splashes->ProbabilityToSpawn = c.probability;
        // Probabilities of 0 and 1 leave no room for chance, so all 30 tries must agree. No frame
        // runs in between and earlier splats stay active, hence the comparison with the count
        // before the call.
        for (int i = 0; i < 30; ++i)
        {
            const int before = Splats();
            m_Splashes->SpawnFx(c.type);
            EXPECT_EQ(Splats() > before, c.splats);
        }
        // Returns the splats to the pool, so the next case starts with none active.
        GameManager::Instance().ResetGame();
    }
}

TEST_F(SplashTest, WithTheDefaultsASmashMakesThreeOrFourSplatsInTheRangesAndTheTypeColour)
{
    m_Splashes->ProbabilityToSpawn = 1.0f;
    std::set<int> counts;
    // Enough rounds for both possible counts to turn up.
    for (int i = 0; i < 60; ++i)
    {
        m_Splashes->SpawnFx(eSplashType::Apple);
        counts.insert(Splats());
        for (const auto& ref : m_Pools->ActiveObjects.at(ePoolType::Splat).List)
        {
            engine::SceneObject* splat = ref.Get();
            const engine::Vector3 position = splat->GetTransform().Position();
            EXPECT_GE(position.x, 10.0f);
            EXPECT_LE(position.x, 20.0f);
            EXPECT_GE(position.y, 100.0f);
            EXPECT_LE(position.y, 200.0f);
            EXPECT_FLOAT_EQ(position.z, 3.0f);
            EXPECT_EQ(splat->GetTransform().Parent(), &m_Splashes->GetTransform());
            EXPECT_EQ(splat->GetComponent<engine::Image>()->GetColor(), m_Splashes->AppleColor);
            const float scale = splat->GetTransform().LocalScale().x;
            EXPECT_GE(scale, 0.8f);
            EXPECT_LE(scale, 1.0f);
        }
        // Without this the splats of earlier rounds would add up, and the second count would
        // already be 6 to 8.
        GameManager::Instance().ResetGame();
    }
    // Both counts must occur and no other may.
    EXPECT_EQ(counts, (std::set<int>{3, 4}));
}

TEST_F(SplashTest, ASplatReturnsAfterItsWaitAndTheShrinkEvenWhenTheSlideAndFadeTakeLonger)
{
    m_Splashes->ProbabilityToSpawn = 1.0f;
    m_Splashes->SpawnCountMin = 1;
    // The maximum is exclusive, so 1 and 2 give exactly one splat. The default 3 or 4 follows the
    // same rule.
    m_Splashes->SpawnCountMax = 2;
    m_Splashes->SpawnFx(eSplashType::Apple);
    ASSERT_EQ(Splats(), 1);
    engine::SceneObject* splat = m_Pools->ActiveObjects.at(ePoolType::Splat).List[0].Get();
    Splash* splash = splat->GetComponent<Splash>();
    // At 5 s each, the slide and the fade are still unfinished when the splat is due back, at most
    // 0.5 + 1.5 = 2 s after the spawn.
    splash->MoveDuration = 5.0f;
    splash->OpacityDuration = 5.0f;
    const float startY = splat->GetTransform().Position().y;

    // The wait is at most 0.5 s, the shrink 1.5 s.
    Seconds(1.0f);
    EXPECT_EQ(Splats(), 1);
    EXPECT_LT(splat->GetTransform().Position().y, startY);
    // 2.1 s in all, just past the longest wait plus the shrink.
    Seconds(1.1f);
    EXPECT_EQ(Splats(), 0);
    EXPECT_FALSE(splat->ActiveSelf());
    // A slide left running would go on moving the parked object, and would then disturb its next
    // use from the pool.
    const engine::Vector3 parked = splat->GetTransform().Position();
    Seconds(1.0f);
    EXPECT_EQ(splat->GetTransform().Position(), parked);
}

TEST_F(SplashTest, APooledEffectReturnsItselfAfterItsDuration)
{
    engine::SceneObject* effect = m_Pools->Dequeue(ePoolType::ExplosionVfx, engine::Vector3(1.0f));
    ASSERT_NE(effect, nullptr);
    // Still out at 0.9 s and back by 1.1 s, which brackets a duration of one second.
    Seconds(0.9f);
    EXPECT_TRUE(effect->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(effect->ActiveSelf());
    // The pool began with one explosion, so a count of 1 means that same one came back and no
    // extra one was made.
    EXPECT_EQ(m_Pools->AvailableCount(ePoolType::ExplosionVfx), 1);
}

TEST_F(SplashTest, FixedStepParticlesAdvanceWithThePhysicsStepOnlyWhilePlaying)
{
    engine::SceneObject& object = m_Engine.CreateObject("Confetti");
    engine::ParticleSettings settings;
    settings.rate = 50.0f;
    // Playback must start from Play on the fixed-step component, not on its own.
    settings.playOnAwake = false;
    object.AddComponent<engine::ParticleSystem>(settings);
    FixedTimeParticleSystem& fixed = object.AddComponent<FixedTimeParticleSystem>();
    fixed.Play();
    EXPECT_FLOAT_EQ(fixed.ps->Time(), 0.0f);
    // Ten physics steps of 0.02 s in frames of a tenth of a second.
    Frames(2, 0.1f);
    EXPECT_NEAR(fixed.ps->Time(), 0.2f, 1e-4f);
    fixed.Stop();
    // At 50 particles a second, 0.2 s is enough to emit some. Stop must freeze them as they are:
    // time and count stay the same through three more frames.
    const int count = fixed.ps->ParticleCount();
    EXPECT_GT(count, 0);
    Frames(3, 0.1f);
    EXPECT_NEAR(fixed.ps->Time(), 0.2f, 1e-4f);
    EXPECT_EQ(fixed.ps->ParticleCount(), count);
    fixed.Play();
    // Play after Stop starts over from zero and does not resume at 0.2 s.
    EXPECT_FLOAT_EQ(fixed.ps->Time(), 0.0f);
}
}  // namespace
}  // namespace gameplay_test
