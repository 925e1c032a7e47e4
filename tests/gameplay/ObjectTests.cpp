// Belt objects: strikes, smashes, squash, passes, movement and return.
#include "GameplayFixture.h"

namespace gameplay_test
{
namespace
{
// Fills the pools with four kinds that react differently to a strike: an apple with pieces, a cake
// that is squashed instead, a knife and a bomb. Tests call Hit, Move and DespawnObject on them
// directly and then let time run.
class ObjectTest : public LevelWorld
{
  protected:
    void SetUp() override
    {
        // The curve is flat at 1, so the level asks for one object at any level from 0 to 100. Set
        // before Build, which places the row; that object is what Draw falls back on.
        Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 1.0f, 100.0f, 1.0f);
        PoolSetup setup;
        setup.breakables = {{"Apple", eObjectType::Breakable, eBreakableObjectTypes::Apple, {}, true},
                            {"Cake", eObjectType::Breakable, eBreakableObjectTypes::Cake, {}, false}};
        setup.unbreakables = {
            {"Knife", eObjectType::UnBreakable, {}, eUnBreakableObjectTypes::Knife, true, false},
            {"Bomb", eObjectType::UnBreakable, {}, eUnBreakableObjectTypes::Bomb, true, true}};
        setup.passes = 2;
        Build(setup);
    }

    // A placed object of the wanted identity, drawn straight from its pool.
    ObjectHandler& Draw(eObjectType i_Type, int i_Identity)
    {
        const ePoolType pool = ObjectHandler::GetPoolType(i_Type);
        // Dequeue can hand out either kind in the pool, so a wrong one goes back and another is
        // drawn. The limit of 50 tries turns a missing kind into a failure instead of an endless
        // loop.
        for (int i = 0; i < 50; ++i)
        {
            engine::SceneObject* object = m_Pools->Dequeue(pool, engine::Vector3(0.0f, 0.0f, 5.0f));
            ObjectHandler* handler = object->GetComponent<ObjectHandler>();
            const int identity = i_Type == eObjectType::Breakable
                                     ? static_cast<int>(handler->BreakableObjectType)
                                     : static_cast<int>(handler->UnBreakableObjectTypes);
            if (identity == i_Identity)
            {
                handler->Spawn();
                return *handler;
            }
            m_Pools->Queue(pool, *object);
        }
        ADD_FAILURE() << "no such object in the pool";
        return *Placed().front();
    }
    ObjectHandler& Apple()
    {
        return Draw(eObjectType::Breakable, static_cast<int>(eBreakableObjectTypes::Apple));
    }
    ObjectHandler& Cake()
    {
        return Draw(eObjectType::Breakable, static_cast<int>(eBreakableObjectTypes::Cake));
    }
    ObjectHandler& Knife()
    {
        return Draw(eObjectType::UnBreakable, static_cast<int>(eUnBreakableObjectTypes::Knife));
    }
    ObjectHandler& Bomb()
    {
        return Draw(eObjectType::UnBreakable, static_cast<int>(eUnBreakableObjectTypes::Bomb));
    }
};

TEST_F(ObjectTest, AStrikeSmashesABreakableObjectWithPiecesOnceOnly)
{
    ObjectHandler& apple = Apple();
    const int haptics = HapticCount();
    apple.Hit(false);
    EXPECT_TRUE(apple.IsDestroyed);
    EXPECT_FALSE(apple.MainObject()->ActiveSelf());
    ASSERT_NE(apple.Pieces(), nullptr);
    EXPECT_TRUE(apple.Pieces()->Main()->Object().ActiveSelf());
    EXPECT_EQ(apple.Pieces()->Main()->Position(), engine::Vector3(0.0f, 0.0f, 5.0f));
    EXPECT_EQ(apple.Pieces()->ObjectPieces().size(), 2u);
    EXPECT_EQ(HapticCount(), haptics + 1);

    // The haptic count already includes the smash. A further strike on a destroyed object must add
    // none, whichever fever flag it carries.
    apple.Hit(false);
    apple.Hit(true);
    EXPECT_EQ(HapticCount(), haptics + 1);

    // Back in the pool the pieces are gathered and hidden.
    apple.DeSpawn();
    EXPECT_TRUE(apple.IsDespawned);
    EXPECT_FALSE(apple.Object().ActiveSelf());
    EXPECT_FALSE(apple.Pieces()->Main()->Object().ActiveSelf());
    for (const auto& piece : apple.Pieces()->ObjectPieces())
    {
        EXPECT_EQ(piece->GetTransform().LocalPosition(), engine::Vector3(0.0f));
        EXPECT_EQ(piece->Velocity(), engine::Vector3(0.0f));
    }
}

TEST_F(ObjectTest, UnbreakableStrikesDependOnFeverAndDespawnAtHit)
{
    struct Case
    {
        const char* name;
        bool bomb;
        bool fever;
        // Leaving the belt and being smashed are separate outcomes: the first switches off the
        // whole object, the second its main object. A bomb leaves unsmashed, so its main object
        // keeps its own active flag.
        bool despawned;
        bool smashed;
    };
    const Case cases[] = {
        {"knife outside fever stays standing", false, false, false, false},
        {"knife in fever is smashed", false, true, false, true},
        {"bomb leaves at once", true, false, true, false},
        {"bomb leaves at once in fever too", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectHandler& object = c.bomb ? Bomb() : Knife();
        // Explosions from an earlier bomb row may still be active, so each row compares with its
        // own starting count.
        const int explosions = m_Pools->ActiveCount(ePoolType::ExplosionVfx);
        object.Hit(c.fever);
        EXPECT_TRUE(object.IsDestroyed);
        EXPECT_EQ(object.IsDespawned, c.despawned);
        EXPECT_EQ(object.Object().ActiveSelf(), !c.despawned);
        EXPECT_EQ(object.MainObject()->ActiveSelf(), !c.smashed);
        EXPECT_EQ(m_Pools->ActiveCount(ePoolType::ExplosionVfx), explosions + (c.bomb ? 1 : 0));
        // A bomb has already despawned during Hit; a knife is still out and has to be returned
        // here.
        if (!object.IsDespawned)
        {
            object.DeSpawn();
        }
    }
}

TEST_F(ObjectTest, SmashedObjectsSplatOnlyWhenBreakable)
{
    SplashManager& splashes = SplashManager::Instance();
    splashes.EnableSplat = true;
    // Probability 1 takes chance out of the splat. The knife goes first because splats add up:
    // after the apple, a zero count could no longer be checked.
    splashes.ProbabilityToSpawn = 1.0f;
    Knife().Hit(true);
    EXPECT_EQ(m_Pools->ActiveCount(ePoolType::Splat), 0);
    Apple().Hit(false);
    EXPECT_GE(m_Pools->ActiveCount(ePoolType::Splat), 3);
}

TEST_F(ObjectTest, AnObjectWithoutPiecesIsSquashedOverTheSmashDurationAndTheSquashStopsOnReturn)
{
    GamePlay().ObjectSmashDuration = 0.5f;
    ObjectHandler& cake = Cake();
    ASSERT_NE(cake.SkinnedRenderer(), nullptr);
    cake.Hit(false);
    EXPECT_TRUE(cake.SmashFx()->ActiveSelf());
    EXPECT_TRUE(cake.MainObject()->ActiveSelf());
    // Half of the 0.5 s duration gives a weight near 50 of 100. The tolerance allows for time
    // advancing in whole frames.
    Seconds(0.25f);
    const float half = cake.SkinnedRenderer()->GetBlendShapeWeight(0);
    EXPECT_NEAR(half, 50.0f, 8.0f);
    // 0.25 + 0.4 = 0.65 s is past the duration, so the weight must have stopped at 100.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(cake.SkinnedRenderer()->GetBlendShapeWeight(0), 100.0f);

    // A fresh placement is unsquashed and white; returning mid-squash stops it.
    cake.DeSpawn();
    ObjectHandler& again = Cake();
    EXPECT_FLOAT_EQ(again.SkinnedRenderer()->GetBlendShapeWeight(0), 0.0f);
    again.Hit(false);
    Frames(3);
    const float stopped = again.SkinnedRenderer()->GetBlendShapeWeight(0);
    again.DeSpawn();
    // The wait is a whole smash duration: a squash still running would reach 100 by then and
    // differ from the weight read before the return.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(again.SkinnedRenderer()->GetBlendShapeWeight(0), stopped);
    EXPECT_FALSE(again.SmashFx()->ActiveSelf());
}

TEST_F(ObjectTest, AnUnbrokenObjectPassedTurnsRedReportsOnceAndLeavesHalfASecondAfterItSlidesOut)
{
    ObjectHandler& apple = Apple();
    int reports = 0;
    const engine::EventToken token = engine::EventToken::Make();
    apple.OnObjectPassed.Subscribe(token, [&](ObjectHandler&) { ++reports; });

    // Passing marks the object done and reports it, but does not send it back to the pool; that
    // waits for the exit move below.
    apple.DespawnObject();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(apple.IsDone());
    EXPECT_EQ(apple.StateRenderer()->MaterialColor(), engine::Colors::Red);

    // It stands until the objects slide out, then leaves 0.5 s later.
    Seconds(2.0f);
    EXPECT_FALSE(apple.IsDespawned);
    // The exit flag starts the 0.5 s countdown: the object is still out at 0.4 s and gone at 0.4 +
    // 0.2 = 0.6 s.
    apple.Move(engine::Vector3(0.0f, 0.0f, -20.0f), true);
    Seconds(0.4f);
    EXPECT_FALSE(apple.IsDespawned);
    // The object set out from z 5 and has moved for 0.4 s at the exit speed; 0.2 units of slack
    // cover the frame steps.
    EXPECT_LT(apple.GetTransform().Position().z, 5.0f - 0.4f * GamePlay().ObjectExitSpeed + 0.2f);
    Seconds(0.2f);
    EXPECT_TRUE(apple.IsDespawned);
    EXPECT_EQ(reports, 1);
    // The callback holds reports by reference, so it must go before that local does.
    apple.OnObjectPassed.Unsubscribe(token);
}

TEST_F(ObjectTest, ASmashedObjectPassedStaysItsColour)
{
    ObjectHandler& apple = Apple();
    apple.Hit(false);
    apple.DespawnObject();
    EXPECT_EQ(apple.StateRenderer()->MaterialColor(), engine::Colors::White);
}

TEST_F(ObjectTest, MovingWithoutTheExitFlagReportsThePassAtItsTarget)
{
    ObjectHandler& apple = Apple();
    int reports = 0;
    const engine::EventToken token = engine::EventToken::Make();
    apple.OnObjectPassed.Subscribe(token, [&](ObjectHandler&) { ++reports; });
    // From z 5 to z 4 is one unit, a trip that ends between 0.4 s and 0.6 s. Without the flag,
    // arrival itself counts as the pass, with no call to DespawnObject from the test.
    apple.Move(engine::Vector3(0.0f, 0.0f, 4.0f), false);
    Seconds(0.4f);
    EXPECT_EQ(reports, 0);
    Seconds(0.2f);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(apple.IsDone());
    apple.OnObjectPassed.Unsubscribe(token);
}
}  // namespace
}  // namespace gameplay_test
