// The whole game, headless, played by the autoplay bot.
//
// SteadyPlay/level:N: one frame of a level in play (character walking, strikes, smashes,
// splats), with the allocations of those frames, from level N on (a late level has more and
// faster objects); the frames between levels (result, reset, the next layout) run untimed and
// their allocations are reported per level. Goals: 0 allocations per frame, and level 50 at most
// 1.5 times the cost of level 1.
// Autoplay/level:N: three levels from a fresh launch that starts at level N; game_per_cpu is
// game seconds played per second of processor time (goal: 300 or more on one core at every
// level).
//
// "game_bench --autoplay N [--seed S]" instead plays N levels, prints the bot's report and the
// peak resident memory of the process (goal for 10 levels: 60 MB or less).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "common/CountingAllocator.h"
#include "common/HeadlessGame.h"
#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;

struct Game : benchgame::HeadlessGame
{
    Game(const char* i_Name, uint64_t i_Seed)
        : HeadlessGame("game_bench", std::string("twerk-bench-") + i_Name, i_Seed)
    {
    }
};

bool InPlay()
{
    return GameManager::Instance().GameState == eGameState::Playing;
}

// Lays out the given level in place, as the debug shortcut to another level does.
void GoToLevel(int i_Level)
{
    TorvinSDKSlim::StorageManager::Instance().SetCurrentLevel(i_Level);
    GameManager::Instance().ResetGame();
}

void SteadyPlay(benchmark::State& state)
{
    Game game("steady", 3);
    GoToLevel(static_cast<int>(state.range(0)));
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    // Warm up over two whole levels, so every pool, list and scratch buffer has met a level.
    while (bot.Results().size() < 2)
    {
        bot.Step();
    }
    long long playAllocations = 0;
    long long playFrames = 0;
    long long otherAllocations = 0;
    std::size_t awakeBodies = 0;
    std::size_t mostBodies = 0;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const std::size_t levelsBefore = bot.Results().size();
    const long long backgroundBefore = benchalloc::BackgroundCount();
    for (auto _ : state)
    {
        while (!InPlay())
        {
            state.PauseTiming();
            const long long before = benchalloc::Count();
            bot.Step();
            otherAllocations += benchalloc::Count() - before;
            state.ResumeTiming();
        }
        const long long before = benchalloc::Count();
        bot.Step();
        const long long allocations = benchalloc::Count() - before;
        // The frame that ends a level belongs to the level change.
        if (InPlay())
        {
            playAllocations += allocations;
            ++playFrames;
            if (world != nullptr)
            {
                awakeBodies += world->AwakeBodyCount();
                mostBodies = std::max(mostBodies, world->BodyCount());
            }
        }
        else
        {
            otherAllocations += allocations;
        }
    }
    const double levels = static_cast<double>(bot.Results().size() - levelsBefore);
    state.counters["allocs_per_frame"] =
        playFrames > 0 ? static_cast<double>(playAllocations) / static_cast<double>(playFrames) : 0.0;
    state.counters["play_frames"] = static_cast<double>(playFrames);
    // Dynamic bodies the simulation moves in a play frame, on average; bodies in the world at most.
    state.counters["awake_bodies"] =
        playFrames > 0 ? static_cast<double>(awakeBodies) / static_cast<double>(playFrames) : 0.0;
    state.counters["bodies"] = static_cast<double>(mostBodies);
    // The preference writer's encoding and file writes, on its own thread and schedule.
    state.counters["background_allocs"] = static_cast<double>(benchalloc::BackgroundCount() - backgroundBefore);
    state.counters["levels"] = levels;
    state.counters["allocs_per_level_change"] =
        levels > 0 ? static_cast<double>(otherAllocations) / levels : 0.0;
}
BENCHMARK(SteadyPlay)->ArgName("level")->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void Autoplay(benchmark::State& state)
{
    double gameSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto game = std::make_unique<Game>("autoplay", 5);
        GoToLevel(static_cast<int>(state.range(0)));
        scene::AutoplayOptions options;
        options.levels = 3;
        scene::AutoplayBot bot(game->engine, *game->session, options);
        state.ResumeTiming();
        const std::clock_t start = std::clock();
        while (!bot.IsDone())
        {
            bot.Step();
        }
        cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        gameSeconds += bot.GameSeconds();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["game_seconds"] = gameSeconds;
    state.counters["game_per_cpu"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
}
BENCHMARK(Autoplay)->ArgName("level")->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

int PlayLevels(int i_Levels, uint64_t i_Seed)
{
    int code = 0;
    {
        Game game("levels", i_Seed);
        scene::AutoplayOptions options;
        options.levels = i_Levels;
        code = scene::RunAutoplay(game.engine, *game.session, options, std::cout);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux.
    std::cout << "peak_rss_mb=" << static_cast<double>(usage.ru_maxrss) / 1024.0 << std::endl;
    return code;
}
}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--autoplay") == 0 && i + 1 < argc)
        {
            uint64_t seed = 1;
            for (int j = 1; j + 1 < argc; ++j)
            {
                if (std::strcmp(argv[j], "--seed") == 0)
                {
                    seed = std::strtoull(argv[j + 1], nullptr, 10);
                }
            }
            return PlayLevels(std::atoi(argv[i + 1]), seed);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
