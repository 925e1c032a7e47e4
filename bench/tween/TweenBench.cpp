// Tween engine speed: one update of 64,000 float tweens through the engine's normal phase,
// against 64,000 bare tweeny tweens stepped the same way (the floor), and allocations per
// tween start after warm-up (counted by a global operator new).
#include <benchmark/benchmark.h>

#include <tweeny.h>

#include <vector>

#include "common/CountingAllocator.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

using namespace engine;

namespace
{
constexpr int k_TweenCount = 64000;
constexpr float k_FrameSeconds = 1.0f / 60.0f;
constexpr float k_LongDuration = 1.0e6f;  // long enough that no tween finishes while measured

void EngineUpdate(benchmark::State& i_State)
{
    Engine engine;
    TweenEngine tweens(engine, k_TweenCount);
    std::vector<float> values(k_TweenCount, 0.0f);
    for (int i = 0; i < k_TweenCount; ++i)
    {
        float* value = &values[static_cast<std::size_t>(i)];
        Tweens::To([value] { return *value; }, [value](float i_V) { *value = i_V; }, 1.0f, k_LongDuration);
    }
    for (auto _ : i_State)
    {
        tweens.AfterUpdate(k_FrameSeconds, k_FrameSeconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    i_State.SetItemsProcessed(i_State.iterations() * k_TweenCount);
}
BENCHMARK(EngineUpdate)->Unit(benchmark::kMicrosecond);

void TweenyFloor(benchmark::State& i_State)
{
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(k_TweenCount);
    for (int i = 0; i < k_TweenCount; ++i)
    {
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(static_cast<int>(k_LongDuration * 1000.0f))
                             .via(tweeny::easing::quadraticOut));
    }
    std::vector<float> values(k_TweenCount, 0.0f);
    const auto stepMs = static_cast<int32_t>(k_FrameSeconds * 1000.0f);
    for (auto _ : i_State)
    {
        for (std::size_t i = 0; i < tweens.size(); ++i)
        {
            values[i] = tweens[i].step(stepMs);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    i_State.SetItemsProcessed(i_State.iterations() * k_TweenCount);
}
BENCHMARK(TweenyFloor)->Unit(benchmark::kMicrosecond);

// Starts (and kills) a batch of tweens with ids, targets and callbacks, and a sequence, after
// one warm-up batch; reports the allocations of the measured batches per start.
void AllocationsPerStart(benchmark::State& i_State)
{
    constexpr int k_Batch = 1000;
    Engine engine;
    TweenEngine tweens(engine, 4 * k_Batch);
    SceneObject& object = engine.CreateObject("Target");
    float value = 0.0f;
    int completed = 0;
    auto batch = [&]
    {
        for (int i = 0; i < k_Batch; ++i)
        {
            Tweens::To([&value] { return value; }, [&value](float i_V) { value = i_V; }, 1.0f, 1.0f)
                .SetId(i % 7)
                .SetTarget(object)
                .SetLoops(2, eLoopType::Yoyo)
                .OnComplete([&completed] { ++completed; });
            Tweens::LocalMove(object.GetTransform(), Vector3(1.0f), 0.5f).SetId("move");
        }
        Sequence sequence = Tweens::NewSequence();
        sequence.Append(Tweens::Scale(object.GetTransform(), 2.0f, 0.5f))
            .AppendInterval(0.25f)
            .AppendCallback([&completed] { ++completed; });
        engine.Frame(k_FrameSeconds);
        Tweens::Kill(3);
        Tweens::KillAll(true);
    };
    batch();  // warm-up: slots, lists, index and sequence item storage reach their size
    long long allocations = 0;
    long long starts = 0;
    for (auto _ : i_State)
    {
        const long long before = benchalloc::Count();
        batch();
        allocations += benchalloc::Count() - before;
        starts += 2 * k_Batch + 2;
    }
    i_State.counters["allocations_per_start"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(starts));
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(AllocationsPerStart)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
