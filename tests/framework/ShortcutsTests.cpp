// Keyboard bindings of the debug actions: when a combination fires, and the manager running the
// bound action only where debug mode is effective.
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/ConfigLoader.h"
#include "framework/GameSettings.h"
#include "platform/input/Keyboard.h"

using namespace frameworktest;
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::eShortcutKeyState;
using TorvinSDKSlim::ShortcutKey;
using TorvinSDKSlim::ShortcutsKeysCombination;

namespace
{
// A change of one key within the current frame; down is false for a release.
struct KeyEvent
{
    const char* key;
    bool down;
};

// Describes the keyboard in two steps, keys already held and then changes in the current frame,
// with the states a combination asks for and whether it should fire.
struct CombinationCase
{
    const char* name;
    std::vector<const char*> heldBefore;  // held since an earlier frame
    std::vector<KeyEvent> thisFrame;
    std::vector<ShortcutKey> keys;
    bool fires;
};

// The keyboard is a shared instance, so all keys are released both when a case begins and when it
// ends. Otherwise a key held in one case would count as a modifier in the next.
class KeyboardFrame
{
  public:
    KeyboardFrame() { engine::Keyboard::Instance().ReleaseAll(); }
    ~KeyboardFrame() { engine::Keyboard::Instance().ReleaseAll(); }
    void Press(const char* i_Key, bool i_Down = true) { engine::Keyboard::Instance().SetKey(i_Key, i_Down); }
    // Starts a new keyboard frame: keys pressed before it count as held, and only changes after it
    // are edges.
    void NextFrame() { engine::Keyboard::Instance().BeginFrame(); }
};

TEST(ShortcutsCombinationTest, FiresOnlyInTheFrameItsEdgeKeyChangesWhileTheOtherKeysHoldTheirStates)
{
    using S = eShortcutKeyState;
    // Each combination needs every listed state to hold and at least one of them to be an edge.
    // Left Shift held with F7 going down satisfies both; Left Shift held alone has no edge and
    // never fires; an empty list never fires either.
    const CombinationCase cases[] = {
        {"single key down", {}, {{"F1", true}}, {{"F1", S::OnDown}}, true},
        {"key names ignore case", {}, {{"F1", true}}, {{"f1", S::OnDown}}, true},
        {"another key", {}, {{"F2", true}}, {{"F1", S::OnDown}}, false},
        {"held from an earlier frame is no new press", {"F1"}, {}, {{"F1", S::OnDown}}, false},
        {"release", {"F1"}, {{"F1", false}}, {{"F1", S::OnUp}}, true},
        {"modifier held, key down",
         {"Left Shift"},
         {{"F7", true}},
         {{"Left Shift", S::Pressing}, {"F7", S::OnDown}},
         true},
        {"modifier missing", {}, {{"F7", true}}, {{"Left Shift", S::Pressing}, {"F7", S::OnDown}}, false},
        {"excluded modifier held",
         {"Left Ctrl"},
         {{"F7", true}},
         {{"Left Ctrl", S::NotPressing}, {"F7", S::OnDown}},
         false},
        {"excluded modifier free",
         {},
         {{"F7", true}},
         {{"Left Ctrl", S::NotPressing}, {"F7", S::OnDown}},
         true},
        {"only held states never fire (no edge)", {"Left Shift"}, {}, {{"Left Shift", S::Pressing}}, false},
        {"no keys never fire", {}, {{"F1", true}}, {}, false},
    };
    for (const CombinationCase& c : cases)
    {
        KeyboardFrame keyboard;
        for (const char* key : c.heldBefore)
        {
            keyboard.Press(key);
        }
        // Separates held keys from new ones. Without this step F1 in the held case would still
        // look freshly pressed and would fire.
        keyboard.NextFrame();
        for (const KeyEvent& e : c.thisFrame)
        {
            keyboard.Press(e.key, e.down);
        }
        // Evaluated on its own without the manager, so the build kind and debug mode play no part
        // here.
        ShortcutsKeysCombination combination;
        combination.Keys = c.keys;
        EXPECT_EQ(combination.IsTriggered(), c.fires) << c.name;
    }
}

// Sends simulated key presses through the built-in bindings and the running scene, so parsing, key
// matching and the resulting action are tested together.
class ShortcutsKeyboardTest : public ::testing::Test
{
  protected:
    ShortcutsKeyboardTest() : scene(store)
    {
        std::string error;
        // The bindings are installed before the first frame is run. An empty error text means the
        // built-in settings were parsed without complaint.
        TorvinSDKSlim::GameSettings::SetInstance(
            TorvinSDKSlim::ParseGameSettings(TorvinSDKSlim::BuiltInGameSettingsText(), error));
        EXPECT_EQ(error, "");
        scene.Config().Debug.m_DebugMode = true;
        scene.Frame();
        TakeLog();
    }
    // The settings instance is static and would otherwise stay in place for later tests.
    ~ShortcutsKeyboardTest() override { TorvinSDKSlim::GameSettings::SetInstance(nullptr); }

    // One frame in which i_Key goes down, then one in which it comes up again.
    void Tap(const char* i_Key)
    {
        // The order matters: begin the keyboard frame, change the key, then run the scene frame,
        // so that the scene sees the change as an edge.
        keyboard.NextFrame();
        keyboard.Press(i_Key);
        scene.Frame();
        // The release gets a frame of its own, which lets the next tap of the same key be a new
        // press.
        keyboard.NextFrame();
        keyboard.Press(i_Key, false);
        scene.Frame();
    }

    // Declared first, so keys are released before the scene is built and again after it is
    // destroyed.
    KeyboardFrame keyboard;
    engine::PreferenceStore store;
    FrameworkScene scene;
};

TEST_F(ShortcutsKeyboardTest, BuiltInBindingsDriveTheFlowInADevelopmentBuildAndNothingInARelease)
{
    engine::Application::SetDevelopmentBuild(false);
    Tap("F1");
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "a release build ignores the keys";

    engine::Application::SetDevelopmentBuild(true);
    // The game is still in Idle after the ignored key, so one press takes it through a whole level
    // to Finished and the stored level from 1 to 2.
    Tap("F1");
    EXPECT_EQ(scene.Game().GameState, eGameState::Finished) << "F1 completes the level";
    EXPECT_EQ(scene.Storage().CurrentLevel(), 2);
    Tap("F7");
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "F7 resets the game";

    // The checks after it assume the toggle starts off; with another starting value they would
    // read the wrong way round.
    ASSERT_FALSE(scene.Config().Debug.ShowGameLoopButtons());
    Tap("F8");
    EXPECT_TRUE(scene.Config().Debug.ShowGameLoopButtons()) << "F8 toggles the debug button row";
    keyboard.NextFrame();
    keyboard.Press("F8");
    for (int i = 0; i < 5; ++i)
    {
        scene.Frame();
        keyboard.NextFrame();
    }
    EXPECT_FALSE(scene.Config().Debug.ShowGameLoopButtons()) << "a held key toggles once, not every frame";
}

// Parses the same built-in text that the game uses and checks the help against the parsed
// bindings, so a changed key needs no change here.
TEST(ShortcutsHelpTest, HelpTextListsEveryBuiltInBindingWithItsAction)
{
    std::string error;
    const auto settings = TorvinSDKSlim::ParseGameSettings(TorvinSDKSlim::BuiltInGameSettingsText(), error);
    ASSERT_NE(settings, nullptr) << error;
    const std::string help = TorvinSDKSlim::DescribeShortcuts(settings->Shortcuts);
    std::size_t combinations = 0;
    for (const auto& group : settings->Shortcuts)
    {
        EXPECT_NE(help.find(group.GroupName + ":"), std::string::npos);
        for (const auto& combination : group.Shortcuts)
        {
            ++combinations;
            // The trailing space and the newline below pin down the layout: a key description is
            // followed by a gap and an action ends its line. The search covers the whole text, so
            // it does not check that a combination stands under its own group.
            EXPECT_NE(help.find(combination.Describe() + " "), std::string::npos) << combination.Action;
            EXPECT_NE(help.find(combination.Action + "\n"), std::string::npos);
        }
    }
    // The total is a literal, so adding or removing a built-in binding means changing this number
    // too.
    EXPECT_EQ(combinations, 10u) << "every action with an effect at run time has a key";
}
}  // namespace
