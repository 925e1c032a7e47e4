// The ads manager on the simulated network: start-up, the gates and result codes of each command,
// availability reports, the session-start interstitial, and the refusal of a bad SDK key.
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace
{
using namespace adstest;
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::eRewardVideoCallResult;

// A match anywhere in a line is enough, so callers need not know what surrounds the text. The same
// looseness makes a negative check strict: the part must be absent from every line.
bool Contains(const Strings& i_Lines, const std::string& i_Part)
{
    for (const std::string& line : i_Lines)
    {
        if (line.find(i_Part) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

TEST(AdsManagerTest, StartsTheAdapterShowsTheBannerAndLoadsEveryFormatAfterTheRemoteConfigurationTimesOut)
{
    AdsScene scene;
    EXPECT_FALSE(scene.Ads().WasInitMediationCalled());
    scene.Frame();  // the timeout of 0 s runs on the next frame
    EXPECT_TRUE(scene.Ads().WasInitMediationCalled());
    ASSERT_TRUE(scene.RunUntilInit());
    EXPECT_TRUE(scene.Network().HasUserConsent());

    scene.RunSeconds(1.5f);  // BannerDelayStart, then the loads
    EXPECT_EQ(scene.TakeEvents(), (Strings{"banner.shown@None"}));
    EXPECT_TRUE(scene.Network().Banner().visible);
    // Listeners see the placement "None", while the network is given its own name for this banner,
    // so the two are checked separately.
    EXPECT_EQ(scene.Network().BannerPlacement(), "banner_ios");
    EXPECT_TRUE(scene.Ads().IsInterstitialLoaded());
    EXPECT_TRUE(scene.Ads().IsRewardVideoLoaded());
}

TEST(AdsManagerTest, ARemoteConfigurationUpdateStartsTheAdapterBeforeTheTimeoutAndOnlyOnce)
{
    AdsSceneOptions options;
    // Sixty seconds is far beyond the time this test runs before the updates, so the start below
    // has to come from them and not from the timeout.
    options.remoteConfigTimeoutSeconds = 60;
    AdsScene scene(options);
    scene.RunSeconds(1.0f);
    EXPECT_FALSE(scene.Ads().WasInitMediationCalled());
    TorvinSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(false);
    TorvinSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
    // This stops on the frame that reports the initialisation, so the count below is read before
    // the later loads of the other formats can add to it.
    EXPECT_TRUE(scene.RunUntilInit());
    EXPECT_EQ(scene.Network().Stats().loadsRequested, 1);  // one rewarded video, not two
}

TEST(AdsManagerTest, AdsSwitchedOffWhenTheAdapterWouldStartWaitForALaterUpdateWithAdsOn)
{
    AdsSceneOptions options;
    options.adsEnabled = false;
    AdsScene scene(options);
    // The timeout of 0 s has long run out by now, so this shows that a timeout with ads off does
    // not start the adapter.
    scene.RunSeconds(2.0f);
    EXPECT_FALSE(scene.Ads().WasInitMediationCalled());
    EXPECT_EQ(scene.Ads().ShowRewardVideo({}, {}, "Debug"),
              eRewardVideoCallResult::AdsMediationNotInitialized);

    // The switch is changed before the update is raised, so the manager already finds ads on when
    // it handles the update.
    scene.Remote().IsAdsEnabled.SetValue(true);
    TorvinSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Raise(true);
    EXPECT_TRUE(scene.RunUntilInit());
}

TEST(AdsManagerTest, AMalformedSdkKeyIsLoggedWithoutTheKeyAndAdsStayOff)
{
    AdsSceneOptions options;
    options.sdkKey = "[Please Set]";
    AdsScene scene(options);
    // Five seconds is many times the 0.1 s start-up latency, so a missing initialisation here is a
    // refusal and not a delay.
    scene.RunSeconds(5.0f);
    EXPECT_FALSE(scene.Ads().IsInit());
    EXPECT_TRUE(Contains(scene.LogLines(),
                         "SimulatedMediationNetwork : InitializeSdk() the SDK key is missing or malformed"));
    EXPECT_FALSE(Contains(scene.LogLines(), "[Please Set]"));
    EXPECT_EQ(scene.Ads().ShowRewardVideo({}, {}, "Debug"),
              eRewardVideoCallResult::AdsMediationNotInitialized);
    // This call returns no result to compare, so the empty event log below is the evidence that it
    // did nothing. Failure events would show up there too.
    scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
    scene.RunSeconds(1.0f);
    EXPECT_TRUE(scene.TakeEvents().empty());
}

// Every path of a rewarded-video request: its result code, its log line and what reaches the
// listeners.
TEST(AdsManagerTest, RewardedVideoRequestsAnswerWithTheirResultOnEveryPath)
{
    // One row is one request in a fresh scene. A null logLine skips the log check, and events is
    // the complete expected log after the request, in order.
    struct Case
    {
        const char* name;
        std::function<void(AdsScene&)> setUp;
        eRewardVideoCallResult result;
        const char* logLine;
        Strings events;
    };
    const Case k_Cases[] = {
        {"not initialised yet",
         [](AdsScene&) {},
         eRewardVideoCallResult::AdsMediationNotInitialized,
         nullptr,
         {}},
        {"ads switched off after start",
         [](AdsScene& s)
         {
             // Initialisation comes first because an uninitialised adapter answers with the code
             // of the first row, which would hide the gate under test.
             s.RunUntilInit();
             s.Remote().IsAdsEnabled.SetValue(false);
         },
         eRewardVideoCallResult::AdsMediationIsDisabledByRemoteSettings,
         "AdsManager : ShowRewardVideo() Ads Mediation is disabled by RemoteSettings",
         {}},
        {"rewarded videos switched off",
         [](AdsScene& s)
         {
             s.RunUntilInit();
             s.Remote().IsRewardVideosEnabled.SetValue(false);
         },
         eRewardVideoCallResult::RewardVideoIsDisabledByRemoteSettings,
         "AdsManager : ShowRewardVideo() RewardVideo is disabled by RemoteSettings",
         {}},
        {"nothing loaded",
         [](AdsScene& s) { s.RunUntilInit(); },
         eRewardVideoCallResult::RewardVideoIsNotAvailable,
         nullptr,
         {}},
        {"loaded and watched",
         [](AdsScene& s)
         {
             s.RunUntilInit();
             // The wait makes the difference to the row above, which asks right after
             // initialisation and gets no fill.
             s.RunUntil([&] { return s.Ads().IsRewardVideoLoaded(); });
         },
         eRewardVideoCallResult::Success,
         nullptr,
         {"rv.open@LevelCompleted_ClaimRV", "rv.success@LevelCompleted_ClaimRV",
          "rv.close+@LevelCompleted_ClaimRV"}},
        {"dummy ads with nothing loaded",
         [](AdsScene& s)
         {
             s.RunUntilInit();
             // The dummy ad opens without a loaded video and nobody closes it, so this row ends
             // with the open event alone and no reward.
             s.Config().AdsMediation.SetForceUseDummyAdsOnDevice(true);
         },
         eRewardVideoCallResult::Success,
         nullptr,
         {"rv.open@LevelCompleted_ClaimRV"}},
    };
    for (const Case& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        AdsSceneOptions options;
        options.bannerEnabled = false;
        // The rows without a fill are picked by their names, so renaming one here or in the table
        // means changing both.
        if (std::string(c.name) == "nothing loaded" || std::string(c.name) == "dummy ads with nothing loaded")
        {
            options.scenario.fillRate = 0.0f;
        }
        // With this viewer the loaded video runs to its end and closes without a call to
        // PressClose().
        options.scenario.viewer = engine::sdk::eAdViewer::Watch;
        AdsScene scene(options);
        c.setUp(scene);
        // Drops whatever the set-up logged, so the comparison below covers the request only.
        scene.TakeEvents();
        int successes = 0;
        int fails = 0;
        EXPECT_EQ(
            scene.Ads().ShowRewardVideo([&] { ++successes; }, [&] { ++fails; }, "LevelCompleted_ClaimRV"),
            c.result);
        scene.RunSeconds(3.0f);
        EXPECT_EQ(scene.Events(), c.events);
        // A Success result only means that the request was accepted. The watched row logs three
        // events and expects one reward; the dummy row also returns Success but logs one event, so
        // it expects none.
        EXPECT_EQ(successes, c.result == eRewardVideoCallResult::Success && c.events.size() == 3 ? 1 : 0);
        EXPECT_EQ(fails, 0);
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE(Contains(scene.LogLines(), c.logLine));
        }
        // The last row turned the dummy ads on; they are turned off again so that the setting does
        // not reach later tests.
        scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(false);
    }
}

TEST(AdsManagerTest, AWatchedVideoPausesTheGameCountsAndRestartsTheCoolDownAtTheRewardedValue)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    AdsScene scene(options);
    // A value the test can recognise: the interstitial counter must read exactly 45 after the
    // close.
    scene.Remote().RewardVideoCoolDown.SetValue(45);
    ASSERT_TRUE(scene.RunUntilInit());
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Ads().IsRewardVideoLoaded(); }));
    scene.Game().GameState = eGameState::Finished;

    ASSERT_EQ(scene.Ads().ShowRewardVideo({}, {}, "LevelCompleted_ClaimRV"), eRewardVideoCallResult::Success);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Network().Fullscreen().visible; }));
    // The network shows the ad first; one more frame gives the game's side time to apply the
    // pause.
    scene.Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(TorvinSDKSlim::AdPlaybackPause::IsActive());
    EXPECT_EQ(scene.Network().Creatives().TitleText()->GetText(), "test ad");
    // The close is pressed only after completion, because the test expects the rewarded close,
    // "rv.close+".
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Network().Fullscreen().completed; }));
    EXPECT_TRUE(scene.Network().PressClose());
    // The wait returns on the frame that logs the close, without running another one, so the
    // counter below is read before the cool-down can count down from 45.
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Count("rv.close+@LevelCompleted_ClaimRV") == 1; }));

    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(TorvinSDKSlim::AdPlaybackPause::IsActive());
    EXPECT_EQ(scene.Storage().TotalVideosWatched(), 1);
    EXPECT_EQ(scene.Storage().InterstitialCoolDownCounter, 45);
    EXPECT_TRUE(scene.Ads().IsRewardVideoShownOnThisLevel());
    // The next video is loading already.
    EXPECT_TRUE(scene.RunUntil([&] { return scene.Ads().IsRewardVideoLoaded(); }));
}

TEST(AdsManagerTest, AvailabilityIsReportedAtTheTwoSecondCheckOnlyWhenItChanges)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    // This viewer leaves the video early, which is why the closes below are counted as
    // "rv.close-".
    options.scenario.viewer = engine::sdk::eAdViewer::Skip;
    AdsScene scene(options);
    std::vector<bool> reports;
    const engine::EventToken token = engine::EventToken::Make();
    TorvinSDKSlim::AdsManagerBase::OnRewardVideoAvailabilityChange.Subscribe(
        token, [&](bool v) { reports.push_back(v); });
    scene.RunSeconds(6.0f);
    // Six seconds span several of the two-second checks, yet there is one report: the first sight
    // of a loaded video is a change, and the checks after it find the same state.
    EXPECT_EQ(reports, (std::vector<bool>{true}));

    // While a video shows it is not available; a report comes only at a check that sees a change.
    for (int i = 0; i < 5; ++i)
    {
        scene.Ads().ShowRewardVideo({}, {}, "Debug");
        // Steps of 1.3 s do not divide evenly into the two-second check, so the checks fall at
        // different points of the show and reload cycle.
        scene.RunSeconds(1.3f);
    }
    scene.RunSeconds(4.0f);
    // Five closes for five requests show that each step was long enough to skip the video and load
    // the next one.
    EXPECT_EQ(scene.Count("rv.close-@Debug"), 5);
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back());
    for (std::size_t i = 1; i < reports.size(); ++i)
    {
        // Neighbouring reports must differ: true, false, true passes, while true, true would mean
        // a report without a change.
        EXPECT_NE(reports[i], reports[i - 1]);
    }
    TorvinSDKSlim::AdsManagerBase::OnRewardVideoAvailabilityChange.Unsubscribe(token);
}

TEST(AdsManagerTest, TheSessionStartInterstitialShowsOnceWhenTheFirstOneHasLoaded)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    options.scenario.viewer = engine::sdk::eAdViewer::Watch;
    AdsScene scene(options);
    // Set before the first frame, so the choice is in place when the first interstitial finishes
    // loading.
    scene.Remote().InterstitalSessionStartEnabled.SetValue(true);
    // Long enough for the start, the whole ad and the reload after its close, so a second showing
    // would have had time to appear in the counts.
    scene.RunSeconds(10.0f);
    EXPECT_EQ(scene.Count("interstitial.shown@None"), 1);
    EXPECT_EQ(scene.Count("interstitial.close@None"), 1);
    EXPECT_EQ(scene.Storage().TotalInterstitialsWatched(), 1);
    // The close reloads; the second load does not show a second session-start interstitial.
    EXPECT_TRUE(scene.Ads().IsInterstitialLoaded());
}

TEST(AdsManagerTest, AnInterstitialIsNeverShownWhileALevelIsInPlay)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    options.scenario.viewer = engine::sdk::eAdViewer::Watch;
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());
    // The ad is loaded before the level starts, so an empty result below cannot be put down to a
    // missing ad.
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Ads().IsInterstitialLoaded(); }));
    scene.Game().StartGame();
    scene.Ads().ShowInterstitialNormal_Debug();
    scene.Ads().InvokeInterstitialShown();
    scene.RunSeconds(3.0f);
    // The open event is counted here since it is the first sign of an interstitial; not even that
    // may appear.
    EXPECT_EQ(scene.Count("interstitial.open@None"), 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    scene.Game().LevelCompleted();
    // The same call that was refused during play now shows the ad, so the level state was what
    // held it back.
    scene.Ads().InvokeInterstitialShown();
    scene.RunSeconds(3.0f);
    EXPECT_EQ(scene.Count("interstitial.shown@None"), 1);
}

TEST(AdsManagerTest, BannerCommandsFollowTheGatesAndDestroyReportsDestroyedThenHidden)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());
    // Lets the delayed banner of the start-up pass as well, so that it cannot mix with the
    // commands below.
    scene.RunSeconds(1.5f);
    scene.Ads().ShowBanner("None");
    EXPECT_TRUE(scene.TakeEvents().empty());  // banners switched off remotely

    scene.Remote().IsBannerEnabled.SetValue(true);
    // Collects the callbacks of this one call, apart from the global events that the fixture logs.
    Strings own;
    scene.Ads().ShowBanner([&](const std::string& p) { own.push_back("shown " + p); }, "Menu",
                           [&](const std::string& p) { own.push_back("hidden " + p); }, {},
                           [&](const std::string& p) { own.push_back("destroyed " + p); });
    scene.RunSeconds(1.0f);
    EXPECT_EQ(scene.Network().BannerPlacement(), "Menu");
    scene.Ads().DestroyBanner();
    // Read straight after DestroyBanner() with no frame in between, so both callbacks must run
    // inside that call, destroyed first.
    EXPECT_EQ(own, (Strings{"shown Menu", "destroyed Menu", "hidden Menu"}));
    // The fixture listens to no destroyed event on the global holder, so the log holds only the
    // shown and hidden entries.
    EXPECT_EQ(scene.TakeEvents(), (Strings{"banner.shown@Menu", "banner.hidden@Menu"}));
    // The listeners are told at once, but the network's own banner state is checked one frame
    // later.
    scene.Frame();
    EXPECT_FALSE(scene.Network().Banner().visible);
}
}  // namespace

namespace
{
// Stands in for the consent menu and only counts how often it is opened. It is a component so that
// the scene can own it, and a menu screen so that the menu manager can open it.
class ConsentScreen : public engine::Component, public TorvinSDKSlim::MenuManagerV1::IMenuScreen
{
  public:
    int opened = 0;
    void Open() override { ++opened; }
    void Close() override {}
    void Reset() override {}
};

TEST(AdsManagerTest, TheAdapterOpensTheConsentScreenWhenItIsRequiredNotGivenAndTheDialogApplies)
{
    const struct
    {
        const char* name;
        bool required;
        bool given;
        // The rows use 1 for a user to whom the consent dialog applies and 2 for one to whom it
        // does not.
        int dialogState;
        int opened;
    } k_Cases[] = {
        {"required, not given, applies", true, false, 1, 1},
        {"already given", true, true, 1, 0},
        {"dialog does not apply", true, false, 2, 0},
        {"not required", false, false, 1, 0},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        AdsSceneOptions options;
        options.scenario.consentDialogState = c.dialogState;
        AdsScene scene(options);
        // Requirement, stored consent and screen are all prepared before the first frame, because
        // the adapter starts during the frames that follow.
        scene.Config().Menus.GDPR.IsGDPRRequired = c.required;
        scene.Storage().SetIsGDPRConsentGiven(c.given);
        ConsentScreen& screen = scene.Engine().CreateObject("Screen_GDPR").AddComponent<ConsentScreen>();
        // The screen is registered under the name by which the adapter's request is expected to
        // find it; otherwise the count would stay at 0.
        TorvinSDKSlim::MenuManagerV1::MenuManagerBase::Instance().AddScreen("Screen_GDPR", screen);
        ASSERT_TRUE(scene.RunUntilInit());
        // The screen opens only when all three conditions hold, and each later row breaks exactly
        // one: consent is given, the dialog state is 2, or consent is not required.
        EXPECT_EQ(screen.opened, c.opened);
        // Consent is declared only when nobody is being asked for it; an acceptance declares it.
        EXPECT_EQ(scene.Network().HasUserConsent(), c.opened == 0);
        // In the first row this acceptance is what turns consent on at the network; in the other
        // rows consent is already declared and has to stay so.
        scene.Storage().SetIsGDPRConsentGiven(true);
        scene.Frame();
        EXPECT_TRUE(scene.Network().HasUserConsent());
    }
}
}  // namespace
