// The menu manager with real screens below a screens root: registration, the open/close record,
// the game reset, and the screens' button locks.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/MenuScreenBase.h"
#include "ui/MenuScreensRefs.h"
#include "ui/buttons/ExtendedButton.h"

namespace menutest
{
// Screens registered under their class names.
class Screen_Alpha : public TorvinSDKSlim::MenuScreenBase
{
};
class Screen_Beta : public TorvinSDKSlim::MenuScreenBase
{
};
class Screen_Start : public TorvinSDKSlim::MenuScreenBase
{
};
}  // namespace menutest

namespace
{
using namespace menutest;
using TorvinSDKSlim::ExtendedButton;
using Names = std::vector<std::string>;

class MenuManagerTest : public ::testing::Test
{
  protected:
    // The builder captures the fixture and stores each screen's address in a member, so the tests
    // can compare what the menu manager returns with the very objects made here.
    MenuManagerTest()
        : world(
              [this](engine::Engine& i_Engine, engine::SceneObject& i_Canvas)
              {
                  engine::SceneObject& root = i_Engine.CreateObject("Screens", &i_Canvas.GetTransform());
                  start = &AddScreen<Screen_Start>(i_Engine, root, "StartPanel", true);
                  // The start screen is the one that a game reset brings back. The others keep the
                  // default and are expected to be hidden by it.
                  start->m_HideOnReset = false;
                  alpha = &AddScreen<Screen_Alpha>(i_Engine, root, "AlphaPanel", false);
                  // A group in between: screens are found at any depth.
                  engine::SceneObject& group = i_Engine.CreateObject("Group", &root.GetTransform());
                  beta = &AddScreen<Screen_Beta>(i_Engine, group, "BetaPanel", false);
                  // This has the same class as alpha, so the two compete for one registered name.
                  // Its different object name makes it visible in the record if the wrong one gets
                  // opened.
                  duplicate = &AddScreen<Screen_Alpha>(i_Engine, group, "SecondAlpha", false);
                  // The refs component goes on last, when all four screens are below the root in
                  // their final active state, so no test depends on it noticing screens added
                  // later.
                  root.AddComponent<TorvinSDKSlim::MenuScreensRefs>();
              })
    {
        world.Frame();
    }

    // Each screen gets two buttons that cannot overlap: they are 200 high and centred at -300 and
    // 300, which leaves 400 units between them. A tap on one centre therefore never reaches the
    // other.
    template <class T>
    T& AddScreen(engine::Engine& i_Engine, engine::SceneObject& i_Parent, const char* i_Name, bool i_Active)
    {
        engine::SceneObject& object = i_Engine.CreateObject(i_Name, &i_Parent.GetTransform());
        object.AddComponent<engine::RectTransform>();
        MakeElement(i_Engine, object, "Plain", {0.0f, -300.0f}, {200.0f, 200.0f})
            .AddComponent<engine::Button>();
        MakeElement(i_Engine, object, "Extended", {0.0f, 300.0f}, {200.0f, 200.0f})
            .AddComponent<ExtendedButton>();
        // The screen component is added after both buttons, so they already exist whenever it
        // gathers its button lists.
        T& screen = object.AddComponent<T>();
        // Deactivation comes last, so inactive screens are built in the same way as active ones.
        object.SetActive(i_Active);
        return screen;
    }

    Names Opened() { return world.Menus().OpenedScreens; }

    Screen_Start* start = nullptr;
    Screen_Alpha* alpha = nullptr;
    Screen_Beta* beta = nullptr;
    Screen_Alpha* duplicate = nullptr;
    // The world must stay the last member. Its builder fills the four pointers above, and members
    // are initialised in declaration order, so if it came first their nullptr initialisers would
    // wipe out what the builder stored.
    MenuWorld world;
};

TEST_F(MenuManagerTest, ScreensBelowTheRootRegisterByClassNameInactiveOnesIncludedFirstOneWins)
{
    EXPECT_EQ(world.Menus().GetMenuScreen<Screen_Alpha>(), alpha);
    EXPECT_EQ(world.Menus().GetMenuScreen<Screen_Beta>(), beta) << "inactive, and deeper down";
    world.Menus().OpenMenuScreen("Screen_Alpha");
    EXPECT_TRUE(alpha->IsShown());
    EXPECT_FALSE(duplicate->IsShown());
    EXPECT_EQ(Opened(), Names{"AlphaPanel"}) << "the record holds scene-object names";
    EXPECT_TRUE(start->IsShown()) << "opening one screen leaves the others as they are";
}

TEST_F(MenuManagerTest, UnknownNamesDoNothing)
{
    world.Menus().OpenMenuScreen("Screen_Nowhere");
    world.Menus().CloseMenuScreen("Screen_Nowhere");
    EXPECT_FALSE(world.Menus().IsScreenOpened("Screen_Nowhere"));
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(start->IsShown());
}

// The record is a list, not a set: it goes from two entries to one to none, while the first close
// already hides the screen. IsScreenOpened therefore answers from the record and can be true for a
// hidden screen.
TEST_F(MenuManagerTest, OpeningTwiceListsTheScreenTwiceSoOneCloseHidesItButLeavesItOpened)
{
    world.Menus().OpenMenuScreen("Screen_Beta");
    world.Menus().OpenMenuScreen("Screen_Beta");
    EXPECT_EQ(Opened(), (Names{"BetaPanel", "BetaPanel"}));
    world.Menus().CloseMenuScreen("Screen_Beta");
    EXPECT_FALSE(beta->IsShown());
    EXPECT_TRUE(world.Menus().IsScreenOpened("Screen_Beta"));
    world.Menus().CloseMenuScreen("Screen_Beta");
    EXPECT_FALSE(world.Menus().IsScreenOpened("Screen_Beta"));
}

TEST_F(MenuManagerTest, ClosingAScreenNeverOpenedHidesItAndLeavesTheRecordAlone)
{
    world.Menus().OpenMenuScreen("Screen_Alpha");
    // The start screen is visible because it was built active, not because it was opened, so there
    // is no entry of its own to remove.
    world.Menus().CloseMenuScreen("Screen_Start");
    EXPECT_FALSE(start->IsShown());
    EXPECT_EQ(Opened(), Names{"AlphaPanel"});
    world.Menus().CloseAll();
    EXPECT_TRUE(Opened().empty());
    EXPECT_FALSE(alpha->IsShown());
}

TEST_F(MenuManagerTest, AGameResetEmptiesTheRecordAndShowsOnlyTheScreensKeptOnReset)
{
    // The start screen is hidden first, so that finding it shown afterwards proves the reset did
    // it.
    world.Menus().CloseMenuScreen("Screen_Start");
    world.Menus().OpenMenuScreen("Screen_Alpha");
    world.Menus().OpenMenuScreen("Screen_Beta");
    world.Game().ResetGame();
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(start->IsShown());
    EXPECT_FALSE(world.Menus().IsScreenOpened("Screen_Start")) << "shown by the reset, not opened";
    EXPECT_FALSE(alpha->IsShown());
    EXPECT_FALSE(beta->IsShown());
}

TEST_F(MenuManagerTest, ClosingAShownScreenHoldsTheTapsOfTheScreensItUncovers)
{
    const auto holds = [](const TorvinSDKSlim::MenuScreenBase* i_Screen)
    { return engine::CanvasGroup::HoldsTaps(i_Screen->Object()); };
    // The start screen's own guard from being shown has to run out first, or the checks below
    // could not tell it from a guard set by a close. The extra 0.05 s is three frames of 1/60 s,
    // enough to absorb frame rounding.
    world.Run(TorvinSDKSlim::MenuScreenBase::k_TapGuardSeconds + 0.05f);
    ASSERT_FALSE(holds(start));
    world.Menus().CloseMenuScreen("Screen_Alpha");
    EXPECT_FALSE(holds(start)) << "a screen that was not shown uncovered nothing";

    world.Menus().OpenMenuScreen("Screen_Alpha");
    world.Run(TorvinSDKSlim::MenuScreenBase::k_TapGuardSeconds + 0.05f);
    ASSERT_FALSE(holds(alpha));
    world.Menus().CloseMenuScreen("Screen_Alpha");
    EXPECT_TRUE(holds(start));
    // The two waits bracket the end of the guard: 0.05 s before it the taps are still held, and
    // 0.1 s later, 0.05 s past it, they are released.
    world.Run(TorvinSDKSlim::MenuScreenBase::k_TapGuardSeconds - 0.05f);
    EXPECT_TRUE(holds(start));
    world.Run(0.1f);
    EXPECT_FALSE(holds(start));
}

// Beta was built inactive, so filled lists show that inactive buttons are collected. The click
// counter then separates a lock, after which the same listener works again, from a reset, which
// also drops the listener.
TEST_F(MenuManagerTest, ButtonListsCoverInactiveButtonsAndResetLeavesEveryButtonLocked)
{
    ASSERT_EQ(beta->m_AllPlainButtons.size(), 2u) << "extended buttons are buttons too";
    ASSERT_EQ(beta->m_AllExtendedButtons.size(), 1u);
    int clicks = 0;
    world.Menus().OpenMenuScreen("Screen_Beta");
    world.Run(0.35f);  // a screen just shown holds its buttons for a moment
    ExtendedButton& extended = *beta->m_AllExtendedButtons[0].Get();
    extended.Setup([&] { ++clicks; });
    beta->SetButtonsInteractivity(false);
    world.TapOn(extended);
    EXPECT_EQ(clicks, 0);
    beta->SetButtonsInteractivity(true);
    world.TapOn(extended);
    EXPECT_EQ(clicks, 1);
    beta->ResetButtonsState();
    EXPECT_FALSE(beta->m_AllPlainButtons[0]->Interactable());
    EXPECT_FALSE(extended.Interactable());
    EXPECT_EQ(extended.ClickListenerCount(), 0u);
    world.TapOn(extended, 2);
    EXPECT_EQ(clicks, 1);
}
}  // namespace
