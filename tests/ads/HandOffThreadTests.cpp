// The MAX adapter on the simulated network, whose events come from the network's worker thread:
// every callback reaches the holders on the main thread, once per ad. This program also runs
// under ThreadSanitizer, with the network, the adapter and the dispatcher compiled into it.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ads/MAXBanner.h"
#include "ads/MAXInterstitial.h"
#include "ads/MAXMediation.h"
#include "ads/MAXRewardVideo.h"
#include "framework/GameConfig.h"
#include "framework/GameSettings.h"
#include "framework/MainThreadDispatcher.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/PreferenceStore.h"
#include "platform/sdk/SimulatedMediationNetwork.h"

namespace
{
using namespace TorvinSDKSlim;

// Shows 40 rewarded videos and 40 interstitials in turn on a network that fails some shows and
// repeats some callbacks. The callbacks count ends and compare thread ids, so a repeated, lost or
// misdirected event shows up in the totals.
TEST(AdHandOffTest, EventsFromTheNetworksThreadReachTheHoldersOnTheMainThreadOncePerAd)
{
    engine::Log::SetEnabled(false);
    engine::PreferenceStore store;
    store.MakeCurrent();
    GameConfig::SetInstance(std::make_unique<GameConfig>());
    GameSettings::SetInstance(GameSettings::LoadBuiltIn());
    engine::Engine engine;
    engine::sdk::AdScenario scenario;
    scenario.seed = 3;
    scenario.initLatency = {0.05f, 0.1f};
    scenario.loadLatency = {0.05f, 0.3f};
    scenario.displayLatency = {0.0f, 0.05f};
    scenario.interstitialCloseDelay = 0.1f;
    scenario.rewardedDuration = 0.2f;
    // The reward arrives after the close, so a video's close does not mean that its success
    // callback has already run.
    scenario.rewardTiming = engine::sdk::eRewardTiming::AfterClose;
    scenario.showFailRate = 0.2f;
    scenario.duplicateCallbackRate = 0.3f;
    scenario.viewer = engine::sdk::eAdViewer::Watch;
    auto network = std::make_unique<engine::sdk::SimulatedMediationNetwork>(engine, scenario);
    // The SDK gets a plain pointer and the test keeps ownership, so the network must outlive the
    // adapter's use of it. It is set before the adapter's Init, which needs it.
    engine::sdk::SetMediationSdk(network.get());

    engine.CreateObject("Dispatcher").AddComponent<MainThreadDispatcher>();
    engine::SceneObject& adapterObject = engine.CreateObject("MAXMediation");
    engine.CreateObject("MAXBanner", &adapterObject.GetTransform()).AddComponent<MAXBanner>();
    engine.CreateObject("MAXInterstitial", &adapterObject.GetTransform()).AddComponent<MAXInterstitial>();
    engine.CreateObject("MAXRewardVideo", &adapterObject.GetTransform()).AddComponent<MAXRewardVideo>();
    MAXMediation& adapter = adapterObject.AddComponent<MAXMediation>();

    const std::thread::id mainThread = std::this_thread::get_id();
    int wrongThread = 0;
    int initialised = 0;
    adapter.Init([&] { ++initialised; });
    // Tests the condition before each frame and once more after the last. At most 2000 frames of
    // 1/60 s run, about 33 s of game time, so a missing callback fails the test instead of hanging
    // it.
    auto frameUntil = [&](auto i_Done)
    {
        for (int i = 0; i < 2000 && !i_Done(); ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
        return i_Done();
    };
    ASSERT_TRUE(frameUntil([&] { return adapter.IsInit(); }));
    EXPECT_EQ(initialised, 1);

    constexpr int k_Ads = 40;
    int videoCloses = 0;
    int rewards = 0;
    int interstitialEnds = 0;
    RewardVideoEvents video;
    video.CloseEvent.Add(
        [&](const std::string&, bool)
        {
            ++videoCloses;
            wrongThread += std::this_thread::get_id() != mainThread;
        });
    video.SuccessEvent.Add([&](const std::string&) { ++rewards; });
    InterstitialEvents interstitial;
    // An interstitial ends either in a close or in a failed show. Both go through one counter, so
    // each ad must add exactly one whichever way it goes. Videos are counted by their close alone,
    // so a failed video must report a close as well.
    auto ended = [&](const std::string&)
    {
        ++interstitialEnds;
        wrongThread += std::this_thread::get_id() != mainThread;
    };
    interstitial.CloseEvent.Add(ended);
    interstitial.ShownFailEvent.Add([&](const std::string& p, const IAdNetworkError&) { ended(p); });
    for (int i = 0; i < k_Ads; ++i)
    {
        ASSERT_TRUE(frameUntil([&] { return adapter.IsRewardVideoAvailable(); })) << i;
        adapter.ShowRewardVideo(video, false);
        // Waits for an exact count: a second close in the same frame would jump past i + 1 and the
        // wait would run out.
        ASSERT_TRUE(frameUntil([&] { return videoCloses == i + 1; })) << i;
        // Interstitials are asked for before each show, while the videos have to be loaded by the
        // adapter itself.
        adapter.LoadInterstitial();
        ASSERT_TRUE(frameUntil([&] { return adapter.IsInterstitialAvailable(); })) << i;
        adapter.ShowInterstitial(interstitial, false);
        ASSERT_TRUE(frameUntil([&] { return interstitialEnds == i + 1; })) << i;
    }
    // One more long frame lets late rewards and repeated callbacks arrive before the totals are
    // compared.
    engine.Frame(1.0f);
    EXPECT_EQ(videoCloses, k_Ads);
    EXPECT_EQ(interstitialEnds, k_Ads);
    // Only an upper limit, since a failed show earns no reward.
    EXPECT_LE(rewards, k_Ads);
    // Without these two checks the run could pass without having met a single repeat or failed
    // show.
    EXPECT_GT(network->Stats().duplicates, 0);
    EXPECT_GT(network->Stats().showsFailed, 0);
    EXPECT_EQ(wrongThread, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // The adapter goes first, while the network it uses still exists. The network follows, as it
    // was built on the engine, which lives until the end of the scope.
    engine.DestroyImmediate(adapterObject);
    network.reset();
    engine::Log::SetEnabled(true);
}
}  // namespace
