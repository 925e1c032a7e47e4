// The game manager's transitions and the order of storage, analytics, ads, events and screens.
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "platform/tween/Tween.h"

using namespace frameworktest;
using TorvinSDKSlim::eGameState;

namespace
{
// Starts each test after the level-loaded step of the first frame, with that step's entries
// already taken from the log. The expected lists in the tests therefore hold only what the test
// itself causes.
class GameManagerTest : public ::testing::Test
{
  protected:
    GameManagerTest() : scene(store)
    {
        scene.Frame();  // first frame: the level-loaded step
        TakeLog();
    }

    // Each test gets its own store, so levels and attempt counts begin afresh; it precedes the
    // scene, which is built from it.
    engine::PreferenceStore store;
    FrameworkScene scene;
};

// Does without the fixture, whose constructor would already have run the first frame that is
// examined here.
TEST(GameManagerLaunchTest, LaunchRestoresTheLevelAndTheFirstFrameRunsTheLevelLoadedStep)
{
    // The log is not owned by a scene, so entries left from earlier are dropped before the new
    // scene is made.
    TakeLog();
    engine::PreferenceStore freshStore;
    FrameworkScene fresh(freshStore);
    EXPECT_EQ(TakeLog(), Strings{}) << "creation reports nothing";
    EXPECT_EQ(fresh.Game().GameState, eGameState::Idle);
    EXPECT_EQ(fresh.Storage().CurrentLevel(), 1);
    EXPECT_EQ(fresh.Storage().GameLaunchCount(), 1);
    EXPECT_FALSE(engine::Log::IsEnabled()) << "the registry switches logging off";
    fresh.Frame();
    EXPECT_EQ(TakeLog(), (Strings{"ads.LevelLoaded", "analytics.LevelLoaded", "event.OnLevelLoaded"}));
    fresh.Frame();
    EXPECT_EQ(TakeLog(), Strings{}) << "the level-loaded step runs once";
}

TEST_F(GameManagerTest, CompletedLevelAdvancesAfterReportingAndResetLaysItOutAgain)
{
    scene.Game().StartGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Playing);
    EXPECT_EQ(TakeLog(), (Strings{"analytics.LevelStarted@1", "event.OnLevelStarted"}));

    scene.Game().LevelCompleted();
    EXPECT_EQ(scene.Game().GameState, eGameState::Finished);
    // The report still names level 1 although the stored level is 2 afterwards: reporting comes
    // before the advance. Swapping the two would credit the win to the wrong level.
    EXPECT_EQ(TakeLog(), (Strings{"analytics.LevelCompleted@1", "ads.LevelCompleted",
                                  "event.OnLevelCompleted", "open Screen_LevelCompleted"}));
    EXPECT_EQ(scene.Storage().CurrentLevel(), 2);
    EXPECT_EQ(scene.Storage().HighScoreLevel(), 2);
    EXPECT_EQ(scene.Storage().TotalGameWins(), 1);
    EXPECT_EQ(scene.Storage().GameWonSessionAttempts(), 1);
    EXPECT_FALSE(scene.Storage().IsFirstAttempt());

    // No frame is run after this call, so the level-loaded entries that follow show that the reset
    // performs that step itself rather than waiting for the next frame.
    scene.Game().ResetGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle);
    EXPECT_EQ(TakeLog(), (Strings{"event.OnGameReset", "ads.LevelLoaded", "analytics.LevelLoaded",
                                  "event.OnLevelLoaded"}));
}

// One limit and the number of failures that must lead to the revive screen before a further
// failure ends the level.
struct ContinueCase
{
    int maxContinues;
    int revivesOffered;
};

class ContinueLimitTest : public GameManagerTest, public ::testing::WithParamInterface<ContinueCase>
{
};

// With a limit of 2 the path is fail, continue #1, fail, continue #2, fail, game over. With a
// limit of 0 the loop is skipped and the first failure is final.
TEST_P(ContinueLimitTest, EachContinueIsOfferedUntilTheLimitThenTheLevelEnds)
{
    const ContinueCase c = GetParam();
    scene.Game().SetMaxContinueAmount(c.maxContinues);
    EXPECT_EQ(scene.Remote().MaxContinueAmount.Value(), c.maxContinues)
        << "the limit is the stored remote value";
    scene.Game().StartGame();
    TakeLog();
    for (int revive = 0; revive < c.revivesOffered; ++revive)
    {
        // The argument false lets the remaining continues decide the outcome; true, used further
        // down, forces the end of the level.
        scene.Game().GameOver(false);
        EXPECT_EQ(scene.Game().GameState, eGameState::GamePreOver);
        // A failure that can still be revived raises its event and opens the screen but reports
        // nothing to analytics or ads. Those reports wait until the level is really lost.
        EXPECT_EQ(TakeLog(), (Strings{"event.OnLevelFailed", "open Screen_LevelFailedwithRevive"}));
        scene.Game().LevelContinue();
        EXPECT_EQ(scene.Game().GameState, eGameState::Playing);
        // The number after # counts from 1, so the first pass, with revive at 0, expects #1.
        EXPECT_EQ(TakeLog(), (Strings{"analytics.LevelContinued#" + std::to_string(revive + 1),
                                      "event.OnLevelContinue"}));
        // The revive screen closes itself once the level goes on.
        TorvinSDKSlim::MenuManagerBase::Instance().CloseMenuScreen("Screen_LevelFailedwithRevive");
    }
    scene.Game().GameOver(false);
    EXPECT_EQ(scene.Game().GameState, eGameState::GameOver);
    EXPECT_EQ(TakeLog(), (Strings{"analytics.LevelFailed", "ads.LevelFailed", "event.OnLevelFailedNoContinue",
                                  "open Screen_LevelFailed"}));
    // Revived failures are not counted as attempts: with a limit of 2 there are three GameOver
    // calls but only one attempt.
    EXPECT_EQ(scene.Storage().CurrentLevelAttempts(), 1);
    EXPECT_EQ(scene.Storage().TotalAttempts(), 1);

    scene.Game().ResetGame();
    // The counter goes back to 0 on reset, so the replayed level has its full number of continues
    // again.
    EXPECT_EQ(scene.Game().CurrContinueAmount, 0);
    EXPECT_EQ(scene.Storage().CurrentLevel(), 1) << "a lost level is played again";
}

INSTANTIATE_TEST_SUITE_P(Limits, ContinueLimitTest,
                         ::testing::Values(ContinueCase{0, 0}, ContinueCase{1, 1}, ContinueCase{2, 2}));

// The menu setting, the log entries expected after the three common failure entries, and the final
// state.
struct DeclineCase
{
    bool openFailedScreen;
    Strings afterReport;
    eGameState state;
};

class DeclinedReviveTest : public GameManagerTest, public ::testing::WithParamInterface<DeclineCase>
{
};

TEST_P(DeclinedReviveTest, DecliningTheReviveRestartsOrShowsTheFailedScreen)
{
    const DeclineCase c = GetParam();
    scene.Config().Menus.OpenLevelFailedScreenAfterReviveScreen = c.openFailedScreen;
    scene.Game().StartGame();
    // No limit is set here, so this relies on the default allowing at least one continue. The
    // assertion below stops the test if the revive screen did not open, since declining would then
    // mean something else.
    scene.Game().GameOver(false);
    ASSERT_TRUE(TorvinSDKSlim::MenuManagerBase::Instance().IsScreenOpened("Screen_LevelFailedwithRevive"));
    TakeLog();
    scene.Game().GameOver(true);  // the player declined while the revive screen is open
    // The loss is reported the same way under both settings; only what comes after it differs, so
    // that part is appended from the case.
    Strings expected{"analytics.LevelFailed", "ads.LevelFailed", "event.OnLevelFailedNoContinue"};
    expected.insert(expected.end(), c.afterReport.begin(), c.afterReport.end());
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(scene.Game().GameState, c.state);
}

// With the setting off, declining goes straight through a full reset to Idle. With it on, the
// failed screen opens and the state stays at GameOver until something resets it.
INSTANTIATE_TEST_SUITE_P(Setting, DeclinedReviveTest,
                         ::testing::Values(DeclineCase{false,
                                                       {"event.OnGameReset", "ads.LevelLoaded",
                                                        "analytics.LevelLoaded", "event.OnLevelLoaded"},
                                                       eGameState::Idle},
                                           DeclineCase{
                                               true, {"open Screen_LevelFailed"}, eGameState::GameOver}));

TEST_F(GameManagerTest, ForcedGameOverEndsTheLevelEvenWithContinuesLeft)
{
    scene.Game().SetMaxContinueAmount(3);
    scene.Game().StartGame();
    TakeLog();
    // Forced while playing with 3 continues unused: the revive state and its screen are skipped,
    // and the loss is reported like any final one.
    scene.Game().GameOver(true);
    EXPECT_EQ(scene.Game().GameState, eGameState::GameOver);
    EXPECT_EQ(TakeLog(), (Strings{"analytics.LevelFailed", "ads.LevelFailed", "event.OnLevelFailedNoContinue",
                                  "open Screen_LevelFailed"}));
}

TEST_F(GameManagerTest, PauseChangesOnlyAPlayingStateButAlwaysRaisesItsEvent)
{
    scene.Game().PauseGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle);
    scene.Game().UnPauseGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle);
    scene.Game().StartGame();
    scene.Game().PauseGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Paused);
    scene.Game().UnPauseGame();
    EXPECT_EQ(scene.Game().GameState, eGameState::Playing);
    // The first two entries come from the calls made in Idle, which raised their events without
    // changing the state. A listener therefore can't take a pause event as proof that a level was
    // running.
    EXPECT_EQ(TakeLog(), (Strings{"event.OnGamePause", "event.OnGameUnPause", "analytics.LevelStarted@1",
                                  "event.OnLevelStarted", "event.OnGamePause", "event.OnGameUnPause"}));
}

TEST_F(GameManagerTest, ResetKillsEveryTweenButTheExcludedIdsAndRestoresTheTimeScale)
{
    using Ids = TorvinSDKSlim::DOTweenIDs;
    // The tweens hold this variable by reference, and all five share it; the test looks only at
    // which ids survive.
    float value = 0.0f;
    // Starts a ten-second tween under the given id. No frame is run before the checks, so none can
    // end by itself and a missing one was killed by the reset.
    auto start = [&](int i_Id)
    { engine::Tweens::To([&] { return value; }, [&](float i_V) { value = i_V; }, 1.0f, 10.0f).SetId(i_Id); };
    for (int id : {Ids::NoKillOnReset, Ids::RateUsRays, Ids::Default, Ids::Example, 7})
    {
        start(id);
    }
    // Set to 0 first, so that reading 1 afterwards proves the reset restored it.
    engine::Time::SetTimeScale(0.0f);
    scene.Game().ResetGame();
    EXPECT_TRUE(engine::Tweens::IsTweening(Ids::NoKillOnReset));
    EXPECT_TRUE(engine::Tweens::IsTweening(Ids::RateUsRays));
    EXPECT_TRUE(engine::Tweens::IsTweening(Ids::Example)) << "the game's own ids are excluded too";
    EXPECT_FALSE(engine::Tweens::IsTweening(Ids::Default));
    EXPECT_FALSE(engine::Tweens::IsTweening(7));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, LevelResetRaisesItsOwnEventInsteadOfTheGameReset)
{
    scene.Game().StartGame();
    TakeLog();
    // Only the first entry differs from a game reset; the same level-loaded step follows and the
    // state returns to Idle as well.
    scene.Game().ResetLevel();
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle);
    EXPECT_EQ(TakeLog(), (Strings{"event.OnLevelReset", "ads.LevelLoaded", "analytics.LevelLoaded",
                                  "event.OnLevelLoaded"}));
}

// Tries release build with debug mode, then development build without it, then both. The first two
// must leave the game in Idle, so neither condition is enough alone.
TEST_F(GameManagerTest, ShortcutsDriveTheFlowOnlyInADevelopmentBuildWithDebugMode)
{
    auto& shortcuts = TorvinSDKSlim::ShortcutsManager::Instance();
    scene.Config().Debug.m_DebugMode = true;
    engine::Application::SetDevelopmentBuild(false);
    shortcuts.TriggerShortcut("Level Complete");
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "a release build ignores every action";

    engine::Application::SetDevelopmentBuild(true);
    scene.Config().Debug.m_DebugMode = false;
    shortcuts.TriggerShortcut("Level Complete");
    EXPECT_EQ(scene.Game().GameState, eGameState::Idle) << "debug mode off ignores every action";

    scene.Config().Debug.m_DebugMode = true;
    TakeLog();
    shortcuts.TriggerShortcut("Level Complete");
    EXPECT_EQ(scene.Game().GameState, eGameState::Finished);
    EXPECT_EQ(scene.Storage().CurrentLevel(), 2);
    // Kept in a variable because taking the log empties it. It is checked for entries before
    // front(), which is undefined on an empty container.
    const Strings log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "event.OnGameReset") << "not playing: the game is reset and started first";

    // The first call goes from level 2 to 1, and the second has nowhere lower to go and stays at
    // 1.
    shortcuts.TriggerShortcut("Previous Level");
    EXPECT_EQ(scene.Storage().CurrentLevel(), 1);
    shortcuts.TriggerShortcut("Previous Level");
    EXPECT_EQ(scene.Storage().CurrentLevel(), 1) << "never below the start level";
    EXPECT_EQ(scene.Storage().HighScoreLevel(), 2) << "going back never lowers the high-score level";
    EXPECT_TRUE(TorvinSDKSlim::AdsManagerBase::Instance().IsShortcutKeyPressed());

    // A limit of 0 would make an ordinary failure final, as the continue tests show. The action
    // has to raise the stored limit to 1 to reach the revive state, and that change remains
    // afterwards.
    scene.Remote().MaxContinueAmount.SetValue(0);
    shortcuts.TriggerShortcut("Level Failed With Revive");
    EXPECT_EQ(scene.Game().GameState, eGameState::GamePreOver);
    EXPECT_EQ(scene.Remote().MaxContinueAmount.Value(), 1) << "a revive is made possible and stored";
}
}  // namespace
