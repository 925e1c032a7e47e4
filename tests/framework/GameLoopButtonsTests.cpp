// The on-screen game-loop debug buttons: which buttons show in which game state, the switch and
// hide buttons, the actions of a press, and nothing at all in a release build.
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/GameLoopDebugButtons.h"
#include "framework/Utils.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "scene/debug/GameLoopButtonsTemplate.h"

using namespace frameworktest;
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::Debugging::eGameLoopDebugType;
using TorvinSDKSlim::Debugging::GameLoopDebugButton;
using TorvinSDKSlim::Debugging::GameLoopDebugButtonManager;

namespace
{
// Builds the button row straight from its template in a scene with debug mode on, so each test
// starts with the row present, one frame run and the call log emptied. Tests read visibility by
// child name and deliver presses to a button's handler directly.
class GameLoopButtonsTest : public ::testing::Test
{
  protected:
    GameLoopButtonsTest() : scene(store)
    {
        // Both switches are set before the row exists, so its first frame already sees them on.
        scene.Config().Debug.m_DebugMode = true;
        scene.Config().Debug.m_ShowGameLoopButtons = true;
        engine::SceneObject& row = engine::Instantiate(scene::debug::GameLoopButtonsTemplate());
        manager = row.GetComponent<GameLoopDebugButtonManager>();
        scene.Frame();
        TakeLog();
    }

    // Searches below the row's own object and dereferences the result unchecked, so the name must
    // be that of an existing descendant.
    engine::SceneObject& Find(const char* i_Name) const
    {
        return TorvinSDKSlim::ExtensionMethods::FindDeepChild(manager->Object().GetTransform(), i_Name)
            ->Object();
    }
    // Reads the state in the hierarchy: an object whose own flag is on still counts as not shown
    // while a parent is off.
    bool Shown(const char* i_Name) const { return Find(i_Name).ActiveInHierarchy(); }
    // A button's object is named after its type, which is how it is found. The handler is called
    // with empty event data, so a press arrives even when the button is hidden; the release-build
    // test depends on that.
    void Press(eGameLoopDebugType i_Type)
    {
        Find(std::string(TorvinSDKSlim::Debugging::TypeName(i_Type)).c_str())
            .GetComponent<GameLoopDebugButton>()
            ->OnPointerDown({});
    }

    // Declared before the scene because the scene is constructed from it, and members are
    // destroyed in reverse order.
    engine::PreferenceStore store;
    FrameworkScene scene;
    GameLoopDebugButtonManager* manager = nullptr;
};

TEST_F(GameLoopButtonsTest, TheSwitchShowsTheSevenButtonsAndTheyHideWhileAResultIsShown)
{
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(Shown("SwitchButtonsState"));
    EXPECT_TRUE(Shown("HideButton"));
    EXPECT_FALSE(Shown("ButtonsParent")) << "only the two row buttons until switched";
    manager->SwitchButtonsState.Get()->Press();
    scene.Frame();
    ASSERT_TRUE(Shown("ButtonsParent"));
    // The types are the values 0 to 6 cast to the enum. The bound is a literal, so a new type is
    // not checked until it is raised.
    for (int type = 0; type < 7; ++type)
    {
        EXPECT_TRUE(Shown(
            std::string(TorvinSDKSlim::Debugging::TypeName(static_cast<eGameLoopDebugType>(type))).c_str()));
    }

    // Pressed from Idle, with no StartGame before it, and the level still ends as Finished with
    // the stored level going from 1 to 2.
    Press(eGameLoopDebugType::Complete);
    EXPECT_EQ(scene.Game().GameState, eGameState::Finished);
    EXPECT_EQ(scene.Storage().CurrentLevel(), 2);
    scene.Frame();
    EXPECT_FALSE(Shown("SwitchButtonsState")) << "no debug row over a result screen";
    EXPECT_FALSE(Shown("ButtonsParent"));
    // No second press of the switch follows, so the row must remember that it was switched on
    // while a result hid it.
    scene.Game().ResetGame();
    scene.Frame();
    EXPECT_TRUE(Shown("ButtonsParent")) << "back once the game is reset";
    scene.Game().StartGame();
    scene.Frame();
    EXPECT_TRUE(Shown("ButtonsParent")) << "shown while playing";

    // The failure leaves the level at 2, so NextLevel gives 3 and PrevLevel brings it back to 2.
    Press(eGameLoopDebugType::Failed);
    EXPECT_EQ(scene.Game().GameState, eGameState::GameOver);
    scene.Game().ResetGame();
    Press(eGameLoopDebugType::NextLevel);
    EXPECT_EQ(scene.Storage().CurrentLevel(), 3);
    Press(eGameLoopDebugType::PrevLevel);
    EXPECT_EQ(scene.Storage().CurrentLevel(), 2);

    manager->HideButton.Get()->Press();
    scene.Frame();
    EXPECT_FALSE(Shown("SwitchButtonsState")) << "hidden for the rest of the run";
    EXPECT_FALSE(scene.Config().Debug.m_ShowGameLoopButtons);
}

TEST_F(GameLoopButtonsTest, AReleaseBuildShowsNoRowAndIgnoresEveryPress)
{
    engine::Application::SetDevelopmentBuild(false);
    // Asks for the buttons explicitly, so the build check has to win over the row's own state.
    manager->SetButtonsState(true);
    scene.Frame();
    EXPECT_FALSE(Shown("SwitchButtonsState"));
    EXPECT_FALSE(Shown("ButtonsParent"));
    Press(eGameLoopDebugType::Complete);
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "a release build ignores the button";

    engine::Application::SetDevelopmentBuild(true);
    scene.Frame();
    // The build is a development one again, so only the interactable flag can explain the ignored
    // press.
    Find("Complete").GetComponent<engine::Button>()->SetInteractable(false);
    Press(eGameLoopDebugType::Complete);
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "a button that is not interactable does nothing";
}

// Stands outside the fixture because there the row is instantiated by hand, while here the
// configuration's own creation step has to make it.
TEST(GameLoopButtonsCreationTest, TheRowIsMadeWheneverDebugModeIsOnSoTheToggleKeyCanShowIt)
{
    engine::PreferenceStore store;
    FrameworkScene scene(store);
    auto& debug = scene.Config().Debug;
    debug.GameLoopButtonsTemplate = scene::debug::GameLoopButtonsTemplate();
    debug.m_DebugMode = true;
    debug.m_ShowGameLoopButtons = false;
    engine::Application::SetDevelopmentBuild(false);
    debug.InitOnGameManagerCreateEvent();
    EXPECT_EQ(engine::FindObjectOfType<GameLoopDebugButtonManager>(true), nullptr)
        << "never in a release build";

    engine::Application::SetDevelopmentBuild(true);
    // The same call on the same configuration as before; only the build kind has changed, so that
    // alone decides whether a row is made.
    debug.InitOnGameManagerCreateEvent();
    GameLoopDebugButtonManager* row = engine::FindObjectOfType<GameLoopDebugButtonManager>(true);
    ASSERT_NE(row, nullptr) << "made with the buttons switched off";
    scene.Frame();
    // The row object exists but its button is off: creation follows debug mode, visibility follows
    // the show setting.
    EXPECT_FALSE(row->SwitchButtonsState.Get()->Object().ActiveSelf());
    TorvinSDKSlim::ShortcutsManager::Instance().TriggerShortcut("Toggle GameLoop Buttons");
    scene.Frame();
    EXPECT_TRUE(row->SwitchButtonsState.Get()->Object().ActiveSelf()) << "the toggle shows the row";
}
}  // namespace
