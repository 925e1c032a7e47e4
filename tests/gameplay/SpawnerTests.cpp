// Level layout, the unbreakable carry, the belt, passes and the end-of-level sequence.
#include "GameplayFixture.h"

namespace gameplay_test
{
namespace
{
// Lays out levels with the spawner and checks the row, the belt under it, the chance of an
// unbreakable object and what happens as objects pass or the level ends. A test sets the level
// curves first and then builds the world; later layouts come from a direct spawn or from a game
// reset. The unbreakable chance is carried from one layout to the next, so tests that measure it
// set it to a known value. Timed steps are checked just before and just after they are due.
class SpawnerTest : public LevelWorld
{
  protected:
    void SetCount(float i_Count)
    {
        // A flat curve, so the count is the same at any level from 0 to 100.
        Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, i_Count, 100.0f, i_Count);
    }

    std::vector<eObjectType> Kinds() const
    {
        std::vector<eObjectType> kinds;
        for (ObjectHandler* handler : Placed())
        {
            kinds.push_back(handler->ObjectType);
        }
        return kinds;
    }
};

TEST_F(SpawnerTest, LaysOutTheRowFromTheSpawnPointWithTheCurvesOfTheLevel)
{
    // At level 2 the curves give 5.8 objects and a distance of 3; at level 1 they would give 4 and
    // 2, so a wrong level shows up in both.
    Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(1.0f, 4.0f, 2.0f, 5.8f);
    Levels().DistanceBetweenObjects = AnimationCurve::Linear(1.0f, 2.0f, 2.0f, 3.0f);
    Levels().ObjectStartDistance = 4.0f;
    SetLevel(2);
    Build();

    // 5.8 objects means 5.
    const std::vector<ObjectHandler*> placed = Placed();
    ASSERT_EQ(placed.size(), 5u);
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const engine::Vector3 position = placed[i]->GetTransform().Position();
        EXPECT_FLOAT_EQ(position.x, 0.5f);
        EXPECT_FLOAT_EQ(position.y, 0.25f);
        // Only z changes along the row: 4, 7, 10, 13 and 16.
        EXPECT_FLOAT_EQ(position.z, 4.0f + 3.0f * static_cast<float>(i));
        EXPECT_TRUE(placed[i]->Object().ActiveInHierarchy());
        EXPECT_FALSE(placed[i]->IsDestroyed);
    }
    EXPECT_EQ(m_Spawner->EndPosition(), placed.back()->GetTransform().Position());
    // The first and last slots are fixed as breakable; only those between them are chosen at
    // random.
    EXPECT_EQ(Kinds().front(), eObjectType::Breakable);
    EXPECT_EQ(Kinds().back(), eObjectType::Breakable);
}

TEST_F(SpawnerTest, AOneObjectLevelHasOneBreakableObjectAtTheStartDistance)
{
    SetCount(1.0f);
    Levels().ObjectStartDistance = 3.0f;
    Build();
    ASSERT_EQ(Kinds(), std::vector<eObjectType>{eObjectType::Breakable});
    EXPECT_EQ(m_Spawner->EndPosition(), engine::Vector3(0.5f, 0.25f, 3.0f));
    // The single object is both first and last, so there was no random slot that could raise the
    // chance.
    EXPECT_FLOAT_EQ(m_Spawner->ChanceToSpawnUnBreakable(), 0.0f);
}

TEST_F(SpawnerTest, NineBreakableRandomSlotsForceTheTenthAcrossALevelBoundary)
{
    // Two random slots per level; the carry is never reset between levels.
    SetCount(4.0f);
    Build();
    for (int seed = 0; seed < 20; ++seed)
    {
        engine::Random::InitState(static_cast<uint64_t>(seed));
        // Stands for eight breakable random slots in a row, at 0.1 each. One more makes nine, and
        // the slot after that has to be unbreakable.
        m_Spawner->SetChanceToSpawnUnBreakable(0.8f);
        m_Spawner->Spawn(false);
        const std::vector<eObjectType> kinds = Kinds();
        ASSERT_EQ(kinds.size(), 4u);
        EXPECT_EQ(kinds[0], eObjectType::Breakable);
        EXPECT_EQ(kinds[3], eObjectType::Breakable);
        // With 0.8 carried, the first random slot is breakable only for a draw below 0.1; then
        // the carry is 0.9 and the next one is certain.
        if (kinds[1] == eObjectType::Breakable)
        {
            EXPECT_EQ(kinds[2], eObjectType::UnBreakable) << "seed " << seed;
            EXPECT_FLOAT_EQ(m_Spawner->ChanceToSpawnUnBreakable(), 0.0f);
        }
        else
        {
            // An unbreakable first slot sets the carry back to 0, so afterwards it holds only what
            // the second slot added: 0.1 if breakable, 0 if not.
            EXPECT_NEAR(m_Spawner->ChanceToSpawnUnBreakable(),
                        kinds[2] == eObjectType::Breakable ? 0.1f : 0.0f, 1e-5f);
        }
    }
}

TEST_F(SpawnerTest, TheCarryCountsBreakableRandomSlotsSinceTheLastUnbreakableOneOverManyLevels)
{
    SetCount(6.0f);
    Build();
    // Count from a known state: no run before.
    m_Spawner->SetChanceToSpawnUnBreakable(0.0f);
    // Kept outside the level loop, because a run goes on from the last random slot of one level to
    // the first of the next.
    int run = 0;
    for (int level = 0; level < 40; ++level)
    {
        m_Spawner->Spawn(false);
        const std::vector<eObjectType> kinds = Kinds();
        // Skips the fixed first and last slots, which do not count towards the run. With six
        // objects that leaves four random slots a level.
        for (std::size_t slot = 1; slot + 1 < kinds.size(); ++slot)
        {
            run = kinds[slot] == eObjectType::UnBreakable ? 0 : run + 1;
            // After nine breakable slots the carry is 0.9 and the tenth is certain to be
            // unbreakable, so a run of ten cannot occur.
            ASSERT_LE(run, 9) << "level " << level;
        }
        // A run of 4 must show as 0.4. The tolerance allows for rounding when tenths are added one
        // by one.
        EXPECT_NEAR(m_Spawner->ChanceToSpawnUnBreakable(), 0.1f * static_cast<float>(run), 1e-4f);
    }
}

TEST_F(SpawnerTest, TheBeltReachesEightUnitsPastTheLastObject)
{
    SetCount(1.0f);
    Levels().ObjectStartDistance = 12.0f;
    Build();
    TreadMill* belt = m_Spawner->GetTreadMill();
    ASSERT_NE(belt, nullptr);
    // The last object is at z = 12, and 12 + 8 = 20 units need twenty segments of length one, at z
    // = 0 to 19.
    ASSERT_EQ(belt->Segments().size(), 20u);
    for (std::size_t i = 0; i < belt->Segments().size(); ++i)
    {
        const engine::SceneObject* segment = belt->Segments()[i].Get();
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->GetTransform().Parent(), &belt->GetTransform());
        EXPECT_EQ(segment->GetTransform().LocalPosition(),
                  engine::Vector3(0.0f, 0.0f, static_cast<float>(i)));
    }
    const engine::BoxCollider* box = belt->Collider();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), engine::Vector3(3.0f, 0.2f, 20.0f));
    // Centred at z = 10, the box covers 0 to 20. Half its height of 0.2 equals the downward shift
    // of 0.1, so its top lies at y = 0.
    EXPECT_EQ(box->Center(), engine::Vector3(0.0f, -0.1f, 10.0f));

    // A shorter level gives its extra segments back.
    Levels().ObjectStartDistance = 2.5f;
    m_Spawner->Spawn(false);
    // 2.5 + 8 = 10.5 units, rounded up to 11 segments so that the belt is not too short.
    EXPECT_EQ(belt->Segments().size(), 11u);
    // Down from twenty, so the nine extra segments went back to the pool and were not just dropped
    // from the belt's list.
    EXPECT_EQ(m_Pools->ActiveCount(ePoolType::Treadmill), 11);
}

TEST_F(SpawnerTest, ALevelWithoutObjectsKeepsThePreviousFinishLineAndBelt)
{
    SetCount(3.0f);
    Build();
    const engine::Vector3 end = m_Spawner->EndPosition();
    const std::size_t segments = m_Spawner->GetTreadMill()->Segments().size();
    // Half an object is cut down to none, which leaves no last object to take a new end position
    // from.
    SetCount(0.5f);
    m_Spawner->Spawn(false);
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(m_Spawner->EndPosition(), end);
    EXPECT_EQ(m_Spawner->GetTreadMill()->Segments().size(), segments);
}

TEST_F(SpawnerTest, AResetLaysTheLevelOutAgainOneFrameLaterWithEveryObjectFresh)
{
    SetCount(3.0f);
    Build();
    // Marks one object as struck, so that the checks after the reset can tell whether its state
    // was cleared for reuse.
    Placed().front()->Hit(false);
    GameManager::Instance().ResetGame();
    // The pools took everything back at once; the new level comes a frame later.
    EXPECT_EQ(
        m_Pools->ActiveCount(ePoolType::BreakableObject) + m_Pools->ActiveCount(ePoolType::UnBreakableObject),
        0);
    Frames(1);
    ASSERT_EQ(Placed().size(), 3u);
    for (ObjectHandler* handler : Placed())
    {
        EXPECT_FALSE(handler->IsDestroyed);
        EXPECT_FALSE(handler->IsDespawned);
        EXPECT_TRUE(handler->Object().ActiveInHierarchy());
    }
}

TEST_F(SpawnerTest, AnUnbrokenBreakableObjectPassedCostsStepsAndVibratesOthersPassFree)
{
    SetCount(3.0f);
    Build();
    MultiplierHandler* multiplier = m_Motor->GetMultiplier();
    ObjectHandler* first = Placed()[0];
    ObjectHandler* second = Placed()[1];
    // Multiplier 3 so that a miss is not the end.
    for (int i = 0; i < 6; ++i)
    {
        multiplier->AddMultiplier();
    }
    ASSERT_EQ(multiplier->CurrentMultiplier(), 3);
    // Read after the multiplier was raised, so pulses from that do not count below.
    const int haptics = HapticCount();

    second->Hit(false);
    // A struck object may pass without cost: the multiplier stays at 3 and no further pulse
    // follows.
    second->DespawnObject();
    EXPECT_EQ(HapticCount(), haptics + 1);  // the strike only
    EXPECT_EQ(multiplier->CurrentMultiplier(), 3);

    first->DespawnObject();
    // One pulse from the strike and one from the miss.
    EXPECT_EQ(HapticCount(), haptics + 2);
    EXPECT_EQ(multiplier->CurrentMultiplier(), 2);
    EXPECT_EQ(multiplier->CurrentSubMultiplier(), 3);
}

TEST_F(SpawnerTest, TheEndOfALevelTwerksSlidesOutShowsConfettiAndCompletesInThatOrder)
{
    SetCount(2.0f);
    Build();
    GameManager::Instance().StartGame();
    EXPECT_TRUE(PlayerController::Instance().IsInputEnabled());
    ASSERT_NE(m_Spawner->GetTransform().Find("ConfettiFx"), nullptr);
    engine::SceneObject* confetti = &m_Spawner->GetTransform().Find("ConfettiFx")->Object();
    EXPECT_FALSE(confetti->ActiveSelf());

    m_Motor->LevelComplete();
    // Input goes off in the call itself, before any time passes.
    EXPECT_FALSE(PlayerController::Instance().IsInputEnabled());
    // Time adds up over the test: the checks fall at 0.45, 0.55, 1.05 and 2.55 seconds after
    // completion.
    Seconds(0.45f);
    EXPECT_FALSE(m_Motor->GetAnimator()->GetBool("IsTwerking"));
    EXPECT_TRUE(m_Camera->IsDefault());
    Seconds(0.1f);
    EXPECT_TRUE(m_Motor->GetAnimator()->GetBool("IsTwerking"));
    EXPECT_FALSE(m_Camera->IsDefault());
    // The slide-out has begun together with the dance: the belt and the objects on it are all free
    // to move.
    EXPECT_TRUE(m_Spawner->GetTreadMill()->CanMove());
    for (ObjectHandler* handler : Placed())
    {
        EXPECT_TRUE(handler->CanMove());
    }
    EXPECT_FALSE(confetti->ActiveSelf());
    Seconds(0.5f);
    EXPECT_TRUE(confetti->ActiveSelf());
    // Confetti alone does not finish the level; the state changes only in the last wait.
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    Seconds(1.5f);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Finished);
    EXPECT_EQ(StorageManager::Instance().CurrentLevel(), 2);
}
}  // namespace
}  // namespace gameplay_test
