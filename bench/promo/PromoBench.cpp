// A frame of a level in play with the promotion window showing and its clip playing, against the
// same frame without it, in one run (headless, the autoplay bot playing). The window normally
// hides when a level starts; here it is shown again at each start so that every measured frame
// has the clip decoding on its worker and frames swapped into the texture.
//
// PlayFrame/0/x: without the window; PlayFrame/1/x: with it; PlayFrame/x/1: paced at 60 frames
// per second of real time. Reported: the frame thread's time per
// frame (cpu_time), allocations per frame on the frame thread once warm (goal 0), clip frames
// shown per second of play (the clip runs at 20 fps), and with /process the whole process's
// processor time per frame, which includes the decoding worker.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/promo/CrossPromoVid.h"
#include "common/CountingAllocator.h"
#include "common/HeadlessGame.h"
#include "framework/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/video/VideoPlayer.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;

bool InPlay()
{
    return GameManager::Instance().GameState == eGameState::Playing;
}

void PlayFrame(benchmark::State& state)
{
    const bool promo = state.range(0) != 0;
    // Paced: each frame takes at least 1/60 s of real time, as in the window, so the clip's
    // decoding meets the pace it plays at (headless frames otherwise run far faster than it).
    const bool paced = state.range(1) != 0;
    benchgame::HeadlessGame game("promo_bench", "twerk-bench-promo", 3);
    engine::Engine& engine = game.engine;
    scene::GameSession* session = game.session.get();
    auto* window = engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>(true);
    if (window == nullptr)
    {
        std::fprintf(stderr, "promo_bench: the game scene has no promotion window\n");
        std::exit(1);
    }
    engine::VideoPlayer& player = *window->m_VideoPlayer.Get();
    scene::AutoplayOptions play;
    play.levels = 1 << 30;
    scene::AutoplayBot bot(engine, *session, play);
    auto step = [&]
    {
        if (promo && InPlay() && !window->Object().ActiveInHierarchy())
        {
            window->Show();
        }
        bot.Step();
    };
    while (bot.Results().size() < 2)
    {
        step();
    }
    long long allocations = 0;
    long long frames = 0;
    const int64_t shownBefore = player.FramesShown();
    double playSeconds = 0.0;
    for (auto _ : state)
    {
        while (!InPlay())
        {
            state.PauseTiming();
            step();
            state.ResumeTiming();
        }
        if (promo && !window->Object().ActiveInHierarchy())
        {
            state.PauseTiming();
            window->Show();
            state.ResumeTiming();
        }
        const auto frameStart = std::chrono::steady_clock::now();
        const long long before = benchalloc::Count();
        bot.Step();
        if (paced)
        {
            state.PauseTiming();
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
            state.ResumeTiming();
        }
        if (InPlay())
        {
            allocations += benchalloc::Count() - before;
            ++frames;
            playSeconds += 1.0 / 60.0;
        }
    }
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["clip_fps"] =
        playSeconds > 0.0 ? static_cast<double>(player.FramesShown() - shownBefore) / playSeconds : 0.0;
    state.counters["play_frames"] = static_cast<double>(frames);
    game.session.reset();
}
BENCHMARK(PlayFrame)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(PlayFrame)
    ->Name("PlayFrame/process")
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->MeasureProcessCPUTime();
BENCHMARK(PlayFrame)
    ->Name("PlayFrame/paced/process")
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->MeasureProcessCPUTime();
}  // namespace

BENCHMARK_MAIN();
