// Failed loads are asked for again: the wait between attempts doubles from 2 s up to a cap of
// 64 s while the network has no fill, and a network that fills again is used at the next attempt.
#include <gtest/gtest.h>

#include <vector>

#include "AdsFixture.h"
#include "ads/LoadBackOff.h"
#include "ads/LoadRetry.h"
#include "platform/core/Engine.h"

namespace
{
using namespace adstest;
using TorvinSDKSlim::LoadBackOff;

TEST(LoadRetryTest, TheWaitDoublesUpToItsCapAndAFillOrARefusedAdUnitEndsTheCount)
{
    LoadBackOff backOff;
    std::vector<float> waits;
    for (int i = 0; i < 9; ++i)
    {
        waits.push_back(backOff.OnFailed(engine::sdk::eMediationError::NoFill));
    }
    EXPECT_EQ(waits, (std::vector<float>{2, 4, 8, 16, 32, 64, 64, 64, 64}));
    backOff.OnLoaded();
    EXPECT_EQ(backOff.OnFailed(engine::sdk::eMediationError::NetworkUnavailable), 2.0f);
    EXPECT_LT(backOff.OnFailed(engine::sdk::eMediationError::InvalidAdUnitId), 0.0f);
}

// A format's retry on its own: one wait at a time, the load asked for when it ends, a fill
// calling off a wait under way.
class RetryingFormat : public engine::Component
{
  public:
    int loads = 0;
    TorvinSDKSlim::LoadRetry retry{*this, [this] { ++loads; }};
};

TEST(LoadRetryTest, OneWaitAtATimeEndsInALoadAndAFillCallsOffTheWait)
{
    engine::Engine engine;
    auto& format = engine.CreateObject("Format").AddComponent<RetryingFormat>();
    const auto run = [&](float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds - 1e-4f; t += 0.05f)
        {
            engine.Frame(0.05f);
        }
    };
    format.retry.OnLoadFailed(engine::sdk::eMediationError::NoFill);
    run(1.9f);
    format.retry.OnLoadFailed(engine::sdk::eMediationError::NoFill);  // reported twice: no second wait
    EXPECT_EQ(format.loads, 0);
    run(0.2f);
    EXPECT_EQ(format.loads, 1) << "asked again once the first wait of 2 s is over";
    EXPECT_EQ(format.retry.BackOff().FailuresInARow(), 1);

    format.retry.OnLoadFailed(engine::sdk::eMediationError::NoFill);
    run(1.0f);
    format.retry.OnLoaded();  // filled by a load asked for elsewhere
    run(10.0f);
    EXPECT_EQ(format.loads, 1) << "the fill called off the wait";
    EXPECT_EQ(format.retry.BackOff().FailuresInARow(), 0);

    format.retry.OnLoadFailed(engine::sdk::eMediationError::InvalidAdUnitId);
    run(70.0f);
    EXPECT_EQ(format.loads, 1) << "a refused ad unit is not asked for again";
}

TEST(LoadRetryTest, ANetworkWithoutFillIsAskedAgainWithGrowingWaitsAndServesOnceItFillsAgain)
{
    AdsSceneOptions options;
    options.scenario.fillRate = 0.0f;
    options.interstitialEnabled = false;  // the rewarded video's loads alone
    options.bannerEnabled = false;
    AdsScene scene(options);
    ASSERT_TRUE(scene.RunUntilInit());

    // The times at which the network answered a load with a failure, over two minutes.
    std::vector<double> failures;
    int seen = 0;
    const double start = engine::Time::RealtimeSinceStartup();
    while (engine::Time::RealtimeSinceStartup() - start < 130.0)
    {
        scene.Engine().Frame(0.05f);
        const int failed = scene.Network().Stats().loadsFailed;
        for (; seen < failed; ++seen)
        {
            failures.push_back(engine::Time::RealtimeSinceStartup() - start);
        }
    }
    ASSERT_GE(failures.size(), 6u);
    // Each wait is the back-off plus the network's load latency (0.2 s) and a frame.
    const float k_Expected[] = {2, 4, 8, 16, 32};
    for (std::size_t i = 0; i < std::size(k_Expected); ++i)
    {
        EXPECT_NEAR(failures[i + 1] - failures[i], k_Expected[i] + 0.25, 0.15) << "wait " << i;
    }
    EXPECT_FALSE(scene.Ads().IsRewardVideoLoaded());

    // Fill comes back: the next attempt fills, within the capped wait.
    scene.Network().SetFillRate(1.0f);
    EXPECT_TRUE(scene.RunUntil([&] { return scene.Ads().IsRewardVideoLoaded(); }, 70.0f));
    EXPECT_EQ(scene.Adapter().MAXRewardVideo->LoadRetries().FailuresInARow(), 0);
}
}  // namespace
