// Interstitial pacing played out: many levels through the game manager on the simulated network,
// and the levels after which an interstitial came, compared with the pacing rules.
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace
{
using namespace adstest;
using Levels = std::vector<int>;

constexpr float k_PlaySeconds = 4.0f;  // each level is 4 s of play and 0.5 s of result screen

struct Remote
{
    int completeCounter = 0;
    int failedCounter = 0;
    int minLevel = 0;
    int interstitialCoolDown = 0;
    int rewardVideoCoolDown = 0;
};

class PacingScene
{
  public:
    explicit PacingScene(const Remote& i_Remote, engine::sdk::AdScenario i_Scenario = FastScenario())
        : m_Scene(MakeOptions(std::move(i_Scenario)))
    {
        auto& values = m_Scene.Remote();
        values.InterstitialLevelCompleteCounter.SetValue(i_Remote.completeCounter);
        values.InterstitialLevelFailedCounter.SetValue(i_Remote.failedCounter);
        values.InterstitialMinLevel.SetValue(i_Remote.minLevel);
        values.InterstitialCoolDown.SetValue(i_Remote.interstitialCoolDown);
        values.RewardVideoCoolDown.SetValue(i_Remote.rewardVideoCoolDown);
        // The manager primed the cool-down at its creation, before these values were set.
        m_Scene.Storage().InterstitialCoolDownCounter = i_Remote.interstitialCoolDown;
        m_Scene.RunUntilInit();
    }

    // Plays one level per letter: W won, L lost for good, R won with the tripled reward watched.
    // Returns the 1-based numbers of the levels after which an interstitial was displayed.
    Levels Play(std::string_view i_Outcomes)
    {
        Levels shownAfter;
        int played = 0;
        for (char outcome : i_Outcomes)
        {
            ++played;
            m_Scene.Game().StartGame();
            m_Scene.RunSeconds(k_PlaySeconds);
            if (outcome == 'L')
            {
                m_Scene.Game().GameOver(true);
            }
            else
            {
                m_Scene.Game().LevelCompleted();
            }
            if (outcome == 'R')
            {
                EXPECT_EQ(m_Scene.Ads().ShowRewardVideo({}, {}, "LevelCompleted_ClaimRV"),
                          TorvinSDKSlim::eRewardVideoCallResult::Success)
                    << "level " << played;
                EXPECT_TRUE(
                    m_Scene.RunUntil([&] { return m_Scene.Count("rv.close+@LevelCompleted_ClaimRV") > 0; }));
            }
            m_Scene.RunSeconds(0.5f);
            m_Scene.TakeEvents();
            m_Scene.Game().ResetGame();
            // An interstitial shows within a frame or two; give it time to close.
            m_Scene.RunSeconds(0.2f);
            if (m_Scene.Count("interstitial.shown@None") > 0)
            {
                shownAfter.push_back(played);
                EXPECT_TRUE(m_Scene.RunUntil([&] { return m_Scene.Count("interstitial.close@None") > 0; }));
            }
            EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "level " << played;
        }
        return shownAfter;
    }

    AdsScene& Scene() { return m_Scene; }

  private:
    static AdsSceneOptions MakeOptions(engine::sdk::AdScenario i_Scenario)
    {
        AdsSceneOptions options;
        options.bannerEnabled = false;
        i_Scenario.viewer = engine::sdk::eAdViewer::Watch;
        options.scenario = std::move(i_Scenario);
        return options;
    }

    AdsScene m_Scene;
};

TEST(PacingScenarioTest, CounterModeCountsWonAndLostLevelsApart)
{
    {
        SCOPED_TRACE("every third won level");
        PacingScene pacing({.completeCounter = 3});
        EXPECT_EQ(pacing.Play("WWWWWWWWW"), (Levels{3, 6, 9}));
    }
    {
        SCOPED_TRACE("every second lost level; won levels do not count");
        PacingScene pacing({.failedCounter = 2});
        EXPECT_EQ(pacing.Play("LWLLWLL"), (Levels{3, 6}));
    }
    {
        SCOPED_TRACE("both counters run side by side");
        PacingScene pacing({.completeCounter = 2, .failedCounter = 3});
        EXPECT_EQ(pacing.Play("WLWLLW"), (Levels{3, 5}));
    }
    {
        SCOPED_TRACE("both counters 0 and no cool-down: never");
        PacingScene pacing({});
        EXPECT_EQ(pacing.Play("WWLLWW"), (Levels{}));
    }
}

TEST(PacingScenarioTest, TheMinimumLevelHoldsTheCountersBackUntilItIsReached)
{
    // Storage levels start at 1; after a win the decision sees the level just won. Levels below
    // the minimum neither show nor count.
    PacingScene pacing({.completeCounter = 2, .minLevel = 3});
    EXPECT_EQ(pacing.Play("WWWWWW"), (Levels{4, 6}));
}

TEST(PacingScenarioTest, ADueInterstitialThatIsNotLoadedStaysPendingAndComesAtTheNextDecision)
{
    // Loads take 12 s: the first (asked for 1 s after start-up) is not ready at the second level
    // load (~9 s), where the interstitial falls due and becomes pending with its counter at 0. It
    // is ready at the third (~13.5 s), where the pending one is shown without moving the counter.
    // At the fourth the counter goes 0 -> -1 and takes the remote 2 again; the fifth counts 1 and
    // the sixth 0, by when the reload asked for at the close has arrived.
    engine::sdk::AdScenario slow = FastScenario();
    slow.loadLatency = {12.0f, 12.0f};
    PacingScene pacing({.completeCounter = 2}, slow);
    EXPECT_EQ(pacing.Play("WWWWWWW"), (Levels{3, 6}));
}

TEST(PacingScenarioTest, TimeBasedModeWaitsForTheCoolDownAndARewardedVideoRestartsIt)
{
    {
        SCOPED_TRACE("a 10 s cool-down at 4.5 s per level");
        PacingScene pacing({.interstitialCoolDown = 10});
        EXPECT_EQ(pacing.Play("WWWWWWWWW"), (Levels{3, 6, 9}));
    }
    {
        SCOPED_TRACE("a watched video skips the next load and restarts the count at 20 s");
        PacingScene pacing({.interstitialCoolDown = 5, .rewardVideoCoolDown = 20});
        EXPECT_EQ(pacing.Play("WWRWWWWWW"), (Levels{2, 8}));
    }
    {
        SCOPED_TRACE("only the rewarded cool-down set: every load but those within 20 s of a video");
        PacingScene pacing({.rewardVideoCoolDown = 20});
        EXPECT_EQ(pacing.Play("WWRWWWWW"), (Levels{1, 2, 8}));
    }
}

TEST(PacingScenarioTest, CounterModeWithARewardedVideoSkipsOnlyTheNextDecision)
{
    PacingScene pacing({.completeCounter = 1});
    EXPECT_EQ(pacing.Play("WRWW"), (Levels{1, 3, 4}));
    EXPECT_EQ(pacing.Scene().Storage().TotalInterstitialsWatched(), 3);
    EXPECT_EQ(pacing.Scene().Storage().TotalVideosWatched(), 1);
}
}  // namespace
