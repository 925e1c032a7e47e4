// The whole game, headless, played by the autoplay bot.
//
// SteadyPlay/early:1/late:50: the frames of a level in play (character walking, strikes, smashes,
// splats), level 1 and level 50 (more and faster objects) played in turn in one run, several
// rounds: processor time per frame of each (median), the ratio late/early (median, lowest,
// highest) and the allocations of those frames; the frames between levels (result, reset, the
// next layout) run untimed and their allocations are reported per level. Goals: 0 allocations per
// frame, and level 50 at most 1.5 times the cost of level 1.
// Autoplay/level:N: three levels from a fresh launch that starts at level N; game_per_cpu is
// game seconds played per second of processor time (goal: 300 or more on one core at every
// level).
//
// "game_bench --autoplay N [--seed S]" instead plays N levels, prints the bot's report and the
// peak resident memory of the process (goal for 10 levels: 60 MB or less).
// "game_bench --repeat-level N K" plays level N K times and prints its time per play frame (for a
// profiler).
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
#include <vector>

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

// What one level's play frames cost and did.
struct LevelBlock
{
    double cpuSeconds = 0.0;
    long long frames = 0;
    long long allocations = 0;
    std::size_t awakeBodies = 0;  // summed over the frames
    std::size_t mostBodies = 0;
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The timed stretch of PlayLevel: the frames from the start of play to the end of the level. Kept
// out of line so that a profiler can look at these frames alone (valgrind --tool=callgrind
// --toggle-collect='*PlayFrames*').
[[gnu::noinline]] LevelBlock PlayFrames(scene::AutoplayBot& io_Bot)
{
    LevelBlock block;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    const std::size_t levelsBefore = io_Bot.Results().size();
    const long long allocationsBefore = benchalloc::Count();
    const double start = ThreadCpuSeconds();
    while (io_Bot.Results().size() == levelsBefore && !io_Bot.IsStuck())
    {
        io_Bot.Step();
        ++block.frames;
        if (world != nullptr && InPlay())
        {
            block.awakeBodies += world->AwakeBodyCount();
            block.mostBodies = std::max(block.mostBodies, world->BodyCount());
        }
    }
    block.cpuSeconds = ThreadCpuSeconds() - start;
    block.allocations = benchalloc::Count() - allocationsBefore;
    return block;
}

// Lays out i_Level once the last level's screens are answered, then plays it to its end. Only
// the frames that begin in play are timed, as one stretch (the clock is read twice per level,
// not per frame); the frame that ends the level is one of them. Screens, reset and the tap to
// start run untimed, and their allocations go to o_OtherAllocations.
LevelBlock PlayLevel(scene::AutoplayBot& io_Bot, int i_Level, long long& o_OtherAllocations)
{
    const long long before = benchalloc::Count();
    while (!io_Bot.IsSettled() || GameManager::Instance().GameState != eGameState::Idle)
    {
        io_Bot.Step();
    }
    GoToLevel(i_Level);
    while (!InPlay())
    {
        io_Bot.Step();
    }
    o_OtherAllocations += benchalloc::Count() - before;

    return PlayFrames(io_Bot);
}

double Median(std::vector<double> i_Values)
{
    std::sort(i_Values.begin(), i_Values.end());
    const std::size_t n = i_Values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? i_Values[n / 2] : 0.5 * (i_Values[n / 2 - 1] + i_Values[n / 2]);
}

// SteadyPlay/early:A/late:B: whole levels A and B played in turn in one game, the order swapped
// every round so that a drift in the machine's load falls on both alike. Each round gives the
// processor time per play frame of either level and their ratio late/early; the counters are the
// medians over the rounds, with the lowest and highest ratio as the spread.
void SteadyPlay(benchmark::State& state)
{
    const int early = static_cast<int>(state.range(0));
    const int late = static_cast<int>(state.range(1));
    constexpr int k_Rounds = 25;
    Game game("steady", 3);
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    long long otherAllocations = 0;
    // Warm up on both levels, so every pool, list and scratch buffer has met them.
    for (int warm = 0; warm < 2; ++warm)
    {
        PlayLevel(bot, early, otherAllocations);
        PlayLevel(bot, late, otherAllocations);
    }
    otherAllocations = 0;
    const long long backgroundBefore = benchalloc::BackgroundCount();

    std::vector<double> earlyMicros;
    std::vector<double> lateMicros;
    std::vector<double> ratios;
    LevelBlock earlyTotal;
    LevelBlock lateTotal;
    const auto add = [](LevelBlock& io_Total, const LevelBlock& i_Block)
    {
        io_Total.cpuSeconds += i_Block.cpuSeconds;
        io_Total.frames += i_Block.frames;
        io_Total.allocations += i_Block.allocations;
        io_Total.awakeBodies += i_Block.awakeBodies;
        io_Total.mostBodies = std::max(io_Total.mostBodies, i_Block.mostBodies);
    };
    const auto perFrame = [](const LevelBlock& i_Block)
    { return i_Block.frames > 0 ? 1e6 * i_Block.cpuSeconds / static_cast<double>(i_Block.frames) : 0.0; };
    for (auto _ : state)
    {
        for (int round = 0; round < k_Rounds; ++round)
        {
            LevelBlock first = PlayLevel(bot, round % 2 == 0 ? early : late, otherAllocations);
            LevelBlock second = PlayLevel(bot, round % 2 == 0 ? late : early, otherAllocations);
            const LevelBlock& earlyBlock = round % 2 == 0 ? first : second;
            const LevelBlock& lateBlock = round % 2 == 0 ? second : first;
            add(earlyTotal, earlyBlock);
            add(lateTotal, lateBlock);
            earlyMicros.push_back(perFrame(earlyBlock));
            lateMicros.push_back(perFrame(lateBlock));
            ratios.push_back(perFrame(earlyBlock) > 0.0 ? perFrame(lateBlock) / perFrame(earlyBlock) : 0.0);
        }
    }
    const auto perFrameOf = [](const LevelBlock& i_Total, double i_Value)
    { return i_Total.frames > 0 ? i_Value / static_cast<double>(i_Total.frames) : 0.0; };
    state.counters["early_us"] = Median(earlyMicros);
    state.counters["late_us"] = Median(lateMicros);
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["rounds"] = static_cast<double>(ratios.size());
    state.counters["early_frames"] = static_cast<double>(earlyTotal.frames);
    state.counters["late_frames"] = static_cast<double>(lateTotal.frames);
    state.counters["early_allocs_per_frame"] =
        perFrameOf(earlyTotal, static_cast<double>(earlyTotal.allocations));
    state.counters["late_allocs_per_frame"] =
        perFrameOf(lateTotal, static_cast<double>(lateTotal.allocations));
    // Dynamic bodies the simulation moves in a play frame, on average; bodies in the world at most.
    state.counters["early_awake_bodies"] =
        perFrameOf(earlyTotal, static_cast<double>(earlyTotal.awakeBodies));
    state.counters["late_awake_bodies"] = perFrameOf(lateTotal, static_cast<double>(lateTotal.awakeBodies));
    state.counters["late_bodies"] = static_cast<double>(lateTotal.mostBodies);
    // The preference writer's encoding and file writes, on its own thread and schedule.
    state.counters["background_allocs"] =
        static_cast<double>(benchalloc::BackgroundCount() - backgroundBefore);
    state.counters["allocs_per_level_change"] = static_cast<double>(otherAllocations) / (2.0 * k_Rounds);
}
BENCHMARK(SteadyPlay)
    ->ArgNames({"early", "late"})
    ->Args({1, 50})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

// Plays level i_Level i_Times times over and prints its processor time per play frame: a run
// for a profiler to look at one level alone.
int RepeatLevel(int i_Level, int i_Times)
{
    Game game("repeat", 3);
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    long long otherAllocations = 0;
    LevelBlock total;
    for (int time = 0; time < i_Times; ++time)
    {
        const LevelBlock block = PlayLevel(bot, i_Level, otherAllocations);
        total.cpuSeconds += block.cpuSeconds;
        total.frames += block.frames;
    }
    std::cout << "level=" << i_Level << " frames=" << total.frames << " us_per_frame="
              << (total.frames > 0 ? 1e6 * total.cpuSeconds / static_cast<double>(total.frames) : 0.0)
              << std::endl;
    return bot.IsStuck() ? 1 : 0;
}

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
        if (std::strcmp(argv[i], "--repeat-level") == 0 && i + 2 < argc)
        {
            return RepeatLevel(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
