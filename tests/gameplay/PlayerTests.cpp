// The character: held finger to strikes, strike outcomes, damage, finish line and fever looks.
#include "GameplayFixture.h"
#include "gameplay/InputManager.h"

namespace gameplay_test
{
namespace
{
// Drives the character by hand, without a physics world: tests put objects into the hit area, call
// the strike steps themselves and set the body's position. Checks then read the multiplier, the
// animator and the game state.
class PlayerTest : public LevelWorld
{
  protected:
    void SetUp() override
    {
        Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 3.0f, 100.0f, 3.0f);
        Build();
        m_Area = m_Motor->GetHitArea();
        m_Multiplier = m_Motor->GetMultiplier();
    }

    // Takes whichever object the pool hands out, since these tests depend on its type and not its
    // kind. It is extra to the placed row and counts as in reach once a test passes it to Enter.
    ObjectHandler& Draw(ePoolType i_Pool)
    {
        engine::SceneObject* object = m_Pools->Dequeue(i_Pool, engine::Vector3(0.0f, 0.0f, 1.0f));
        ObjectHandler* handler = object->GetComponent<ObjectHandler>();
        handler->Spawn();
        return *handler;
    }
    // Puts an object into the hit area as the physics world would report it.
    void Enter(ObjectHandler& i_Object)
    {
        m_Area->OnTriggerEnter(*i_Object.Object().GetComponent<engine::Collider>());
    }
    void Leave(ObjectHandler& i_Object)
    {
        m_Area->OnTriggerExit(*i_Object.Object().GetComponent<engine::Collider>());
    }
    // A full strike: the animation's impact, then its end.
    void Strike()
    {
        // The order matters: HitObject deals with what is in the area at that moment, and CanHit
        // ends the strike so the next one can start.
        m_Motor->AnimateHit();
        m_Motor->HitObject();
        m_Motor->CanHit();
    }
    // Climbs through AddMultiplier and does nothing when the value is already there. The target
    // must be reachable, or the loop would not end.
    void RaiseMultiplierTo(int i_Multiplier)
    {
        while (m_Multiplier->CurrentMultiplier() < i_Multiplier)
        {
            m_Multiplier->AddMultiplier();
        }
    }

    HitHandler* m_Area = nullptr;
    MultiplierHandler* m_Multiplier = nullptr;
};

TEST_F(PlayerTest, AHeldFingerStartsOneStrikePerStrikeAnimation)
{
    GameManager::Instance().StartGame();
    engine::Animator* animator = m_Motor->GetAnimator();
    InputManager::Instance().InputDown();
    Frames(1);
    EXPECT_TRUE(m_Motor->IsHitting());
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    // Cleared by hand, so that finding it set again later proves a new strike began.
    animator->ResetTrigger("Hit");
    Frames(3);
    EXPECT_FALSE(animator->GetTrigger("Hit"));  // the running strike is not restarted

    // CanHit marks the end of the animation. The finger is still down, so the next frame starts
    // another strike.
    m_Motor->CanHit();
    Frames(1);
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    animator->ResetTrigger("Hit");

    // Released: the running strike finishes, no new one starts.
    InputManager::Instance().InputUp();
    m_Motor->CanHit();
    Frames(3);
    EXPECT_FALSE(m_Motor->IsHitting());
    EXPECT_FALSE(animator->GetTrigger("Hit"));
}

TEST_F(PlayerTest, NoStrikesBeforeTheLevelStarts)
{
    InputManager::Instance().InputDown();
    Frames(2);
    EXPECT_FALSE(m_Motor->IsHitting());
}

TEST_F(PlayerTest, AStrikeOnAnEmptyAreaDoesNothing)
{
    const int steps = m_Multiplier->CurrentSubMultiplier();
    m_Motor->AnimateHit();
    m_Motor->HitObject();
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), steps);
    // HitObject shows the "Hit" object when it strikes something, so on an empty area it stays
    // off.
    EXPECT_FALSE(m_Motor->GetTransform().Find("Hit")->Object().ActiveSelf());
}

TEST_F(PlayerTest, AStrikeOnBreakableObjectsAddsOneStepHoweverManyItSmashes)
{
    ObjectHandler& first = Draw(ePoolType::BreakableObject);
    ObjectHandler& second = Draw(ePoolType::BreakableObject);
    Enter(first);
    Enter(second);
    // Reaching 2 leaves the step count at 0, so one added step shows up as 1 and cannot be lost in
    // a change of multiplier.
    RaiseMultiplierTo(2);
    const int steps = m_Multiplier->CurrentSubMultiplier();
    ASSERT_EQ(steps, 0);
    m_Motor->AnimateHit();
    m_Motor->HitObject();
    EXPECT_TRUE(first.IsDestroyed);
    EXPECT_TRUE(second.IsDestroyed);
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), steps + 1);
    EXPECT_TRUE(m_Motor->GetTransform().Find("Hit")->Object().ActiveSelf());
    m_Motor->CanHit();
    EXPECT_FALSE(m_Motor->GetTransform().Find("Hit")->Object().ActiveSelf());

    // Smashed objects still inside count for the next strike; left ones do not.
    Leave(second);
    Strike();
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), steps + 2);
    Leave(first);
    Strike();
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), steps + 2);
}

TEST_F(PlayerTest, MixedAreaStrikesByMultiplierAndFever)
{
    struct Case
    {
        const char* name;
        int multiplier;
        bool fever;
        int multiplierAfter;
        // Compared for the stunned rows alone; the fever row checks that the steps equal the count
        // before the strike, so its 0 is not used.
        int stepsAfter;
        bool stunned;
        eGameState state;
    };
    // Damage takes the multiplier from 3 to 1 and from 1 to 0, each time leaving one step;
    // reaching 0 ends the run.
    const Case cases[] = {
        {"outside fever at 3: stunned, down to 1 with one step", 3, false, 1, 1, true, eGameState::Playing},
        {"outside fever at 1: the run ends", 1, false, 0, 1, true, eGameState::GamePreOver},
        {"in fever: no damage, no step", 6, true, 6, 0, false, eGameState::Playing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Spawner->Spawn(false);
        GameManager::Instance().StartGame();
        m_Spawner->StartMoving();
        RaiseMultiplierTo(c.multiplier);
        ASSERT_EQ(m_Motor->IsFever(), c.fever);
        ObjectHandler& breakable = Draw(ePoolType::BreakableObject);
        ObjectHandler& unbreakable = Draw(ePoolType::UnBreakableObject);
        // The unbreakable object goes in first, to show that taking damage from it does not keep
        // the breakable one behind it from being smashed.
        Enter(unbreakable);
        Enter(breakable);
        const int steps = m_Multiplier->CurrentSubMultiplier();

        m_Motor->AnimateHit();
        m_Motor->HitObject();
        EXPECT_TRUE(breakable.IsDestroyed);
        EXPECT_TRUE(unbreakable.IsDestroyed);
        EXPECT_EQ(m_Multiplier->CurrentMultiplier(), c.multiplierAfter);
        EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), c.stunned ? c.stepsAfter : steps);
        EXPECT_EQ(m_Motor->HasBeenStunned(), c.stunned);
        EXPECT_EQ(m_Motor->GetAnimator()->GetTrigger("Damage"), c.stunned);
        EXPECT_EQ(GameManager::Instance().GameState, c.state);
        // The unbreakable object left the area; the breakable one is still in it.
        ASSERT_EQ(m_Area->ObjectsOnHitArea().size(), 1u);
        EXPECT_EQ(m_Area->ObjectsOnHitArea()[0].Get(), &breakable.Object());

        // Stunned, the end of the strike does not free it; the end of the damage does.
        m_Motor->CanHit();
        EXPECT_EQ(m_Motor->IsHitting(), c.stunned);
        m_Motor->RemovedStun();
        EXPECT_FALSE(m_Motor->IsHitting());
        // The rows share one character: a trigger left set would fail the fever row, and an object
        // left in the area would fail the next size check.
        m_Motor->GetAnimator()->ResetTrigger("Damage");
        breakable.DeSpawn();
        unbreakable.DeSpawn();
        m_Area->Reset();
    }
}

TEST_F(PlayerTest, LosingStopsTheCharacterAndInputBeforeTheGameManagerIsTold)
{
    GameManager::Instance().StartGame();
    Frames(5);
    ASSERT_TRUE(m_Motor->CanMoveNow());
    bool stoppedFirst = false;
    const engine::EventToken token = engine::EventToken::Make();
    // The callback runs while the event is raised, so it records whether movement and input were
    // already off at that moment; checking after DecreaseHealth would not show the order.
    GameManager::OnLevelFailed.Subscribe(
        token,
        [&]() { stoppedFirst = !m_Motor->CanMoveNow() && !PlayerController::Instance().IsInputEnabled(); });
    // Multiplier 1 with 2 steps: one miss ends the run.
    EXPECT_FALSE(m_Motor->DecreaseHealth(true));
    // The event is static and outlives this test, while the callback refers to a local.
    GameManager::OnLevelFailed.Unsubscribe(token);
    EXPECT_TRUE(stoppedFirst);
    EXPECT_TRUE(m_Motor->GetAnimator()->GetBool("IsJiggle"));
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::GamePreOver);
}

TEST_F(PlayerTest, TheCharacterWalksToTheFinishLineAndCompletesTheLevel)
{
    GameManager::Instance().StartGame();
    const float finish = m_Spawner->EndPosition().z;
    Frames(2);
    EXPECT_NEAR(m_Motor->GetComponent<engine::Rigidbody>()->Velocity().z, GamePlay().CharacterSpeed, 1e-4f);
    // Drive the body as the physics world would.
    m_Motor->GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, finish));
    // Without a physics world the velocity moves nothing, so the character is set on the line and
    // gets two frames to notice it.
    Frames(2);
    EXPECT_TRUE(m_Motor->IsFinished());
    EXPECT_FALSE(PlayerController::Instance().IsInputEnabled());
    EXPECT_FALSE(m_Area->Object().ActiveSelf());
    Seconds(2.6f);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Finished);
}

TEST_F(PlayerTest, AResetDuringTheEndOfALevelCancelsItsCompletion)
{
    GameManager::Instance().StartGame();
    m_Motor->LevelComplete();
    Seconds(1.0f);
    // After 1 s the completion is still pending. The 3 s after the reset bring the total to 4 s,
    // past the 2.6 s within which a level completes, so a completion left running would show in
    // the state.
    GameManager::Instance().ResetGame();
    Seconds(3.0f);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Idle);
    EXPECT_EQ(StorageManager::Instance().CurrentLevel(), 1);
}

TEST_F(PlayerTest, FinishingInFeverKeepsTheFeverLegsAndDropsTheOtherFeverLooks)
{
    // A multiplier of 5 is high enough for fever. Its looks are checked first so that the later
    // checks show a change.
    RaiseMultiplierTo(5);
    ASSERT_TRUE(m_Motor->IsFever());
    engine::Transform& character = m_Motor->GetTransform();
    EXPECT_TRUE(character.Find("WindLines")->Object().ActiveSelf());
    EXPECT_TRUE(m_Motor->GetAnimator()->GetBool("IsFever"));
    EXPECT_FLOAT_EQ(m_Motor->GetAnimator()->GetFloat("DamageSpeed"), m_Motor->DamageSpeed);
    EXPECT_FLOAT_EQ(m_Area->GetTransform().LocalScale().y, m_Area->ScaleFever);

    m_Motor->LevelComplete();
    EXPECT_FALSE(m_Motor->IsFever());
    EXPECT_FALSE(character.Find("Legs-Normal")->Object().ActiveSelf());
    EXPECT_TRUE(character.Find("Legs-Fever")->Object().ActiveSelf());
    EXPECT_FALSE(character.Find("WindLines")->Object().ActiveSelf());
    EXPECT_FALSE(m_Motor->GetAnimator()->GetBool("IsFever"));
    EXPECT_FLOAT_EQ(m_Motor->GetAnimator()->GetFloat("DamageSpeed"), PlayerMotor::k_NormalDamageSpeed);
    // Leaving fever does not lower the multiplier shown: the label still reads x5 while the fire
    // mark goes.
    EXPECT_EQ(m_Ui->Label()->GetText(), "x5");
    EXPECT_FALSE(m_Ui->FireMark()->ActiveSelf());
}

TEST_F(PlayerTest, ResetPutsTheCharacterBackWithAFreshMultiplierAndFreeToStrike)
{
    GameManager::Instance().StartGame();
    m_Motor->GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, 3.0f));
    // The strike is left unfinished, without CanHit, so Reset has to free the character itself.
    m_Motor->AnimateHit();
    RaiseMultiplierTo(5);
    m_Motor->Reset();
    EXPECT_EQ(m_Motor->GetTransform().Position(), engine::Vector3(0.0f));
    EXPECT_FALSE(m_Motor->CanMoveNow());
    EXPECT_FALSE(m_Motor->IsHitting());
    EXPECT_FALSE(m_Motor->IsFever());
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 1);
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), GamePlay().InitialMultiplierValue);
    EXPECT_TRUE(m_Area->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(m_Area->GetTransform().LocalScale().y, GamePlay().PlayerHitAreaSize);
    EXPECT_TRUE(m_Motor->GetTransform().Find("Legs-Normal")->Object().ActiveSelf());
}

TEST_F(PlayerTest, ContinuingRestartsTheCharacterFromTheOriginWithObjectsAsTheyWere)
{
    GameManager::Instance().StartGame();
    ObjectHandler* first = Placed().front();
    first->Hit(false);
    m_Motor->GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, 4.0f));
    // The multiplier is still at its start, so one miss ends the run, which is the state
    // LevelContinue carries on from.
    m_Motor->DecreaseHealth(true);
    ASSERT_EQ(GameManager::Instance().GameState, eGameState::GamePreOver);
    GameManager::Instance().LevelContinue();
    EXPECT_EQ(m_Motor->GetTransform().Position(), engine::Vector3(0.0f));
    EXPECT_TRUE(m_Motor->CanMoveNow());
    EXPECT_TRUE(PlayerController::Instance().IsInputEnabled());
    // Continuing moves the character and leaves the row alone: the object smashed before is
    // neither restored nor returned to the pool.
    EXPECT_TRUE(first->IsDestroyed);
    EXPECT_FALSE(first->IsDespawned);
}
}  // namespace
}  // namespace gameplay_test
