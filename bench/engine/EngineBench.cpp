// Frame cost of the engine core: empty per-frame hooks, routine resumes, and allocations per
// frame once warm (a counting global allocator; the goal is zero).
#include <benchmark/benchmark.h>

#include "common/CountingAllocator.h"
#include "platform/core/Engine.h"

namespace
{
class Empty : public engine::Component
{
  public:
    void Update() override {}
};

class Host : public engine::Component
{
};

engine::Routine EveryFrame()
{
    while (true)
    {
        co_await engine::WaitForNextFrame{};
    }
}

// Frames of 1/60 s never cross a physics step boundary in pairs; use a delta below the fixed
// step so that only the measured hooks run.
constexpr float k_Delta = 0.01f;

// Warms the engine up, then runs frames for the benchmark and reports the cost of each of
// i_PerFrame calls (under i_CounterName) and the allocations per frame.
void MeasureFrames(benchmark::State& state, engine::Engine& i_Engine, int i_PerFrame,
                   const char* i_CounterName)
{
    for (int i = 0; i < 10; ++i)
    {
        i_Engine.Frame(k_Delta);
    }
    const long long before = benchalloc::Count();
    long long frames = 0;
    for (auto _ : state)
    {
        i_Engine.Frame(k_Delta);
        ++frames;
    }
    state.counters[i_CounterName] =
        benchmark::Counter(static_cast<double>(i_PerFrame) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchalloc::Count() - before) / static_cast<double>(frames);
}

void BM_EmptyUpdate(benchmark::State& state)
{
    engine::Engine eng;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        eng.CreateObject("o").AddComponent<Empty>();
    }
    MeasureFrames(state, eng, count, "ns_per_update");
}

void BM_RoutineResume(benchmark::State& state)
{
    engine::Engine eng;
    const int count = static_cast<int>(state.range(0));
    Host& host = eng.CreateObject("host").AddComponent<Host>();
    for (int i = 0; i < count; ++i)
    {
        host.StartRoutine(EveryFrame());
    }
    MeasureFrames(state, eng, count, "ns_per_resume");
}

// Starting and finishing routines in steady play reuses pooled coroutine frames.
void BM_RoutineStartStop(benchmark::State& state)
{
    engine::Engine eng;
    Host& host = eng.CreateObject("host").AddComponent<Host>();
    for (int i = 0; i < 64; ++i)
    {
        engine::RoutineHandle h = host.StartRoutine(EveryFrame());
        host.StopRoutine(h);
    }
    const long long before = benchalloc::Count();
    long long starts = 0;
    for (auto _ : state)
    {
        engine::RoutineHandle h = host.StartRoutine(EveryFrame());
        host.StopRoutine(h);
        ++starts;
    }
    state.counters["allocs_per_start"] =
        static_cast<double>(benchalloc::Count() - before) / static_cast<double>(starts);
}
}  // namespace

BENCHMARK(BM_EmptyUpdate)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResume)->Arg(10000);
BENCHMARK(BM_RoutineStartStop);
BENCHMARK_MAIN();
