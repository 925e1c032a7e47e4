// A frame with a screen open and coins flying against a play frame without the screens, headless,
// measured in the same run.
//
// PlayFrame: frames of a level in play, the bot playing, with the screens and the top bar hidden.
// ScreenWithCoins: frames with the level-completed screen open while coins fly into the HUD
// counter without a pause (a new grant starts as soon as one has landed). Both report their
// processor time per frame and their allocations per frame once warm (goal: 0), and
// ScreenWithCoins the ratio of its time to the play frame's (goal: 1.3 or less).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "common/CountingAllocator.h"
#include "common/HeadlessGame.h"
#include "framework/GameManager.h"
#include "framework/MenuManager.h"
#include "framework/StorageManager.h"
#include "hud/CoinGroup.h"
#include "hud/HUDManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/PreferenceStore.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"
#include "ui/LevelScreens.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;

constexpr int k_Frames = 1200;
constexpr int k_WarmFrames = 300;

struct Game : benchgame::HeadlessGame
{
    explicit Game(const char* i_Name)
        : HeadlessGame("screens_bench", std::string("twerk-screens-bench-") + i_Name, 3)
    {
    }
};

struct Measure
{
    double cpuMicroseconds = 0.0;
    double allocations = 0.0;
};

double g_PlayFrameMicroseconds = 0.0;

// Runs frames until the preference store has taken two snapshots of the current keys, the writer
// done with each: the store fills its two snapshots in turn, and each allocates the first time it
// holds a key it has not held before. Saves are paced in real seconds, so at benchmark speed the
// frame warm-up alone may not reach them.
template <class Frame>
void WarmPreferenceSnapshots(Frame&& i_Frame)
{
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (store == nullptr || !store->IsPersistent())
    {
        return;
    }
    for (int filled = 0; filled < 2;)
    {
        const std::uint64_t before = store->SnapshotCount();
        i_Frame();
        if (store->SnapshotCount() != before)
        {
            store->Flush();
            ++filled;
        }
    }
}

bool InPlay()
{
    return GameManager::Instance().GameState == eGameState::Playing;
}

void PlayFrame(benchmark::State& state)
{
    Game game("play");
    // Without the screens and the top bar; the gameplay canvas with the input surface stays.
    game.engine.FindObject("MenuScreens", true)->SetActive(false);
    game.engine.FindObject("TopBarCanvas", true)->SetActive(false);
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    GameManager& manager = GameManager::Instance();
    int idleFrames = 0;
    // With the screens hidden nobody answers them: a level end resets, an idle level is started
    // once it is laid out.
    auto frame = [&]
    {
        switch (manager.GameState)
        {
            case eGameState::Idle:
                if (++idleFrames > 2)
                {
                    manager.StartGame();
                    idleFrames = 0;
                }
                break;
            case eGameState::Playing:
                break;
            default:
                manager.ResetGame();
                break;
        }
        bot.Step();
    };
    for (int i = 0; i < 2 * k_Frames; ++i)
    {
        frame();
    }
    WarmPreferenceSnapshots(frame);
    double cpu = 0.0;
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < k_Frames; ++i)
        {
            const bool playing = InPlay();
            const benchalloc::TraceScope trace(playing);
            const long long before = benchalloc::Count();
            const std::clock_t start = std::clock();
            frame();
            const std::clock_t end = std::clock();
            if (playing && InPlay())
            {
                cpu += static_cast<double>(end - start) / CLOCKS_PER_SEC;
                allocations += benchalloc::Count() - before;
                ++frames;
            }
        }
    }
    g_PlayFrameMicroseconds = frames > 0 ? cpu / static_cast<double>(frames) * 1e6 : 0.0;
    state.counters["cpu_us_per_frame"] = g_PlayFrameMicroseconds;
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void ScreenWithCoins(benchmark::State& state)
{
    Game game("screen");
    scene::AutoplayOptions options;
    options.levels = 1;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    while (GameManager::Instance().GameState != eGameState::Finished)
    {
        bot.Step();
    }
    auto* completed =
        TorvinSDKSlim::MenuManagerBase::Instance().GetMenuScreen<TorvinSDKSlim::Screen_LevelCompleted>();
    engine::RectTransform& spawn = *completed->m_CoinGroup->CoinTarget();
    TorvinSDKSlim::HUDManager& hud = TorvinSDKSlim::HUDManager::Instance();
    auto frame = [&]
    {
        if (hud.ActiveGrants() == 0)
        {
            hud.AnimateCoins(90, spawn, {});
        }
        game.engine.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < k_WarmFrames; ++i)
    {
        frame();
    }
    WarmPreferenceSnapshots(frame);
    double cpu = 0.0;
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < k_Frames; ++i)
        {
            const benchalloc::TraceScope trace;
            const long long before = benchalloc::Count();
            const std::clock_t start = std::clock();
            frame();
            cpu += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            allocations += benchalloc::Count() - before;
            ++frames;
        }
    }
    const double perFrame = cpu / static_cast<double>(frames) * 1e6;
    state.counters["cpu_us_per_frame"] = perFrame;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["coins_credited"] =
        static_cast<double>(TorvinSDKSlim::StorageManager::Instance().CoinsAmount());
    state.counters["ratio_to_play"] =
        g_PlayFrameMicroseconds > 0.0 ? perFrame / g_PlayFrameMicroseconds : 0.0;
}
BENCHMARK(ScreenWithCoins)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
