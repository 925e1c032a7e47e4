// The adapter under faulty SDK callbacks: duplicates, any order, late rewards, closes that never
// come, failures after the display, a game reset or an app pause in the middle of an ad. Whatever
// arrives: no double reward, no lost reward, no crash, and the game is never left paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "AdsFixture.h"
#include "ScriptedSdk.h"
#include "platform/core/Random.h"

namespace
{
using namespace adstest;
using TorvinSDKSlim::eRewardVideoCallResult;

class ScriptedScene
{
  public:
    ScriptedSdk sdk;

    explicit ScriptedScene(float i_CloseTimeout = 120.0f, float i_RewardedCloseTimeout = 5.0f,
                           float i_Grace = 1.0f)
        : m_Scene(Options(&sdk))
    {
        m_Scene.Frame();
        sdk.Initialized();
        EXPECT_TRUE(m_Scene.RunUntilInit());
        auto& video = *m_Scene.Ads().Object().GetComponentInChildren<TorvinSDKSlim::MAXRewardVideo>();
        video.CloseTimeoutSeconds = i_CloseTimeout;
        video.RewardedCloseTimeoutSeconds = i_RewardedCloseTimeout;
        video.RewardGraceSeconds = i_Grace;
        m_Scene.Ads().Object().GetComponentInChildren<TorvinSDKSlim::MAXInterstitial>()->CloseTimeoutSeconds =
            i_CloseTimeout;
        m_Scene.Game().GameState = TorvinSDKSlim::eGameState::Finished;
        m_Scene.TakeEvents();
    }

    AdsScene& Scene() { return m_Scene; }

    // Plays a script: D displayed, R reward, H hidden, F failed to display (500) of the rewarded
    // video; d, h, f the same for an interstitial; '.' one frame; '_' 1.5 s; Z a game reset;
    // P and p the app paused and resumed; W long enough for every timeout; S another rewarded
    // video asked for through OnRequest (a second tap on a video button).
    std::function<void()> OnRequest;
    void Play(std::string_view i_Script, float i_LongWait = 130.0f)
    {
        for (char step : i_Script)
        {
            switch (step)
            {
                case 'S':
                    if (OnRequest)
                    {
                        OnRequest();
                    }
                    break;
                case 'D':
                    sdk.RvDisplayed();
                    break;
                case 'R':
                    sdk.RvReward();
                    break;
                case 'H':
                    sdk.RvHidden();
                    break;
                case 'F':
                    sdk.RvFailed(500);
                    break;
                case 'd':
                    sdk.IsDisplayed();
                    break;
                case 'h':
                    sdk.IsHidden();
                    break;
                case 'f':
                    sdk.IsFailed(500);
                    break;
                case '.':
                    m_Scene.Frame();
                    break;
                case '_':
                    Wait(1.5f);
                    break;
                case 'Z':
                    m_Scene.Game().ResetGame();
                    m_Scene.Game().GameState = TorvinSDKSlim::eGameState::Finished;
                    break;
                case 'P':
                    m_Scene.Engine().NotifyPause(true);
                    break;
                case 'p':
                    m_Scene.Engine().NotifyPause(false);
                    break;
                case 'W':
                    Wait(i_LongWait);
                    break;
                default:
                    ADD_FAILURE() << "unknown step " << step;
            }
        }
        Wait(2.5f);
    }

  private:
    static AdsSceneOptions Options(engine::sdk::IMediationSdk* i_Sdk)
    {
        AdsSceneOptions options;
        options.sdk = i_Sdk;
        options.bannerEnabled = false;
        return options;
    }
    void Wait(float i_Seconds)
    {
        // Coarse frames: the waits are counted in real time, which each frame advances.
        for (float t = 0.0f; t < i_Seconds; t += 0.1f)
        {
            m_Scene.Engine().Frame(0.1f);
        }
    }

    AdsScene m_Scene;
};

TEST(AdapterFaultTest, RewardedVideosEndWithOneCloseThatCarriesTheRewardWhateverTheCallbacks)
{
    const struct
    {
        const char* name;
        const char* script;
        Strings events;
    } k_Cases[] = {
        {"in order", "D.R.H", {"rv.open", "rv.success", "rv.close+"}},
        {"reward just after the close", "D.H.R", {"rv.open", "rv.success", "rv.close+"}},
        {"reward long after the close", "D.H_R", {"rv.open", "rv.close-"}},
        {"every callback twice", "DD.RR.HH", {"rv.open", "rv.success", "rv.close+"}},
        {"hidden before displayed", "H.D", {"rv.close-"}},
        {"reward without close", "D.RW", {"rv.open", "rv.success", "rv.close+"}},
        {"no reward and no close", "DW", {"rv.open", "rv.close-"}},
        {"nothing at all", "W", {"rv.close-"}},
        {"failed after displayed", "D.F.H", {"rv.open", "rv.fail#500", "rv.close-"}},
        {"failed before displayed", "F.D.H", {"rv.fail#500", "rv.close-"}},
        {"game reset during the ad", "D.Z.R.H", {"rv.open", "rv.success", "rv.close+"}},
        {"app paused during the ad", "D.P_R.H.p", {"rv.open", "rv.success", "rv.close+"}},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedScene scripted;
        AdsScene& scene = scripted.Scene();
        int successes = 0;
        int fails = 0;
        ASSERT_EQ(
            scene.Ads().ShowRewardVideo([&] { ++successes; }, [&] { ++fails; }, "LevelFailedRevive_ReviveRV"),
            eRewardVideoCallResult::Success);
        EXPECT_EQ(scripted.sdk.commands.back(), "showRewarded LevelFailedRevive_ReviveRV");
        const std::size_t before = scripted.sdk.commands.size();
        scripted.Play(c.script);

        Strings events = scene.TakeEvents();
        for (std::string& e : events)
        {
            e = e.substr(0, e.find('@')) + (e.find('#') != std::string::npos ? e.substr(e.find('#')) : "");
        }
        EXPECT_EQ(events, c.events);
        const bool rewarded = c.events.size() >= 2 && c.events.back() == "rv.close+";
        EXPECT_EQ(successes, rewarded ? 1 : 0);
        EXPECT_EQ(fails, rewarded ? 0 : 1);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(TorvinSDKSlim::AdPlaybackPause::IsActive());
        // The next video is asked for.
        EXPECT_NE(std::find(scripted.sdk.commands.begin() + static_cast<std::ptrdiff_t>(before),
                            scripted.sdk.commands.end(), "loadRewarded"),
                  scripted.sdk.commands.end());
        EXPECT_EQ(scene.Storage().TotalVideosWatched(), rewarded ? 1 : 0);
    }
}

TEST(AdapterFaultTest, InterstitialsShowAndCloseOnceAndNeverLeaveTheGamePaused)
{
    const struct
    {
        const char* name;
        const char* script;
        Strings events;
    } k_Cases[] = {
        {"in order", "d.h", {"interstitial.open", "interstitial.shown", "interstitial.close"}},
        {"every callback twice", "dd.hh", {"interstitial.open", "interstitial.shown", "interstitial.close"}},
        {"hidden before displayed", "h.d", {"interstitial.open", "interstitial.close"}},
        {"failed after displayed",
         "d.f.h",
         {"interstitial.open", "interstitial.shown", "interstitial.fail#500"}},
        {"close never comes", "dW", {"interstitial.open", "interstitial.shown", "interstitial.close"}},
        {"game reset during the ad",
         "d.Z.h",
         {"interstitial.open", "interstitial.shown", "interstitial.close"}},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedScene scripted;
        AdsScene& scene = scripted.Scene();
        scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
        scripted.Play(c.script);
        Strings events = scene.TakeEvents();
        for (std::string& e : events)
        {
            e = e.substr(0, e.find('@')) + (e.find('#') != std::string::npos ? e.substr(e.find('#')) : "");
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(TorvinSDKSlim::AdPlaybackPause::IsActive());
        EXPECT_NE(std::find(scripted.sdk.commands.begin(), scripted.sdk.commands.end(), "loadInterstitial"),
                  scripted.sdk.commands.end());
    }
}

TEST(AdapterFaultTest, RequestsThatCannotBeServedAnswerAtOnceAndRaiseNothing)
{
    {
        SCOPED_TRACE("nothing loaded");
        ScriptedScene scripted;
        scripted.sdk.rewardedReady = false;
        scripted.sdk.interstitialReady = false;
        AdsScene& scene = scripted.Scene();
        EXPECT_EQ(scene.Ads().ShowRewardVideo({}, {}, "LevelCompleted_ClaimRV"),
                  eRewardVideoCallResult::RewardVideoIsNotAvailable);
        scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
        EXPECT_EQ(scripted.sdk.commands.back(), "loadInterstitial");  // turned into a load
        scripted.Play("W");
        EXPECT_TRUE(scene.TakeEvents().empty());
    }
    {
        SCOPED_TRACE("empty ad unit ids");
        AdsSceneOptions options;
        options.adUnitId = "";
        options.scenario.viewer = engine::sdk::eAdViewer::Watch;
        AdsScene scene(options);
        ASSERT_TRUE(scene.RunUntilInit());
        scene.RunSeconds(3.0f);
        EXPECT_FALSE(scene.Ads().IsRewardVideoLoaded());
        EXPECT_EQ(scene.Ads().ShowRewardVideo({}, {}, "LevelCompleted_ClaimRV"),
                  eRewardVideoCallResult::RewardVideoIsNotAvailable);
        EXPECT_EQ(scene.Network().Stats().loadsFilled, 0);
        bool logged = false;
        for (const std::string& line : scene.LogLines())
        {
            logged = logged || line.find("ad unit id \"\" is not set or malformed") != std::string::npos;
        }
        EXPECT_TRUE(logged);
        EXPECT_EQ(scene.Count("banner.failed@None#400"), 1);  // reported once, not retried
    }
}

TEST(AdapterFaultTest, ASecondRequestWhileAVideoIsOnScreenOrClosingIsAnsweredOnItsOwn)
{
    // A video skipped early (hidden without a reward), and the button tapped again while the
    // close is still on its way; then the same with the video still on screen, and with dummy
    // ads, which skip the availability check. The second caller must hear its own outcome.
    const struct
    {
        const char* name;
        const char* script;
        bool dummy;
    } k_Cases[] = {
        {"while closing", "D.H.S", false},
        {"while on screen", "D.S.H", false},
        {"dummy video on screen", "S", true},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedScene scripted;
        AdsScene& scene = scripted.Scene();
        scene.Config().AdsMediation.m_UseDummyAdsOnDevice = c.dummy;
        int firstFails = 0;
        int secondSuccesses = 0;
        int secondFails = 0;
        ASSERT_EQ(scene.Ads().ShowRewardVideo(
                      {}, [&] { ++firstFails; }, "LevelFailedRevive_ReviveRV"),
                  eRewardVideoCallResult::Success);
        eRewardVideoCallResult second = eRewardVideoCallResult::Success;
        scripted.OnRequest = [&]
        {
            second = scene.Ads().ShowRewardVideo([&] { ++secondSuccesses; }, [&] { ++secondFails; },
                                                 "LevelFailedRevive_ReviveRV");
        };
        scripted.Play(c.script);
        if (c.dummy)
        {
            scene.Adapter().RewardVideo()->SimulateFailedRewardVideoLoad();  // the dummy screen's fail button
            scripted.Play("");
        }
        EXPECT_EQ(firstFails, 1);
        // Refused at once, or taken and answered: never taken and left without an answer.
        EXPECT_EQ(secondSuccesses + secondFails, second == eRewardVideoCallResult::Success ? 1 : 0)
            << static_cast<int>(second);
        EXPECT_EQ(secondSuccesses, 0);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(TorvinSDKSlim::AdPlaybackPause::IsActive());
        scene.Config().AdsMediation.m_UseDummyAdsOnDevice = false;
    }
}

// Thousands of random orderings of the rewarded video's callbacks, with duplicates, delays,
// resets, app pauses and further requests while one runs. Every request that was taken ends with
// exactly one close, its caller hears exactly one outcome, a success comes at most once and only
// together with a rewarded close, and the game runs again afterwards.
TEST(AdapterFaultTest, RandomCallbackOrderingsKeepEveryRewardedVideoInvariant)
{
    ScriptedScene scripted(2.0f, 1.0f, 0.3f);
    AdsScene& scene = scripted.Scene();
    engine::Random random(20261225);
    constexpr const char k_Steps[] = "DRHF..._ZPpS";
    constexpr int k_Runs = 2000;
    int rewardedRuns = 0;
    int secondRequests = 0;
    struct Request
    {
        int successes = 0;
        int fails = 0;
        bool taken = false;
    };
    std::vector<Request> requests;
    requests.reserve(16);
    auto request = [&]
    {
        requests.emplace_back();
        const std::size_t index = requests.size() - 1;
        requests[index].taken =
            scene.Ads().ShowRewardVideo([&requests, index] { ++requests[index].successes; },
                                        [&requests, index] { ++requests[index].fails; },
                                        "LevelFailedRevive_ReviveRV") == eRewardVideoCallResult::Success;
    };
    scripted.OnRequest = [&]
    {
        ++secondRequests;
        request();
    };
    for (int run = 0; run < k_Runs; ++run)
    {
        std::string script;
        const int length = random.RangeInt(0, 9);
        for (int i = 0; i < length; ++i)
        {
            script += k_Steps[random.RangeInt(0, static_cast<int>(sizeof(k_Steps) - 1))];
        }
        script += 'p';  // the app is in front at the end
        requests.clear();
        request();
        ASSERT_TRUE(requests[0].taken) << script;
        scripted.Play(script, 3.0f);
        const Strings events = scene.TakeEvents();
        int closes = 0;
        int rewardedCloses = 0;
        int successEvents = 0;
        for (const std::string& e : events)
        {
            closes += e.rfind("rv.close", 0) == 0 ? 1 : 0;
            rewardedCloses += e.rfind("rv.close+", 0) == 0 ? 1 : 0;
            successEvents += e.rfind("rv.success", 0) == 0 ? 1 : 0;
        }
        int taken = 0;
        int successes = 0;
        for (const Request& r : requests)
        {
            taken += r.taken ? 1 : 0;
            successes += r.successes;
            ASSERT_EQ(r.successes + r.fails, r.taken ? 1 : 0) << script;
        }
        ASSERT_EQ(closes, taken) << script;
        ASSERT_EQ(successEvents, rewardedCloses) << script;
        ASSERT_EQ(successes, rewardedCloses) << script;
        ASSERT_EQ(events.back().rfind("rv.close", 0), 0u) << script;  // nothing after the last close
        ASSERT_EQ(engine::Time::TimeScale(), 1.0f) << script;
        ASSERT_FALSE(TorvinSDKSlim::AdPlaybackPause::IsActive()) << script;
        rewardedRuns += rewardedCloses;
    }
    EXPECT_EQ(scene.Storage().TotalVideosWatched(), rewardedRuns);
    // The orderings reach both outcomes often, and second requests in every phase.
    EXPECT_GT(rewardedRuns, k_Runs / 5);
    EXPECT_LT(rewardedRuns, k_Runs * 4 / 5);
    EXPECT_GT(secondRequests, k_Runs / 4);
}
}  // namespace
