// Pool filling, draws, returns and the level-gated draws of belt objects.
#include <map>
#include <set>

#include "GameplayFixture.h"

namespace gameplay_test
{
namespace
{
// Builds pool managers from small definition maps and checks what they hold, hand out and take
// back. Each manager is set up under an inactive root, so its definitions are in place before it
// wakes, and the tests then compare counts, names, parents and active flags. Counts are read in
// pairs, available and active, since an object moves between the two on a draw or a return. The
// derived fixture adds two pools of belt objects and level limits, and draws through the calls
// that hand out a handler only when the current level allows its kind.
class PoolTest : public GameplayWorld
{
  protected:
    PoolManager& MakePools(const std::map<ePoolType, PoolConfig>& i_Definitions)
    {
        engine::SceneObject& root = InactiveRoot("Root");
        engine::SceneObject& object = m_Engine.CreateObject("Pools", &root.GetTransform());
        PoolManager& pools = object.AddComponent<PoolManager>();
        for (const auto& [type, config] : i_Definitions)
        {
            // Has to come before the root is switched on below: the tests read filled pools as
            // soon as this helper returns, without running a frame.
            pools.PoolItemsDefinition[type] = config;
        }
        root.SetActive(true);
        return pools;
    }

    // Describes a pool with one template and UseList left at its default, which gives last-in,
    // first-out draws. A quantity of 0 gives a pool that starts empty but can still grow.
    static PoolConfig Single(const std::string& i_Name, int i_Quantity)
    {
        PoolConfig config;
        config.Template = NamedTemplate(i_Name);
        config.InitialQuantity = i_Quantity;
        return config;
    }
};

TEST_F(PoolTest, PrebakeMakesOneInactiveObjectPerTemplateAndPassNamedByPass)
{
    PoolConfig splats;
    splats.UseList = true;
    splats.InitialQuantity = 3;
    // The empty template sits in the middle on purpose. Filling that stopped there instead of
    // skipping it would reach only A and B and give 2 x 3 = 6 objects.
    splats.TemplateList = {NamedTemplate("A"), NamedTemplate("B"), engine::Template(), NamedTemplate("C"),
                           NamedTemplate("D")};
    PoolManager& pools =
        MakePools({{ePoolType::Splat, splats}, {ePoolType::Treadmill, Single("Segment", 2)}});

    ASSERT_TRUE(pools.PoolHolder);
    EXPECT_EQ(pools.PoolHolder->Object().Name(), "Pool Holder");
    // One holder for each defined type, here Splat and Treadmill.
    EXPECT_EQ(pools.PoolHolder->ChildCount(), 2);
    engine::Transform* holder = pools.PoolHolderType.at(ePoolType::Splat).Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Object().Name(), "Splat");
    EXPECT_EQ(holder->Parent(), pools.PoolHolder.Get());

    // The missing template is skipped: four templates, three passes.
    ASSERT_EQ(holder->ChildCount(), 12);
    std::map<std::string, int> perName;
    for (engine::Transform* child : holder->Children())
    {
        // Reads the object's own flag, because the hierarchy flag would also be false under an
        // inactive parent.
        EXPECT_FALSE(child->Object().ActiveSelf());
        ++perName[child->Object().Name()];
    }
    // A list pool names its objects after the type and the pass, not the template, so A, B, C and
    // D share a name in each pass.
    EXPECT_EQ(perName,
              (std::map<std::string, int>{{"Splat Pool 0", 4}, {"Splat Pool 1", 4}, {"Splat Pool 2", 4}}));
    EXPECT_EQ(pools.AvailableCount(ePoolType::Splat), 12);
    EXPECT_EQ(pools.ActiveCount(ePoolType::Splat), 0);
    EXPECT_EQ(pools.AvailableCount(ePoolType::Treadmill), 2);
}

TEST_F(PoolTest, LastReturnedObjectComesBackFirstWithoutUseList)
{
    PoolManager& pools = MakePools({{ePoolType::Treadmill, Single("Segment", 3)}});
    engine::SceneObject* first = pools.Dequeue(ePoolType::Treadmill);
    engine::SceneObject* second = pools.Dequeue(ePoolType::Treadmill);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->ActiveSelf());
    pools.Queue(ePoolType::Treadmill, *first);
    pools.Queue(ePoolType::Treadmill, *second);
    // The second object was returned last, so it lies on top, with the first below it. The third
    // object was never drawn and must not come up before them.
    EXPECT_EQ(pools.Dequeue(ePoolType::Treadmill), second);
    EXPECT_EQ(pools.Dequeue(ePoolType::Treadmill), first);
}

TEST_F(PoolTest, ReturningTheSameObjectTwiceKeepsOneEntry)
{
    PoolManager& pools = MakePools({{ePoolType::Treadmill, Single("Segment", 2)}});
    engine::SceneObject* object = pools.Dequeue(ePoolType::Treadmill, engine::Vector3(3.0f, 1.0f, 2.0f));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTransform().Position(), engine::Vector3(3.0f, 1.0f, 2.0f));
    pools.Queue(ePoolType::Treadmill, *object);
    pools.Queue(ePoolType::Treadmill, *object);
    // Two objects exist. The draw leaves one available and the first return makes it two again; a
    // duplicate entry would show as three and could hand the same object to two callers.
    EXPECT_EQ(pools.AvailableCount(ePoolType::Treadmill), 2);
    EXPECT_EQ(pools.ActiveCount(ePoolType::Treadmill), 0);
    // The return also undoes the placement at (3, 1, 2), so the next user does not inherit it.
    EXPECT_EQ(object->GetTransform().Position(), engine::Vector3(0.0f));
    // Without a list there is no pass number, so the name ends after the space.
    EXPECT_EQ(object->Name(), "Treadmill Pool ");
    EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(PoolTest, GameResetReturnsEveryHandedOutObjectOfEveryPool)
{
    PoolManager& pools =
        MakePools({{ePoolType::Treadmill, Single("Segment", 2)}, {ePoolType::Splat, Single("Splat", 1)}});
    std::vector<engine::SceneObject*> drawn;
    for (int i = 0; i < 3; ++i)
    {
        // The pools start with two segments and one splat, so three draws from each need one and
        // two new objects. The differing z only spreads the segments out.
        drawn.push_back(
            pools.Dequeue(ePoolType::Treadmill, engine::Vector3(0.0f, 0.0f, static_cast<float>(i))));
        drawn.push_back(pools.Dequeue(ePoolType::Splat));
    }
    // The pools ran dry and grew.
    EXPECT_EQ(pools.ActiveCount(ePoolType::Treadmill), 3);
    EXPECT_EQ(pools.ActiveCount(ePoolType::Splat), 3);

    // The pools are not called directly here; they have to react to the game's reset themselves.
    GameManager::Instance().ResetGame();

    EXPECT_EQ(pools.ActiveCount(ePoolType::Treadmill), 0);
    EXPECT_EQ(pools.ActiveCount(ePoolType::Splat), 0);
    // Objects made while a pool was dry stay in it after the reset, so three are available instead
    // of the initial two and one.
    EXPECT_EQ(pools.AvailableCount(ePoolType::Treadmill), 3);
    EXPECT_EQ(pools.AvailableCount(ePoolType::Splat), 3);
    for (engine::SceneObject* object : drawn)
    {
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->ActiveSelf());
        // Returned objects are named after their type, as in "Treadmill Pool ", so the name tells
        // which holder must be the parent.
        const ePoolType type = object->Name().starts_with("Splat") ? ePoolType::Splat : ePoolType::Treadmill;
        EXPECT_EQ(object->GetTransform().Parent(), pools.PoolHolderType.at(type).Get());
    }
}

TEST_F(PoolTest, DrawsThatCannotBeServedYieldNothing)
{
    PoolConfig empty;
    empty.UseList = true;
    PoolManager& pools = MakePools({{ePoolType::Splat, empty}, {ePoolType::Treadmill, Single("Segment", 0)}});
    // No definition exists for this type at all.
    EXPECT_EQ(pools.Dequeue(ePoolType::CoinUI), nullptr);
    // This type is defined, but its list has no template to make an object from.
    EXPECT_EQ(pools.Dequeue(ePoolType::Splat), nullptr);
    // An empty pool with a template makes a new object.
    engine::SceneObject* made = pools.Dequeue(ePoolType::Treadmill);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Treadmill Pool ");
    EXPECT_TRUE(made->ActiveInHierarchy());
    // An object made on demand gets the same name and holder as a prebaked one, so a later return
    // treats both alike.
    EXPECT_EQ(made->GetTransform().Parent(), pools.PoolHolderType.at(ePoolType::Treadmill).Get());
}

TEST_F(PoolTest, ExistingHoldersAreReusedInsteadOfPrebaking)
{
    PoolManager& pools = MakePools({{ePoolType::Treadmill, Single("Segment", 2)}});
    const int children = pools.PoolHolderType.at(ePoolType::Treadmill)->ChildCount();
    // Runs a second time on a manager that already has its holders. Prebaking again would raise
    // the child count from 2 to 4, and adding the children twice would do the same to the
    // available count.
    pools.RebuildLists();
    EXPECT_EQ(pools.AvailableCount(ePoolType::Treadmill), children);
    EXPECT_EQ(pools.PoolHolderType.at(ePoolType::Treadmill)->ChildCount(), children);
}

// Sets up two list pools of six objects each, three passes over two templates. Cake opens at level
// 5 and Bomb at level 3; Apple and Knife have no entry and so are open at any level.
class GatedDrawTest : public PoolTest
{
  protected:
    void SetUp() override
    {
        PoolConfig config;
        config.UseList = true;
        config.InitialQuantity = 3;
        config.TemplateList = {
            BeltObjectTemplate({"Apple", eObjectType::Breakable, eBreakableObjectTypes::Apple}),
            BeltObjectTemplate({"Cake", eObjectType::Breakable, eBreakableObjectTypes::Cake})};
        PoolConfig knives;
        knives.UseList = true;
        knives.InitialQuantity = 3;
        // The breakable kind is only a filler here: it comes before the unbreakable kind in the
        // initializer and has to be given to reach it.
        knives.TemplateList = {
            BeltObjectTemplate({"Knife", eObjectType::UnBreakable, eBreakableObjectTypes::Apple,
                                eUnBreakableObjectTypes::Knife}),
            BeltObjectTemplate({"Bomb", eObjectType::UnBreakable, eBreakableObjectTypes::Apple,
                                eUnBreakableObjectTypes::Bomb})};
        m_Pools = &MakePools({{ePoolType::BreakableObject, config}, {ePoolType::UnBreakableObject, knives}});
        Levels().BreakableObjectConfigs = {{eBreakableObjectTypes::Cake, 5}};
        Levels().UnBreakableObjectConfigs = {{eUnBreakableObjectTypes::Bomb, 3}};
    }

    // The types drawn in i_Draws gated draws at i_Level (every draw is returned again).
    std::set<int> Drawn(int i_Level, bool i_UnBreakable, int i_Draws = 60)
    {
        SetLevel(i_Level);
        std::set<int> types;
        for (int i = 0; i < i_Draws; ++i)
        {
            ObjectHandler* handler = i_UnBreakable ? m_Pools->DequeueUnBreakableObject(engine::Vector3(0.0f))
                                                   : m_Pools->DequeueBreakableObject(engine::Vector3(0.0f));
            EXPECT_NE(handler, nullptr);
            // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
            // value, so a null handler has to end the loop by hand before it is read.
            if (handler == nullptr)
            {
                break;
            }
            types.insert(i_UnBreakable ? static_cast<int>(handler->UnBreakableObjectTypes)
                                       : static_cast<int>(handler->BreakableObjectType));
            // Returning the object at once keeps the number on hand the same for each draw, so
            // sixty draws do not empty the pool or make it grow.
            m_Pools->Queue(handler->PoolType(), handler->Object());
        }
        return types;
    }

    PoolManager* m_Pools = nullptr;
};

TEST_F(GatedDrawTest, AGatedTypeAppearsFromItsLevelOnAndNeverBefore)
{
    const int apple = static_cast<int>(eBreakableObjectTypes::Apple);
    const int cake = static_cast<int>(eBreakableObjectTypes::Cake);
    // Levels 4 and 5 lie on either side of the Cake limit, which shows that the limit itself is
    // included; level 9 shows that the kind stays open.
    EXPECT_EQ(Drawn(4, false), std::set<int>{apple});
    EXPECT_EQ(Drawn(5, false), (std::set<int>{apple, cake}));
    EXPECT_EQ(Drawn(9, false), (std::set<int>{apple, cake}));
    const int knife = static_cast<int>(eUnBreakableObjectTypes::Knife);
    const int bomb = static_cast<int>(eUnBreakableObjectTypes::Bomb);
    EXPECT_EQ(Drawn(2, true), std::set<int>{knife});
    EXPECT_EQ(Drawn(3, true), (std::set<int>{knife, bomb}));
}

TEST_F(GatedDrawTest, RefusedDrawsGoBackAndTheDrawnObjectIsPlacedActive)
{
    SetLevel(1);
    ObjectHandler* handler = m_Pools->DequeueBreakableObject(engine::Vector3(1.0f, 2.0f, 7.0f));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->BreakableObjectType, eBreakableObjectTypes::Apple);
    EXPECT_TRUE(handler->Object().ActiveInHierarchy());
    EXPECT_EQ(handler->GetTransform().Position(), engine::Vector3(1.0f, 2.0f, 7.0f));
    EXPECT_EQ(m_Pools->ActiveCount(ePoolType::BreakableObject), 1);
    // Of six apples and cakes one apple is out. Five left means that cakes refused on the way were
    // put back and not lost.
    EXPECT_EQ(m_Pools->AvailableCount(ePoolType::BreakableObject), 5);
}

TEST_F(GatedDrawTest, AGateThatRefusesEverythingEndsWithNothingInsteadOfLooping)
{
    // Replaces the limits of the fixture so that all six objects are refused at level 2, and the
    // search has to notice that nothing is left to try.
    Levels().BreakableObjectConfigs = {{eBreakableObjectTypes::Cake, 5}, {eBreakableObjectTypes::Apple, 5}};
    SetLevel(2);
    EXPECT_EQ(m_Pools->DequeueBreakableObject(engine::Vector3(0.0f)), nullptr);
    EXPECT_EQ(m_Pools->ActiveCount(ePoolType::BreakableObject), 0);
    EXPECT_EQ(m_Pools->AvailableCount(ePoolType::BreakableObject), 6);
}

TEST_F(PoolTest, ALastInPoolWhoseTopIsRefusedStillFindsTheAllowedObject)
{
    PoolConfig config;
    config.Template = BeltObjectTemplate({"Apple", eObjectType::Breakable, eBreakableObjectTypes::Apple});
    config.InitialQuantity = 1;
    PoolManager& pools = MakePools({{ePoolType::BreakableObject, config}});
    // A refused object returned last sits on top of the last-in list.
    engine::SceneObject& cake = m_Engine.Instantiate(
        BeltObjectTemplate({"Cake", eObjectType::Breakable, eBreakableObjectTypes::Cake}));
    // This object was not made by the pool; returning it is enough to add it.
    pools.Queue(ePoolType::BreakableObject, cake);
    Levels().BreakableObjectConfigs = {{eBreakableObjectTypes::Cake, 5}};
    SetLevel(1);

    ObjectHandler* handler = pools.DequeueBreakableObject(engine::Vector3(0.0f));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->BreakableObjectType, eBreakableObjectTypes::Apple);
    // The cake is drawn first and refused, then the apple below it is handed out, which leaves the
    // cake. Putting the cake back on top before the next try would only draw it again.
    EXPECT_EQ(pools.AvailableCount(ePoolType::BreakableObject), 1);
}
}  // namespace
}  // namespace gameplay_test
