// The character walking through a real physics world: objects enter its hit area, and the
// collider tagged "Despawn" behind it reports each object it has gone past.
#include "GameplayFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace gameplay_test
{
namespace
{
class PhysicsPassTest : public LevelWorld
{
  protected:
    void SetUp() override
    {
        m_World = std::make_unique<engine::PhysicsWorld>(m_Engine);
        m_World->SetGravity(engine::Vector3(0.0f));
        Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 3.0f, 100.0f, 3.0f);
        Levels().ObjectStartDistance = 3.0f;
        Build();
        // The hit area one unit ahead of the character; the pass line a unit behind it.
        m_Motor->GetHitArea()->GetTransform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, 1.0f));
        engine::SceneObject& pass = m_Engine.CreateObject("PassLine", &m_Motor->GetTransform());
        pass.SetTag("Despawn");
        pass.GetTransform().SetLocalPosition(engine::Vector3(0.0f, 0.0f, -1.0f));
        pass.AddComponent<engine::BoxCollider>(engine::Vector3(0.5f));
        // Only belt objects below the character's height meet the areas.
        m_Spawner->GetTreadMill()->Object().SetActive(false);
    }

    void TearDown() override { m_World.reset(); }

    std::unique_ptr<engine::PhysicsWorld> m_World;
};

TEST_F(PhysicsPassTest, AnObjectLeftUnbrokenIsReportedOnceTheCharacterHasGonePastIt)
{
    ObjectHandler* first = Placed().front();
    GameManager::Instance().StartGame();
    // Character z 2.4: the first object (z 3) is inside the hit area, not yet passed.
    Seconds(1.2f);
    const auto& inside = m_Motor->GetHitArea()->ObjectsOnHitArea();
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].Get(), &first->Object());
    EXPECT_FALSE(first->IsDone());

    // Past it: one miss at multiplier 1 ends the run and stops the character.
    Seconds(1.5f);
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(first->StateRenderer()->MaterialColor(), engine::Colors::Red);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::GamePreOver);
    EXPECT_FALSE(m_Motor->CanMoveNow());
    const float stoppedAt = m_Motor->GetTransform().Position().z;
    Seconds(0.5f);
    EXPECT_NEAR(m_Motor->GetTransform().Position().z, stoppedAt, 0.05f);
}

TEST_F(PhysicsPassTest, StrikingOnlyBreakableObjectsInReachWalksTheWholeRowAndCompletesTheLevel)
{
    // The carry makes the middle slot unbreakable.
    m_Spawner->SetChanceToSpawnUnBreakable(0.9f);
    m_Spawner->Spawn(false);
    ASSERT_EQ(Placed()[1]->ObjectType, eObjectType::UnBreakable);
    GameManager::Instance().StartGame();
    HitHandler* area = m_Motor->GetHitArea();
    const auto unbreakableInReach = [area]()
    {
        for (const auto& ref : area->ObjectsOnHitArea())
        {
            if (ref->GetComponent<ObjectHandler>()->ObjectType == eObjectType::UnBreakable)
            {
                return true;
            }
        }
        return false;
    };
    for (int frame = 0; frame < 60 * 8 && !m_Motor->IsFinished(); ++frame)
    {
        if (area->HasObjects() && !unbreakableInReach())
        {
            m_Motor->AnimateHit();
            m_Motor->HitObject();
            m_Motor->CanHit();
        }
        Frames(1);
    }
    ASSERT_TRUE(m_Motor->IsFinished());
    for (ObjectHandler* handler : Placed())
    {
        EXPECT_EQ(handler->IsDestroyed, handler->ObjectType == eObjectType::Breakable);
    }
    // The unbreakable object was let through: passed, at no cost.
    EXPECT_TRUE(Placed()[1]->IsDone());
    EXPECT_FALSE(m_Motor->HasBeenStunned());
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    Seconds(2.6f);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Finished);
}
}  // namespace
}  // namespace gameplay_test
