// Sound costs.
//
// MixBlock: the audio callback's work for one device block of 1024 frames with 16 sounds playing
// (game effects and the music, some at a changed pitch), with a fresh snapshot before every
// block. cpu_ms_per_audio_s is the callback's processor time per second of audio; goal: far
// below 1000 (a fraction of one core), and 0 allocations per block.
// Publish: the main thread's end-of-frame hand-over of the same 16 sounds; goal: 0 allocations.
// PlayFrame/sound_on and PlayFrame/muted: one frame of steady play of the whole game, on the main
// thread's own processor clock, while a device thread mixes in real time; the same run measures
// both, so the difference is what sound costs the frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "common/CountingAllocator.h"
#include "common/HeadlessGame.h"
#include "framework/GameManager.h"
#include "hud/sound/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"
#include "scene/sound/SoundRecipes.h"

namespace
{
constexpr std::size_t k_Block = 1024;
constexpr int k_Voices = 16;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct SixteenVoices
{
    engine::Engine engine;
    engine::Mixer mixer{engine, engine::MixerSettings{.openDevice = false}};

    SixteenVoices()
    {
        const scene::SoundBank& bank = scene::GameSoundBank();
        std::vector<engine::AudioClipPtr> clips{bank.Music, bank.Game.Win, bank.Game.Lose,
                                                bank.Game.UnbreakableHit};
        for (const auto& family : bank.Game.Smash)
        {
            clips.insert(clips.end(), family.begin(), family.end());
        }
        for (int i = 0; i < k_Voices; ++i)
        {
            engine::AudioSource& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>();
            source.SetClip(clips[static_cast<std::size_t>(i) % clips.size()]);
            source.SetLoop(true);  // every one keeps playing for the whole benchmark
            source.SetVolume(0.2f);
            source.Play();
        }
        engine.Frame(1.0f / 60.0f);
    }
};

void MixBlock(benchmark::State& state)
{
    SixteenVoices voices;
    std::vector<float> block(2 * k_Block);
    long long allocations = 0;
    double cpu = 0.0;
    long long blocks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        voices.mixer.EndOfFrame();  // a new snapshot for every block: the audio side's worst case
        state.ResumeTiming();
        const long long before = benchalloc::Count();
        const double start = ThreadCpuSeconds();
        voices.mixer.MixBlock(block);
        cpu += ThreadCpuSeconds() - start;
        allocations += benchalloc::Count() - before;
        ++blocks;
        benchmark::DoNotOptimize(block.data());
    }
    const double audioSeconds = static_cast<double>(blocks * static_cast<long long>(k_Block)) / 48000.0;
    state.counters["cpu_ms_per_audio_s"] = cpu * 1000.0 / audioSeconds;
    state.counters["allocs_per_block"] = static_cast<double>(allocations) / static_cast<double>(blocks);
    state.counters["voices"] = static_cast<double>(voices.mixer.PublishedVoiceCount());
}
BENCHMARK(MixBlock)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void Publish(benchmark::State& state)
{
    SixteenVoices voices;
    long long allocations = 0;
    long long publishes = 0;
    for (auto _ : state)
    {
        const long long before = benchalloc::Count();
        voices.mixer.EndOfFrame();
        allocations += benchalloc::Count() - before;
        ++publishes;
    }
    state.counters["allocs_per_publish"] = static_cast<double>(allocations) / static_cast<double>(publishes);
}
BENCHMARK(Publish)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void PlayFrame(benchmark::State& state)
{
    const bool muted = state.range(0) == 0;
    benchgame::HeadlessGame game("audio_bench", "twerk-bench-audio", 3);
    engine::Mixer* mixer = engine::Mixer::Current();
    // A device thread: one block every 1024 / 48000 s, as a sound card asks for them.
    std::atomic<bool> stop{false};
    std::thread device(
        [&]
        {
            std::vector<float> block(2 * k_Block);
            auto next = std::chrono::steady_clock::now();
            while (!stop.load())
            {
                mixer->MixBlock(block);
                next += std::chrono::microseconds(1000000 * k_Block / 48000);
                std::this_thread::sleep_until(next);
            }
        });
    scene::AutoplayOptions options;
    options.levels = 1 << 30;
    scene::AutoplayBot bot(game.engine, *game.session, options);
    TorvinSDKSlim::SoundManager::Instance().SetSFXMute(muted);
    TorvinSDKSlim::SoundManager::Instance().SetMusicMute(muted);
    while (bot.Results().size() < 2)
    {
        bot.Step();
    }
    double cpu = 0.0;
    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state)
    {
        while (TorvinSDKSlim::GameManager::Instance().GameState != TorvinSDKSlim::eGameState::Playing)
        {
            state.PauseTiming();
            bot.Step();
            state.ResumeTiming();
        }
        const long long before = benchalloc::Count();
        const double start = ThreadCpuSeconds();
        bot.Step();
        cpu += ThreadCpuSeconds() - start;
        // The frame that ends a level belongs to the level change (see game_bench).
        if (TorvinSDKSlim::GameManager::Instance().GameState == TorvinSDKSlim::eGameState::Playing)
        {
            allocations += benchalloc::Count() - before;
        }
        ++frames;
    }
    stop = true;
    device.join();
    state.counters["main_cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.SetLabel(muted ? "muted" : "sound_on");
}
BENCHMARK(PlayFrame)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);
}  // namespace

BENCHMARK_MAIN();
