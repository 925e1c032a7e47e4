// Rendering cost per frame under whatever GL the machine has (llvmpipe in CI): the sample scene
// against an empty clear-and-swap frame at the same size, each frame waited for, and the C++
// allocations per steady frame (which must be zero).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/CountingAllocator.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "scene/sample/SampleScene.h"

namespace
{
using namespace engine;

void RenderScene(benchmark::State& i_State, const char* i_Scene)
{
    const int width = static_cast<int>(i_State.range(0));
    const int height = static_cast<int>(i_State.range(1));
    WindowConfig config;
    config.mode = eWindowMode::Offscreen;
    config.width = width;
    config.height = height;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(config, error);
    if (window == nullptr)
    {
        i_State.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<Renderer> renderer = CreateGlRenderer(*window, error);
    if (renderer == nullptr)
    {
        i_State.SkipWithError(error.c_str());
        return;
    }
    Input::Instance().SetScreen(width, height, 0.0f);
    {
        Engine engine;
        UiSystem ui;
        EventSystem events;
        engine.AddService(ui);
        engine.AddService(events);
        MixerSettings audio;
        audio.openDevice = false;
        Mixer mixer(engine, audio);
        renderer->SetUiSource(&ui);
        engine.AddService(*renderer);
        TorvinSDKSlim::sample::RegisterSampleScenes(engine);
        engine.LoadScene(i_Scene);
        for (int i = 0; i < 30; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
        renderer->Finish();

        const long long before = benchalloc::Count();
        int64_t frames = 0;
        for (auto _ : i_State)
        {
            engine.Frame(1.0f / 60.0f);
            renderer->Finish();
            ++frames;
        }
        i_State.counters["allocs/frame"] =
            static_cast<double>(benchalloc::Count() - before) / static_cast<double>(frames > 0 ? frames : 1);
        i_State.counters["draws"] = renderer->Stats().drawCalls;
        i_State.SetLabel(renderer->Description());
        engine.RemoveService(*renderer);
    }
    Input::Instance().Reset();
}

void BM_SampleSceneFrame(benchmark::State& i_State)
{
    RenderScene(i_State, TorvinSDKSlim::sample::k_SampleSceneName);
}
void BM_EmptyClearAndSwapFrame(benchmark::State& i_State)
{
    RenderScene(i_State, TorvinSDKSlim::sample::k_EmptySceneName);
}

BENCHMARK(BM_SampleSceneFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyClearAndSwapFrame)
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
}  // namespace

BENCHMARK_MAIN();
