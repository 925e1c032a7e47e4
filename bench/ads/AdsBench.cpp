// Ads in the running game, headless, on the simulated network.
//
// LevelFrame/banner:0 and /banner:1: one frame of a level in play, played by the bot, without and
// with the test banner on screen, in the same run, so the cost of the banner is their difference.
// AdShowingFrame: one frame while a rewarded video is on screen (the game paused under it), with
// its allocations once warm. Goal: 0 allocations per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "common/CountingAllocator.h"
#include "common/HeadlessGame.h"
#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;

struct Game : benchgame::HeadlessGame
{
    // i_Scenario, when given, is the simulated network's scenario (written into the data folder).
    Game(const char* i_Name, bool i_Banner, const char* i_Scenario = nullptr)
        : HeadlessGame("ads_bench", std::string("twerk-ads-bench-") + i_Name, 5,
                       [i_Scenario](scene::GameSessionOptions& io_Options)
                       {
                           if (i_Scenario != nullptr)
                           {
                               const std::filesystem::path file = io_Options.dataDir / "scenario.json";
                               std::ofstream(file) << i_Scenario;
                               io_Options.adScenarioPath = file;
                           }
                       })
    {
        TorvinSDKSlim::RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsBannerEnabled.SetValue(
            i_Banner);
    }
};

bool InPlay()
{
    return GameManager::Instance().GameState == eGameState::Playing;
}

void LevelFrame(benchmark::State& state)
{
    const bool banner = state.range(0) != 0;
    Game game(banner ? "banner" : "nobanner", banner);
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    while (bot.Results().size() < 2)
    {
        bot.Step();
    }
    if (game.session->AdNetwork().Banner().visible != banner)
    {
        state.SkipWithError("the banner is not in the expected state");
        return;
    }
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        while (!InPlay())
        {
            state.PauseTiming();
            bot.Step();
            state.ResumeTiming();
        }
        const long long before = benchalloc::Count();
        bot.Step();
        if (InPlay())
        {
            allocations += benchalloc::Count() - before;
            ++frames;
        }
    }
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(LevelFrame)->ArgName("banner")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(4000);

void AdShowingFrame(benchmark::State& state)
{
    // A long video and nobody to close it: the frames measured all have the video on screen.
    Game game("showing", true, R"({"rewardedDuration": 120, "viewer": "person", "seed": 1})");
    auto& ads = static_cast<TorvinSDKSlim::AdsManager&>(TorvinSDKSlim::AdsManagerBase::Instance());
    auto& network = game.session->AdNetwork();
    for (int i = 0; i < 3000 && !ads.IsRewardVideoLoaded(); ++i)
    {
        game.engine.Frame(1.0f / 60.0f);
    }
    ads.ShowRewardVideo(std::function<void()>{}, std::function<void()>{}, "LevelCompleted_ClaimRV");
    for (int i = 0; i < 120; ++i)  // displayed, then warm
    {
        game.engine.Frame(1.0f / 60.0f);
    }
    if (!network.Fullscreen().visible)
    {
        state.SkipWithError("the rewarded video is not on screen");
        return;
    }
    const long long before = benchalloc::Count();
    long long frames = 0;
    for (auto _ : state)
    {
        game.engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Count() - before) / static_cast<double>(frames);
    state.counters["still_showing"] = network.Fullscreen().visible ? 1.0 : 0.0;
}
BENCHMARK(AdShowingFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);
}  // namespace

BENCHMARK_MAIN();
