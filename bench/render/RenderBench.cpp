// Rendering cost per frame under whatever GL the machine has (llvmpipe in CI), each frame
// waited for, at the size of a phone (540 x 960):
//  - LevelFrame: the game's level in play, driven by the autoplay bot (character walking,
//    objects on the belt, the HUD over it). Argument 1 runs the renderer without its
//    hidden-surface cuts (the earlier path), so both figures come from the same binary.
//  - SampleSceneFrame: the engine's sample scene; EmptyClearAndSwapFrame: the floor.
// Counters: C++ allocations per steady frame (goal zero), draw calls and triangles of the last
// frame, and the samples shaded per frame as a multiple of the screen, counted with occlusion
// queries over extra frames after the timed ones (the queries are not part of the timing).
// A whole level is played first as the warm-up: the GL driver compiles a shader variant (and
// allocates for it) the first time it meets a new combination of state, such as the first
// particle burst.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/CountingAllocator.h"
#include "framework/GameManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "scene/bot/Autoplay.h"
#include "scene/sample/SampleScene.h"
#include "scene/session/GameSession.h"

namespace
{
using namespace engine;
constexpr int k_ShadingFrames = 20;

struct Context
{
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

bool OpenContext(benchmark::State& i_State, int i_Width, int i_Height, Context& o_Context)
{
    WindowConfig config;
    config.mode = eWindowMode::Offscreen;
    config.width = i_Width;
    config.height = i_Height;
    std::string error;
    o_Context.window = Window::Create(config, error);
    if (o_Context.window != nullptr)
    {
        o_Context.renderer = CreateGlRenderer(*o_Context.window, error);
    }
    if (o_Context.renderer == nullptr)
    {
        i_State.SkipWithError(error.c_str());
        return false;
    }
    Input::Instance().SetScreen(i_Width, i_Height, 0.0f);
    return true;
}

// Times i_Step (one frame) over the benchmark's iterations, then reports the counters.
// Allocations are counted over the frames i_Steady accepts (a level in play, not the change to
// the next level).
template <class Step, class Steady>
void TimeFrames(benchmark::State& i_State, Renderer& io_Renderer, Step&& i_Step, Steady&& i_Steady)
{
    for (int i = 0; i < 30; ++i)
    {
        i_Step();
    }
    io_Renderer.Finish();
    long long allocationsCounted = 0;
    int64_t frames = 0;
    for (auto _ : i_State)
    {
        const bool steadyBefore = i_Steady();
        const long long before = benchalloc::Count();
        i_Step();
        io_Renderer.Finish();
        if (steadyBefore && i_Steady())
        {
            allocationsCounted += benchalloc::Count() - before;
            ++frames;
        }
    }
    const double allocations =
        static_cast<double>(allocationsCounted) / static_cast<double>(frames > 0 ? frames : 1);
    const RendererStats timed = io_Renderer.Stats();

    io_Renderer.SetMeasureSamples(true);
    double samples = 0.0;
    int measured = 0;
    for (int i = 0; i < k_ShadingFrames; ++i)
    {
        i_Step();
        if (io_Renderer.Stats().samplesShaded >= 0)
        {
            samples += static_cast<double>(io_Renderer.Stats().samplesShaded);
            ++measured;
        }
    }
    io_Renderer.SetMeasureSamples(false);
    const double screen =
        static_cast<double>(io_Renderer.Width()) * static_cast<double>(io_Renderer.Height());

    i_State.counters["allocs/frame"] = allocations;
    i_State.counters["steady_frames"] = static_cast<double>(frames);
    i_State.counters["draws"] = timed.drawCalls;
    i_State.counters["triangles"] = static_cast<double>(timed.triangles);
    i_State.counters["screens_shaded"] = measured > 0 ? samples / measured / screen : -1.0;
    i_State.SetLabel(io_Renderer.Description());
}

void SampleScene(benchmark::State& i_State, const char* i_Scene)
{
    Context context;
    if (!OpenContext(i_State, static_cast<int>(i_State.range(0)), static_cast<int>(i_State.range(1)),
                     context))
    {
        return;
    }
    Renderer& renderer = *context.renderer;
    {
        Engine engine;
        UiSystem ui;
        EventSystem events;
        engine.AddService(ui);
        engine.AddService(events);
        MixerSettings audio;
        audio.openDevice = false;
        Mixer mixer(engine, audio);
        renderer.SetUiSource(&ui);
        engine.AddService(renderer);
        TorvinSDKSlim::sample::RegisterSampleScenes(engine);
        engine.LoadScene(i_Scene);
        TimeFrames(
            i_State, renderer, [&] { engine.Frame(1.0f / 60.0f); }, [] { return true; });
        engine.RemoveService(renderer);
    }
    Input::Instance().Reset();
}

bool InPlay()
{
    return TorvinSDKSlim::GameManager::Instance().GameState == TorvinSDKSlim::eGameState::Playing;
}

void BM_LevelFrame(benchmark::State& i_State)
{
    Context context;
    if (!OpenContext(i_State, 540, 960, context))
    {
        return;
    }
    Renderer& renderer = *context.renderer;
    renderer.SetHiddenSurfaceCuts(i_State.range(0) == 0);
    {
        Engine engine;
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "twerk-render-bench";
        std::filesystem::remove_all(data);
        scene::GameSessionOptions options;
        options.dataDir = data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = 7;
        std::string error;
        std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
        if (session == nullptr)
        {
            i_State.SkipWithError(error.c_str());
            return;
        }
        renderer.SetUiSource(&session->Ui());
        engine.AddService(renderer);
        scene::AutoplayOptions play;
        play.levels = 1 << 30;
        scene::AutoplayBot bot(engine, *session, play);
        // The first level is the warm-up; frames are timed from the start of the second, when
        // its whole row of objects lies ahead.
        while (bot.Results().empty() && !bot.IsStuck())
        {
            bot.Step();
        }
        for (int i = 0; i < 60 * 30 && !InPlay(); ++i)
        {
            bot.Step();
        }
        TimeFrames(
            i_State, renderer, [&] { bot.Step(); }, InPlay);
        engine.RemoveService(renderer);
        session.reset();
    }
    Input::Instance().Reset();
}

void BM_SampleSceneFrame(benchmark::State& i_State)
{
    SampleScene(i_State, TorvinSDKSlim::sample::k_SampleSceneName);
}
void BM_EmptyClearAndSwapFrame(benchmark::State& i_State)
{
    SampleScene(i_State, TorvinSDKSlim::sample::k_EmptySceneName);
}

BENCHMARK(BM_LevelFrame)
    ->ArgName("legacy")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SampleSceneFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyClearAndSwapFrame)
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
}  // namespace

BENCHMARK_MAIN();
