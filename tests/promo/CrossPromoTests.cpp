// The cross-promotion window over whole game-flow steps: when it shows and hides on the first and
// on later launches, its slide, and what its play button opens and reports.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "framework/Utils.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/Tween.h"

using namespace frameworktest;
using namespace promotest;

namespace
{
// Drives one promotion window through real game steps. Launch stores the launch count, builds the
// window into the shared scene and remembers it in w. Win and LoseForGood then play whole levels
// that end in a level load, and the tests read the window's visibility, counters and log
// afterwards.
class CrossPromoTest : public ::testing::Test
{
  protected:
    CrossPromoTest() : scene(store) {}

    // A launch with the given count, the window built into it, and the first frame run.
    void Launch(int i_LaunchCount, bool i_ShowOnFirstLaunch = false)
    {
        // The count is stored before the window is built, because building ends by activating the
        // window, and what it does on waking depends on the launch count.
        scene.Storage().SetGameLaunchCount(i_LaunchCount);
        w = BuildPromoWindow(scene.Engine(), i_ShowOnFirstLaunch);
        scene.Frame();
        // Drops what the launch itself logged, so that a later TakeLog holds just what the test
        // caused.
        TakeLog();
    }
    // One won level from start to the next load. The load in ResetGame is where a due window
    // appears, so callers check visibility after this returns.
    void Win()
    {
        scene.Game().StartGame();
        EXPECT_FALSE(w.Visible()) << "a level start hides the window";
        scene.Game().LevelCompleted();
        scene.Game().ResetGame();
    }
    // One level lost with GameOver(true), the failure that counts towards the window's three,
    // followed by the level load that can bring the window back.
    void LoseForGood()
    {
        scene.Game().StartGame();
        scene.Game().GameOver(true);
        scene.Game().ResetGame();
    }
    // Game and line of six showings of a window built at the given launch count.
    std::vector<std::string> Picks(int i_LaunchCount)
    {
        Launch(i_LaunchCount);
        std::vector<std::string> picks;
        for (int showing = 0; showing < 6; ++showing)
        {
            // Closing first makes the following Show begin from a closed window, also in the first
            // round, where the launch may already have opened it.
            w.window->closeWindow();
            w.window->Show();
            picks.push_back(w.window->CurrentAd()->VideoClip.name + " / " + w.text->GetText());
        }
        // Leaves this window closed, since the next call builds another one in the same scene.
        w.window->closeWindow();
        return picks;
    }
    void Frames(float i_Seconds)
    {
        // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the
        // nearest frame, so a product just under a whole number does not lose one: 0.1 s gives 6
        // frames and 0.3 s gives 18.
        for (int i = 0; i < static_cast<int>(i_Seconds * 60.0f + 0.5f); ++i)
        {
            scene.Frame();
        }
    }

    // Declared before the scene because the scene is constructed from it. Members are built in
    // this order and destroyed in reverse, so the store outlives the scene.
    engine::PreferenceStore store;
    FrameworkScene scene;
    // Null pointers until Launch has run, then the parts of the window built last. A second Launch
    // replaces them.
    PromoWindow w;
};

TEST_F(CrossPromoTest, FirstLaunchStaysHiddenUntilThreeWinsOrThreeFinalFailures)
{
    Launch(1);
    EXPECT_FALSE(w.Visible());
    Win();
    Win();
    EXPECT_FALSE(w.Visible()) << "two wins are not enough";
    EXPECT_EQ(w.window->GameWonCounter(), 2);
    Win();
    EXPECT_TRUE(w.Visible()) << "the third win brings it at the level load";
    EXPECT_EQ(w.window->GameWonCounter(), 0) << "a showing resets the counters";

    w.close->Press();
    EXPECT_FALSE(w.Visible());
    // The showing after the third win has reset the counters, so two failures must not be enough
    // here; the third one is.
    LoseForGood();
    LoseForGood();
    EXPECT_FALSE(w.Visible());
    LoseForGood();
    EXPECT_TRUE(w.Visible()) << "three final failures bring it back";
}

TEST_F(CrossPromoTest, LaterLaunchesShowItAtEveryLevelLoadUntilThePlayerClosesIt)
{
    Launch(2);
    EXPECT_TRUE(w.Visible());
    Win();
    EXPECT_TRUE(w.Visible()) << "shown again at the next load, after being hidden by the start";
    // A load with no level start before it, so nothing has hidden the window in between.
    scene.Game().ResetGame();
    EXPECT_TRUE(w.Visible()) << "two loads in a row: shown at both";

    w.close->Press();
    // Closing by the button switches the window over to counting. The next load comes with no win
    // or failure and must leave it hidden.
    EXPECT_TRUE(w.window->StartCounters());
    scene.Game().ResetGame();
    EXPECT_FALSE(w.Visible()) << "closed: loads wait for the counters";
    // Wins and failures are mixed on purpose: two wins and one failure add up to three, so a
    // single shared counter would show the window here.
    Win();
    LoseForGood();
    Win();
    EXPECT_FALSE(w.Visible()) << "two wins and one loss: neither counter is full";
    Win();
    EXPECT_TRUE(w.Visible());
}

TEST_F(CrossPromoTest, ShowOnFirstLaunchShowsItAtOnce)
{
    // Same launch count as in the test where the window stays hidden, so the flag alone makes the
    // difference.
    Launch(1, true);
    EXPECT_TRUE(w.Visible());
}

TEST_F(CrossPromoTest, SlidesInFromTheMirroredRestPositionInRealTimeWithoutRestarting)
{
    // Stopped before the launch, so the whole slide runs while the game's time stands still.
    engine::Time::SetTimeScale(0.0f);
    Launch(2);
    // The slide is registered under the window object's instance id, which lets the test ask about
    // it and later kill it.
    const engine::TweenId id(w.window->Object().InstanceId());
    EXPECT_TRUE(engine::Tweens::IsTweening(id));
    // Launch has already run a frame, so the slide may have left its starting point. Just the sign
    // is checked, not -300 exactly.
    EXPECT_LT(w.parent->AnchoredPosition().x, 0.0f) << "starts on the mirrored side";
    Frames(0.1f);
    const float partway = w.parent->AnchoredPosition().x;
    EXPECT_GT(partway, -k_RestX) << "moves while the game's time stands still";
    // A restarted slide would put the panel back near -300, below the position noted in partway.
    w.window->Show();
    EXPECT_GE(w.parent->AnchoredPosition().x, partway) << "a show during the slide does not restart it";
    Frames(0.2f);
    EXPECT_FLOAT_EQ(w.parent->AnchoredPosition().x, k_RestX);
    EXPECT_FLOAT_EQ(w.parent->AnchoredPosition().y, 40.0f);

    // A slide cut short (a reset kills tweens) must not move where the next one ends.
    w.window->Show();
    Frames(0.1f);
    // Stops the panel wherever it is. If the next slide took its end from the panel's current
    // place, it would finish short of 300.
    engine::Tweens::Kill(id);
    w.window->Show();
    Frames(0.3f);
    EXPECT_FLOAT_EQ(w.parent->AnchoredPosition().x, k_RestX);
    // The time scale is shared by the whole process, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(CrossPromoTest, EachShowingPicksAGameAndALineAndPlayOpensThatGamesStorePage)
{
    engine::RecordingUrlOpener opener;
    engine::Application::SetUrlOpener(&opener);
    engine::Random::InitState(11);
    // Draws from a copy of the global generator. This tells what the next global draw will be
    // without using it up.
    const uint32_t nextGameDraw = engine::Random(engine::Random::Global()).NextUInt();
    Launch(2);
    std::set<std::string> picked;
    // With two games and even picks, 24 showings would miss one of them about once in eight
    // million runs.
    for (int showing = 0; showing < 24; ++showing)
    {
        w.window->closeWindow();
        w.window->Show();
        const TorvinSDKSlim::AdConfiguration* ad = w.window->CurrentAd();
        ASSERT_NE(ad, nullptr);
        picked.insert(ad->VideoClip.name);
        EXPECT_EQ(w.player->Clip(), ad->VideoClip) << "the picked game's clip goes to the player";
        EXPECT_TRUE(w.text->GetText() == "Smash it!" || w.text->GetText() == "Play now") << w.text->GetText();
        // Show has run many times on the same buttons by now, so handlers that were added instead
        // of replaced would raise this count.
        EXPECT_EQ(w.play->ClickListenerCount(), 1u) << "handlers are replaced, never piled up";
        EXPECT_EQ(w.videoButton->ClickListenerCount(), 1u);

        // Cleared along with the log before the press, so the checks below see the effect of this
        // one press.
        opener.Clear();
        TakeLog();
        (showing % 2 == 0 ? w.play : w.videoButton)->Press();
        if (ad->AndroidAppID.empty())
        {
            EXPECT_TRUE(opener.Opened().empty()) << "no store id: the play button does nothing";
            EXPECT_EQ(TakeLog(), Strings{});
        }
        else
        {
            EXPECT_EQ(opener.Opened(),
                      Strings{std::string(TorvinSDKSlim::Utils::k_StoreUrlPrefix) + "com.studio.other"});
            EXPECT_EQ(TakeLog(),
                      Strings{"analytics.LogEvent OpenCrossPromoUrlStore/com.studio.other/None/0"});
        }
    }
    EXPECT_EQ(picked, (std::set<std::string>{"silent", "other"})) << "every game can be picked";
    // The real draw, made after all the showings, matches the one foreseen from the copy only if
    // nothing else drew from the global generator.
    EXPECT_EQ(engine::Random::Global().NextUInt(), nextGameDraw)
        << "the window's picks leave the game's seeded sequence alone";
    // The opener is a local of this test, so the application has to let go of it before the test
    // returns.
    engine::Application::SetUrlOpener(nullptr);
}
TEST_F(CrossPromoTest, InLockstepThePicksAreAlikeWhateverTheLaunchCount)
{
    const std::vector<std::string> secondLaunch = Picks(2);
    // Two games and two lines give four pairs, so six showings have 4096 possible sequences, and
    // two launches that pick independently will rarely agree.
    EXPECT_NE(Picks(3), secondLaunch) << "each launch of the game picks anew";
    engine::Time::SetLockstep(true);
    // Picked anew for launch 2 instead of reusing secondLaunch, because that list was made outside
    // lockstep.
    const std::vector<std::string> captured = Picks(2);
    for (int launch : {3, 7})
    {
        EXPECT_EQ(Picks(launch), captured) << "a capture or a bot's run at launch " << launch;
    }
}
}  // namespace
