// The main thread's cost of analytics: one event logged on a client (formatting the line and
// handing it to the client's thread), and one level start reported by the analytics manager of
// the started game (an event to each of the four services). Allocations are counted on the
// main thread once warm; the clients' own threads commit to SQLite meanwhile, as in play.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "analytics/AnalyticsServicesManager.h"
#include "common/CountingAllocator.h"
#include "framework/Managers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/SdkServices.h"
#include "scene/session/GameSession.h"

namespace
{
// mkdtemp replaces the X's in place and creates the folder, so the pattern has to be a writable
// array and every call gives a folder of its own.
std::filesystem::path FreshDir()
{
    char pattern[] = "/tmp/analytics-bench-XXXXXX";
    return std::filesystem::path(::mkdtemp(pattern));
}

// Divides the allocations of the timed loop by its events, after a warm-up with the same event.
void BM_ClientLogEvent(benchmark::State& state)
{
    const std::filesystem::path data = FreshDir();
    engine::MainThreadQueue queue;
    engine::sdk::AnalyticsClientOptions options;
    options.Service = "GameAnalytics";
    options.DataDir = data;
    options.SessionId = "bench";
    options.DeviceId = "device";
    options.AppVersion = "0.1.0";
    {
        // The inner block destroys the client before its data folder is removed; the queue it was
        // given is declared outside and outlives it.
        engine::sdk::AnalyticsClient client(queue, options);
        const engine::sdk::AnalyticsParam params[] = {engine::sdk::AnalyticsParam::Int("CurrentScore", 120),
                                                      engine::sdk::AnalyticsParam::Int("HighScore", 990),
                                                      engine::sdk::AnalyticsParam::Int("CurrentLevel", 12),
                                                      engine::sdk::AnalyticsParam::Int("HighScoreLevel", 12),
                                                      engine::sdk::AnalyticsParam::Str("LevelId", "12")};
        // Fills and drains the client once before counting, so that memory it takes at first use
        // stays out of the result.
        for (int i = 0; i < 2000; ++i)
        {
            client.Log("design", "LevelStarted:LevelId:12", params, 0.0);
        }
        client.Flush();
        long long events = 0;
        const long long before = benchalloc::Count();
        for (auto _ : state)
        {
            client.Log("design", "LevelStarted:LevelId:12", params, 0.0);
            ++events;
            // The pause stops the clock, not the allocation count, so whatever a flush allocates
            // on this thread is still divided among the events.
            if (events % 256 == 0)
            {
                state.PauseTiming();
                client.Flush();  // what the client's thread does between frames in play
                state.ResumeTiming();
            }
        }
        state.counters["allocs_per_event"] = benchmark::Counter(
            static_cast<double>(benchalloc::Count() - before) / static_cast<double>(events));
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ClientLogEvent);

// Measures the same way one layer up, with a session started so that the manager has its services.
void BM_ManagerLevelStarted(benchmark::State& state)
{
    const std::filesystem::path data = FreshDir();
    // Keeps the cost of log output out of the timings.
    engine::Log::SetEnabled(false);
    {
        engine::Engine engine;
        scene::GameSessionOptions options;
        options.dataDir = data;
        options.skipLoader = true;
        options.headless = true;
        options.buildLevel = [](engine::Engine&, engine::Scene&) {};  // the framework alone
        std::string error;
        std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
        if (session == nullptr)
        {
            state.SkipWithError("the game did not start");
            return;
        }
        for (int i = 0; i < 5; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
        // The cast to a reference throws std::bad_cast if another kind of manager is in place, so
        // the run cannot measure the wrong one.
        auto& analytics = dynamic_cast<TorvinSDKSlim::AnalyticsServicesManager&>(
            TorvinSDKSlim::AnalyticsManager::Instance());
        // With one event to each of four services, 500 reports make 2000 events, as many as the
        // other benchmark's warm-up.
        for (int i = 0; i < 500; ++i)
        {
            analytics.LevelStarted();
        }
        session->Sdk().Analytics().Flush();
        long long reports = 0;
        const long long before = benchalloc::Count();
        for (auto _ : state)
        {
            analytics.LevelStarted();
            ++reports;
            // 64 reports come to 256 events over the four services, 64 for each.
            if (reports % 64 == 0)
            {
                state.PauseTiming();
                session->Sdk().Analytics().Flush();
                state.ResumeTiming();
            }
        }
        state.counters["allocs_per_report"] = benchmark::Counter(
            static_cast<double>(benchalloc::Count() - before) / static_cast<double>(reports));
        // Ends the session while the engine it was started on still exists, and before the folder
        // is removed.
        session.reset();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ManagerLevelStarted);
}  // namespace

BENCHMARK_MAIN();
