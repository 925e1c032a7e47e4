// The ads layer's screens on the game's ads canvas: the countdown before an interstitial, the
// dummy-ad screens, the hidden debug panel, the banner strip and helper; and the two adapters
// without a network behind them.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/AdsBannerBgPanel.h"
#include "ads/AdsDebugButtons.h"
#include "ads/AdsInterstitialPreview.h"
#include "ads/AdsScreensDummy.h"
#include "ads/BannerHelpManager.h"
#include "ads/IronSourceMediation.h"
#include "ads/VintarMediation.h"
#include "framework/Utils.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace
{
using namespace adstest;
using namespace TorvinSDKSlim;

// Returns the T that the running engine holds. The search goes through the engine and not through
// i_Scene, which is a parameter only so that a call needs a live scene. The check is an EXPECT
// because gtest's ASSERT macros return void and would not compile in a function that returns a
// reference.
template <class T>
T& Find(AdsScene& i_Scene)
{
    T* found = engine::FindObjectOfType<T>(true);
    EXPECT_NE(found, nullptr);
    (void)i_Scene;
    return *found;
}

// Searches the children of i_Root at depth, so a test can press a button by name without knowing
// the layout of the screen. A failed search prints the name that was asked for.
engine::Button& ButtonNamed(engine::SceneObject& i_Root, std::string_view i_Name)
{
    engine::Button* button = ExtensionMethods::FindDeepChild<engine::Button>(i_Root.GetTransform(), i_Name);
    EXPECT_NE(button, nullptr) << i_Name;
    return *button;
}

// The expected times fit steps of 0.5 s: "3" at 0, "2" at 0.5, "1" at 1.0, "0" at 1.5 together
// with the request for the ad, and the screen closed at 2.0. The loop samples label, network and
// clock once a frame, hence the tolerance of 0.05 s.
TEST(AdsPreviewTest, TheCountdownShowsThreeTwoOneRequestsTheAdAtItsLastStepAndClosesBehindIt)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    options.interstitialPreview = true;
    options.scenario.viewer = engine::sdk::eAdViewer::Watch;
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Ads().IsInterstitialLoaded(); }));
    AdsInterstitialPreview& preview = *scene.Ads().AdsInterstitialPreview;
    scene.Game().GameState = eGameState::Finished;

    scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
    std::string seen;
    // Negative means not requested yet. If no request comes, the value stays at -1 and the check
    // against 1.5 fails.
    double requestedAt = -1.0;
    const double start = scene.Engine().GetClock().realtimeSinceStartup;
    // The 5 s limit turns a countdown that does not close into failed checks instead of an endless
    // loop.
    while (preview.Root->ActiveSelf() && scene.Engine().GetClock().realtimeSinceStartup - start < 5.0)
    {
        const std::string& count = preview.CountText->GetText();
        // A label stays up for many frames but is added only when it differs from the last one
        // noted, so "3", "3", "2" gives "32".
        if (seen.empty() || seen.back() != count.back())
        {
            seen += count;
        }
        if (requestedAt < 0.0 && scene.Network().IsFullscreenBusy())
        {
            requestedAt = scene.Engine().GetClock().realtimeSinceStartup - start;
        }
        // The frame runs after the sampling, so the label set by the show itself is seen before
        // time moves on.
        scene.Frame();
    }
    const double closedAt = scene.Engine().GetClock().realtimeSinceStartup - start;
    EXPECT_EQ(seen, "3210");
    EXPECT_NEAR(requestedAt, 1.5, 0.05);
    EXPECT_NEAR(closedAt, 2.0, 0.05);
    // The preview closes while the ad is still running, so the ad's own close event has to be
    // waited for.
    EXPECT_TRUE(scene.RunUntil([&] { return scene.Count("interstitial.close@None") == 1; }));
}

TEST(AdsPreviewTest, NoStepsMeansNoAdAndANewShowDropsTheOldRequest)
{
    AdsScene scene;
    AdsInterstitialPreview& preview = *scene.Ads().AdsInterstitialPreview;
    int shown = 0;
    int closed = 0;
    // With no steps there is no last step to request the ad at, yet the caller must still hear
    // that the preview closed, or it would wait for ever.
    preview.StepCount = 0;
    preview.Show([&] { ++shown; }, [&] { ++closed; });
    scene.RunSeconds(2.0f);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(preview.Root->ActiveSelf());

    preview.StepCount = 3;
    int first = 0;
    int second = 0;
    preview.Show([&] { ++first; }, {});
    // One second is inside the three-step countdown, before its request at 1.5 s. The second Show
    // must replace the first callback, and the 3 s that follow cover a whole new countdown.
    scene.RunSeconds(1.0f);
    preview.Show([&] { ++second; }, {});
    scene.RunSeconds(3.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A disabled preview calls both callbacks inside Show: they are checked without a frame in
    // between. The counts go from 0 to 1 and from 1 to 2, since the two shows before passed other
    // callbacks.
    preview.IsEnabled = false;
    preview.Show([&] { ++shown; }, [&] { ++closed; });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 2);
}

TEST(AdsPreviewTest, ALevelStartedDuringTheCountdownGetsNoInterstitial)
{
    AdsSceneOptions options;
    options.interstitialPreview = true;
    options.bannerEnabled = false;
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Ads().IsInterstitialLoaded(); }));
    scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
    // Half a second in, the ad is not requested yet. The 3 s after StartGame run past the point
    // where the countdown would have asked for it.
    scene.RunSeconds(0.5f);
    scene.Game().StartGame();
    scene.RunSeconds(3.0f);
    // The busy flag tells only about this moment; the event count below also covers an ad that
    // opened and went away during the 3 s.
    EXPECT_FALSE(scene.Network().IsFullscreenBusy());
    EXPECT_EQ(scene.Count("interstitial.open@None"), 0);
}

TEST(AdsDummyScreensTest, DummyAdsRunTheWholeEventChainThroughTheirScreensButtons)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    options.scenario.fillRate = 0.0f;  // no real ad could be shown
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());
    scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(true);
    AdsScreensDummy& dummy = Find<AdsScreensDummy>(scene);
    ASSERT_TRUE(dummy.IsRegistered());
    scene.Game().GameState = eGameState::Finished;

    int successes = 0;
    int fails = 0;
    // Success here means that the show was accepted, not that the video was watched: this same
    // call ends in the fail callback once FailButton is pressed.
    EXPECT_EQ(scene.Ads().ShowRewardVideo([&] { ++successes; }, [&] { ++fails; }, "LevelCompleted_ClaimRV"),
              eRewardVideoCallResult::Success);
    EXPECT_TRUE(dummy.RewardVideoScreen->ActiveSelf());
    // The game stands still while the dummy screen is up, and the scale must be back at 1 once the
    // ad has ended, whichever button ended it.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ButtonNamed(*dummy.RewardVideoScreen, "FailButton").Press();
    EXPECT_FALSE(dummy.RewardVideoScreen->ActiveSelf());
    // The button hides the screen at once, but the callbacks are given half a second of frames to
    // arrive.
    scene.RunSeconds(0.5f);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    scene.Ads().ShowRewardVideo([&] { ++successes; }, [&] { ++fails; }, "LevelCompleted_ClaimRV");
    // On the rewarded screen CloseButton stands for a video watched to its end. The stored total
    // is 1 after two shows, so the failed one was not counted.
    ButtonNamed(*dummy.RewardVideoScreen, "CloseButton").Press();
    scene.RunSeconds(0.5f);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(scene.Storage().TotalVideosWatched(), 1);

    scene.Ads().ShowInterstitial({}, "None", {}, {}, {});
    EXPECT_TRUE(dummy.InterstitialScreen->ActiveSelf());
    ButtonNamed(*dummy.InterstitialScreen, "CloseButton").Press();
    scene.RunSeconds(0.5f);
    EXPECT_EQ(scene.Count("interstitial.shown@None"), 1);
    EXPECT_EQ(scene.Count("interstitial.close@None"), 1);
    EXPECT_EQ(scene.Storage().TotalInterstitialsWatched(), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // Switching dummy ads off unregisters the screens; destroying them puts the switch back.
    scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(false);
    EXPECT_FALSE(dummy.IsRegistered());
    // The switch has to be on again before the destruction, or the last check would hold without
    // the screens doing anything.
    scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(true);
    EXPECT_TRUE(dummy.IsRegistered());
    scene.Engine().DestroyImmediate(dummy.Object());
    EXPECT_FALSE(scene.Config().AdsMediation.m_UseDummyAdsOnDevice);
}

TEST(AdsDummyScreensTest, AReleaseBuildNeverUsesDummyAds)
{
    AdsScene scene;
    scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(true);
    // The forced switch stays set, but it takes effect only in a development build. Setting the
    // flag back shows this, and also keeps the release setting from reaching later tests, as it
    // belongs to the application and not to the scene.
    engine::Application::SetDevelopmentBuild(false);
    EXPECT_FALSE(scene.Config().AdsMediation.UseDummyAdsOnDevice());
    engine::Application::SetDevelopmentBuild(true);
    EXPECT_TRUE(scene.Config().AdsMediation.UseDummyAdsOnDevice());
    std::vector<bool> heard;
    const engine::EventToken token = engine::EventToken::Make();
    // The event is static and the listener holds a reference to the local vector, so it must be
    // unsubscribed before the test returns. The switch is on at this point, so two toggles report
    // false and then true.
    AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Subscribe(
        token, [&](bool v) { heard.push_back(v); });
    scene.Config().AdsMediation.ToggleForceUseDummyAdsOnDevice();
    scene.Config().AdsMediation.ToggleForceUseDummyAdsOnDevice();
    AdsMediation::OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Unsubscribe(token);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    scene.Config().AdsMediation.SetForceUseDummyAdsOnDevice(false);
}

TEST(AdsDebugPanelTest, SixQuickTapsOpenItAndItShowsThePacingStateAndEachFormat)
{
    AdsScene scene;
    AdsDebugButtons& panel = Find<AdsDebugButtons>(scene);
    engine::Button& tapArea = ButtonNamed(panel.Object(), "TestSuiteTapArea");
    EXPECT_FALSE(panel.IsOpen());
    // Waits after each tap, the last one included, so the gap also counts towards whatever follows
    // the call.
    auto taps = [&](int i_Count, float i_Gap)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            tapArea.Press();
            scene.RunSeconds(i_Gap);
        }
    };
    taps(6, 0.3f);
    EXPECT_FALSE(panel.IsOpen());  // the test suite is off remotely

    // The six taps made while the suite was off must not count now: if they did, the next five
    // would open the panel.
    scene.Remote().IsTestSuiteEnabled.SetValue(true);
    taps(5, 0.3f);
    // With the 0.3 s after the fifth tap the pause is 2.8 s. Ten taps in two runs of five
    // therefore leave the panel closed, and one more completes six in the second run.
    scene.RunSeconds(2.5f);  // too slow: the count starts again
    taps(5, 0.3f);
    EXPECT_FALSE(panel.IsOpen());
    taps(1, 0.3f);
    EXPECT_TRUE(panel.IsOpen());

    // Changed while the panel is open, so the text must be built anew from the current values and
    // not kept from the opening.
    scene.Remote().InterstitialLevelCompleteCounter.SetValue(3);
    scene.RunUntil([&] { return scene.Ads().IsRewardVideoLoaded(); });
    // Gives the panel a banner error to list; the second of frames after it lets the text catch
    // up.
    ButtonNamed(panel.Object(), "FailBanner").Press();
    scene.RunSeconds(1.0f);
    const std::string& state = panel.StateText->GetText();
    EXPECT_NE(state.find("pacing: level mode"), std::string::npos) << state;
    EXPECT_NE(state.find("won levels to go 3 (fresh), lost 0 (fresh)"), std::string::npos) << state;
    EXPECT_NE(state.find("pending no"), std::string::npos) << state;
    EXPECT_NE(state.find("rewarded video loaded"), std::string::npos) << state;
    EXPECT_NE(state.find("last errors: banner 100 : test-banner-ios"), std::string::npos) << state;

    ButtonNamed(panel.Object(), "ToggleDummyAds").Press();
    EXPECT_EQ(panel.ForceDummyAds->GetText(), "DUMMY ADS: True");
    ButtonNamed(panel.Object(), "ToggleDummyAds").Press();
    EXPECT_EQ(panel.ForceDummyAds->GetText(), "DUMMY ADS: False");
    ButtonNamed(panel.Object(), "MediationDebugger").Press();
    EXPECT_EQ(scene.Network().DebuggerOpenCount(), 1);
    ButtonNamed(panel.Object(), "Close").Press();
    EXPECT_FALSE(panel.IsOpen());
}

TEST(AdsBannerLayoutTest, TheStripAndTheHelperFollowTheBannerAndTheScreen)
{
    // The input and the canvases each keep a screen size, so both are set together, here and at
    // each later change.
    engine::Input::Instance().SetScreen(1080, 2400, 480.0f);
    engine::Canvas::SetScreenSizeForAll(1080, 2400);
    AdsScene scene;
    AdsBannerBgPanel& panel = Find<AdsBannerBgPanel>(scene);
    BannerHelpManager& helper = Find<BannerHelpManager>(scene);
    engine::Canvas& adsCanvas = *panel.Object().GetComponentInParent<engine::Canvas>();
    // This rect has no canvas above it, and the helper is expected to report the banner to it in
    // plain pixels: 270, not the scaled height the strip has.
    engine::RectTransform& adsCanvasRect =
        scene.Engine().CreateObject("Layout").AddComponent<engine::RectTransform>();
    int updates = 0;
    const engine::EventToken token = engine::EventToken::Make();
    AdsBannerBgPanel::StateUpdatedListeners.Subscribe(token, [&](AdsBannerBgPanel&) { ++updates; });

    EXPECT_FALSE(panel.BannerBgPanelImage->Enabled());
    EXPECT_EQ(helper.GetBannerSize(adsCanvasRect), 0.0f);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.Count("banner.shown@None") == 1; }));
    EXPECT_TRUE(panel.BannerBgPanelImage->Enabled());
    // 2400 px at 480 dpi: a 270-pixel banner, in the canvas's units.
    EXPECT_NEAR(panel.SizeDelta().y * adsCanvas.ScaleFactor(), 270.0f, 0.5f);
    EXPECT_EQ(helper.GetBannerSize(adsCanvasRect), 270.0f);
    EXPECT_EQ(updates, 1);

    // Turned to landscape while shown: the strip follows on the next frame (1080 = 360 x 3 px
    // high is the smallest banner, 32 units).
    engine::Input::Instance().SetScreen(2400, 1080, 480.0f);
    engine::Canvas::SetScreenSizeForAll(2400, 1080);
    scene.Frame();
    EXPECT_NEAR(panel.SizeDelta().y * adsCanvas.ScaleFactor(), 96.0f, 0.5f);
    EXPECT_EQ(updates, 2);

    // Hiding takes effect without a frame: the strip, the helper and the panel's height are all
    // checked straight away.
    scene.Ads().HideBanner();
    EXPECT_FALSE(panel.BannerBgPanelImage->Enabled());
    EXPECT_EQ(helper.GetBannerSize(adsCanvasRect), 0.0f);
    EXPECT_EQ(panel.GetHeight(nullptr), 0.0f);
    // The listener list is static and the lambda refers to a local counter, so it must go before
    // the test ends. The screen size is shared too and would otherwise stay in landscape for later
    // tests.
    AdsBannerBgPanel::StateUpdatedListeners.Unsubscribe(token);
    engine::Input::Instance().SetScreen(540, 960, 0.0f);
    engine::Canvas::SetScreenSizeForAll(540, 960);
}

TEST(AlternativeAdaptersTest, TheInertShellTranslatesSimulatedEventsWithItsFixedTexts)
{
    AdsSceneOptions options;
    options.bannerEnabled = false;
    AdsScene scene(options);
    engine::SceneObject& object = scene.Engine().CreateObject("IronSourceMediation");
    // The three formats are children of the adapter's object and are in place before the adapter
    // is added, so it can find them from its creation on.
    scene.Engine().CreateObject("Banner", &object.GetTransform()).AddComponent<IronSourceBanner>();
    scene.Engine()
        .CreateObject("Interstitial", &object.GetTransform())
        .AddComponent<IronSourceInterstitial>();
    scene.Engine().CreateObject("RewardVideo", &object.GetTransform()).AddComponent<IronSourceRewardVideo>();
    IronSourceMediation& adapter = object.AddComponent<IronSourceMediation>();
    bool initialised = false;
    adapter.Init([&] { initialised = true; });
    scene.RunSeconds(1.0f);
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(adapter.IsInit());
    EXPECT_FALSE(adapter.IsRewardVideoAvailable());
    // Empties the record of start-up events, so the list compared below holds only what the
    // Simulate calls cause.
    scene.TakeEvents();

    adapter.RewardVideo()->SimulateShownSuccessAndClose();
    adapter.RewardVideo()->SimulateFailedRewardVideoLoad();
    adapter.Banner()->SimulateFailedBannerLoad();
    adapter.Interstitial()->SimulateShownSuccessAndClose();
    scene.RunSeconds(0.5f);
    // The order is that of delivery, not of the calls: the banner's failure, simulated third,
    // comes first, and the two video closes come last. The shown video closes with a reward (+),
    // the failed one without (-).
    EXPECT_EQ(scene.TakeEvents(), (Strings{"banner.failed@None#100", "rv.success@None", "rv.fail@None#100",
                                           "interstitial.shown@None", "interstitial.close@None",
                                           "rv.close+@None", "rv.close-@None"}));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The error ignores its constructor arguments: 7 and "x" go in, and the fixed code 100 and the
    // fixed text come out.
    EXPECT_EQ(IAdNetworkError(std::string_view(IronSourceError(7, "x").getCode()),
                              IronSourceError(7, "x").getDescription())
                  .ToString(),
              "100 : Dummy Description");
}

TEST(AlternativeAdaptersTest, ThePartnerStubInitialisesAtOnceAcceptsEverythingAndNeverCompletes)
{
    AdsScene scene;
    engine::SceneObject& object = scene.Engine().CreateObject("VintarMediation");
    scene.Engine().CreateObject("Banner", &object.GetTransform()).AddComponent<VintarBanner>();
    scene.Engine().CreateObject("Interstitial", &object.GetTransform()).AddComponent<VintarInterstitial>();
    scene.Engine().CreateObject("RewardVideo", &object.GetTransform()).AddComponent<VintarRewardVideo>();
    VintarMediation& adapter = object.AddComponent<VintarMediation>();
    int initialised = 0;
    adapter.Init([&] { ++initialised; });
    // Checked without a frame in between, so the callback has to run inside Init. Both full-screen
    // formats then count as available though no load was asked for.
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(adapter.IsInit());
    EXPECT_TRUE(adapter.IsInterstitialAvailable());
    EXPECT_TRUE(adapter.IsRewardVideoAvailable());

    Strings heard;
    BannerEvents banner;
    banner.PlacementId = "Menu";
    banner.ShownEvent.Add([&](const std::string& p) { heard.push_back("shown " + p); });
    banner.HiddenEvent.Add([&](const std::string& p) { heard.push_back("hidden " + p); });
    banner.DestroyedEvent.Add([&](const std::string& p) { heard.push_back("destroyed " + p); });
    adapter.ShowBanner(banner);
    adapter.HideBanner();
    adapter.DestroyBanner();
    // The comparison includes the order, with destroyed ahead of hidden, and shows that the
    // placement set on the events reaches each callback.
    EXPECT_EQ(heard, (Strings{"shown Menu", "destroyed Menu", "hidden Menu"}));

    RewardVideoEvents video;
    video.CloseEvent.Add([&](const std::string&, bool) { heard.push_back("close"); });
    video.FailEvent.Add([&](const std::string&, const IAdNetworkError&) { heard.push_back("fail"); });
    adapter.ShowRewardVideo(video, false);
    adapter.RewardVideo()->SimulateShownSuccessAndClose();
    scene.RunSeconds(5.0f);
    // Still the three banner entries: a close or fail from the video would have made it four, even
    // 5 s later.
    EXPECT_EQ(heard.size(), 3u);
}
}  // namespace
