// The back key (Esc): it closes the latest screen opened, leaves the game from the start screen,
// and leaves a pending level result to its screen.
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/BackKey.h"
#include "platform/input/Keyboard.h"

namespace
{
using frameworktest::FakeScreen;
using frameworktest::FrameworkScene;
using TorvinSDKSlim::BackKey;
using TorvinSDKSlim::MenuManagerBase;

// Adds a back key and a closable settings screen to the framework scene. The store comes before
// the scene because the scene keeps a reference to it and must be destroyed first.
struct BackKeyTest : ::testing::Test
{
    engine::PreferenceStore store;
    FrameworkScene scene{store};
    BackKey* key = nullptr;

    void SetUp() override
    {
        scene.Frame();
        key = &scene.Engine().CreateObject("BackKey").AddComponent<BackKey>();
        engine::SceneObject& settings = scene.Engine().CreateObject("Screen_Settings");
        // Hidden from the start, because FakeScreen counts as shown by having its object active.
        settings.SetActive(false);
        MenuManagerBase::Instance().AddScreen("Screen_Settings", settings.AddComponent<FakeScreen>());
        // Throws away the calls noted during setup, as the log is shared by all tests in the
        // process.
        frameworktest::TakeLog();
    }
    // The keyboard is a single shared instance, so a key left down would carry over into the next
    // test.
    void TearDown() override { engine::Keyboard::Instance().ReleaseAll(); }

    // One press of Esc through the keyboard, seen in the next frame.
    void PressEscape()
    {
        engine::Keyboard& keyboard = engine::Keyboard::Instance();
        keyboard.BeginFrame();
        keyboard.SetKey("Escape", true);
        scene.Frame();
        // The release gets a frame of its own; without it a second PressEscape would find the key
        // still held instead of newly pressed.
        keyboard.BeginFrame();
        keyboard.SetKey("Escape", false);
        scene.Frame();
    }
    bool IsOpen(const char* i_Screen) { return MenuManagerBase::Instance().IsScreenOpened(i_Screen); }
};

TEST_F(BackKeyTest, ClosesTheLatestScreenThenLeavesFromTheStartScreen)
{
    MenuManagerBase& menus = MenuManagerBase::Instance();
    menus.OpenMenuScreen("Screen_Settings");
    ASSERT_TRUE(IsOpen("Screen_Settings"));

    PressEscape();
    EXPECT_FALSE(IsOpen("Screen_Settings"));
    EXPECT_FALSE(scene.Engine().QuitRequested()) << "the first press only closed the settings";

    PressEscape();
    EXPECT_TRUE(scene.Engine().QuitRequested()) << "back on the start screen leaves the game";
}

// Covers three states in which the key has nothing to close: play, the revive offer and the
// completed level. Press returns false when it did nothing, while PressEscape checks the same rule
// through keyboard and frame.
TEST_F(BackKeyTest, APendingResultAndPlayKeepTheKeyFromDoingAnything)
{
    scene.Game().StartGame();
    EXPECT_FALSE(key->Press()) << "in play";
    scene.Game().GameOver(false);  // the revive offer opens
    ASSERT_TRUE(IsOpen("Screen_LevelFailedwithRevive"));
    PressEscape();
    EXPECT_TRUE(IsOpen("Screen_LevelFailedwithRevive")) << "the revive offer waits for the player";
    EXPECT_EQ(scene.Game().GameState, TorvinSDKSlim::eGameState::GamePreOver);

    // Starts play again straight from the revive offer, to reach the second kind of result.
    scene.Game().StartGame();
    scene.Game().LevelCompleted();
    ASSERT_TRUE(IsOpen("Screen_LevelCompleted"));
    EXPECT_FALSE(key->Press());
    EXPECT_TRUE(IsOpen("Screen_LevelCompleted")) << "the reward is not skipped";
    EXPECT_FALSE(scene.Engine().QuitRequested());
}
}  // namespace
