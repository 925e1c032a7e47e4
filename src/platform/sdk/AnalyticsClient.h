#pragma once
// One analytics service's client: events logged on the main thread go to a durable queue in the
// data folder ("analytics_<service>.db", EventQueue.h) and, when a collector address is set, are
// posted in batches as gzip-compressed newline-delimited JSON.
//
// An event is one JSON object on one line:
//   {"id":"<session>:<service>:<seq>","session":"<session>","seq":12,"ts":1766651876123,
//    "service":"GameAnalytics","type":"design","name":"LevelStarted:LevelId:01","value":0,
//    "params":{"CurrentLevel":1,"Success":"true"},"device":"<device id>","app":"0.1.0",
//    "platform":"desktop"}
// id is unique per event and stays the same on every retry, so a collector drops duplicates by
// it; seq counts the events of one session and service from 1; ts is the wall clock in
// milliseconds since the epoch at the moment of logging; value is present only when given.
//
// Promises:
//  - Log() runs on the main thread in a few microseconds and allocates nothing once its buffer
//    has grown to the traffic: it formats the line into a buffer that the client's thread takes;
//  - the client's thread commits what was logged to the queue within CommitIntervalMs, and
//    Flush() (main thread) waits until everything logged so far is committed; the destructor
//    commits the rest; a committed event is never lost by a quit or a kill;
//  - a batch leaves the queue only after the collector answered 2xx; any other answer, a
//    timeout or no connection keeps it and the next attempt waits (1 s, doubling to 5 min, with
//    jitter); a 4xx other than 408 and 429 means the collector will never take the batch: it is
//    dropped and counted as rejected;
//  - beyond QueueCap events the oldest are dropped and counted (kept across runs); each batch
//    carries the count in the header "X-Dropped-Events";
//  - nothing blocks the main thread but Flush() and, at quit, DrainFor().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/EventQueue.h"

namespace engine
{
class MainThreadQueue;
}

namespace engine::sdk
{
// One event parameter; the views must live until Log() returns.
struct AnalyticsParam
{
    enum class eKind
    {
        String,
        Long,
        Double,
    };
    std::string_view Key;
    eKind Kind = eKind::String;
    std::string_view Text;
    std::int64_t Long = 0;
    double Double = 0.0;

    static AnalyticsParam Str(std::string_view i_Key, std::string_view i_Value)
    {
        return AnalyticsParam{i_Key, eKind::String, i_Value, 0, 0.0};
    }
    static AnalyticsParam Int(std::string_view i_Key, std::int64_t i_Value)
    {
        return AnalyticsParam{i_Key, eKind::Long, {}, i_Value, 0.0};
    }
    static AnalyticsParam Real(std::string_view i_Key, double i_Value)
    {
        return AnalyticsParam{i_Key, eKind::Double, {}, 0, i_Value};
    }
};

struct AnalyticsClientOptions
{
    std::string Service;  // a plain name: letters and digits
    std::filesystem::path DataDir;
    std::string SessionId;
    std::string DeviceId;
    std::string AppVersion;
    std::string Platform = "desktop";
    std::size_t QueueCap = 20000;
    std::size_t BatchSize = 200;
    int CommitIntervalMs = 200;
    int UploadIntervalMs = 2000;  // the longest an event waits for a batch to fill
    int TimeoutMs = 10000;
    int BackoffMinMs = 1000;
    int BackoffMaxMs = 300000;
};

class AnalyticsClient
{
  public:
    static constexpr std::size_t k_BufferBytes = 64 * 1024;

    AnalyticsClient(MainThreadQueue& i_Queue, AnalyticsClientOptions i_Options);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Any thread. Empty: batches stay in the queue.
    void SetCollectorUrl(std::string i_Url);

    // Main thread.
    void Log(std::string_view i_Type, std::string_view i_Name, std::span<const AnalyticsParam> i_Params,
             std::optional<double> i_Value = std::nullopt);
    // Main thread: waits until every event logged so far is committed to the queue.
    void Flush();
    // Any thread: wakes the client's thread to upload now (backoff permitting).
    void UploadSoon();
    // Main thread, at quit: commits, then sends every queued event without waiting for full
    // batches, for at most i_Milliseconds; true when the queue is empty. Events still queued stay
    // for the next run.
    bool DrainFor(int i_Milliseconds);

    const std::string& Service() const { return m_Options.Service; }
    std::filesystem::path QueueFile() const;

    // Counters of this run (any thread).
    std::uint64_t Logged() const { return m_Logged.load(); }
    std::uint64_t Committed() const { return m_Committed.load(); }
    std::uint64_t Uploaded() const { return m_Uploaded.load(); }
    std::uint64_t Rejected() const { return m_Rejected.load(); }
    std::uint64_t FailedAttempts() const { return m_Failures.load(); }
    // The queue's state, read through a connection of its own (tests and tools; blocks).
    std::int64_t QueuedCount() const;
    std::int64_t DroppedCount() const;
    std::vector<std::string> QueuedLines() const;

  private:
    void CommitLoop();
    void UploadLoop();
    bool CommitPending();
    bool UploadOnce(EventQueue& i_Events, bool i_Force);  // true when it made progress and more may follow

    MainThreadQueue& m_Queue;
    AnalyticsClientOptions m_Options;
    std::string m_IdPrefix;  // "<session>:<service>:"

    // Main thread only.
    std::uint64_t m_NextSeq = 1;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_CommittedWake;
    std::string m_Front;  // lines logged and not yet taken by the thread
    std::string m_CollectorUrl;
    bool m_Stop = false;
    bool m_UploadSoon = false;
    bool m_FlushRequested = false;
    std::uint64_t m_TakenThrough = 0;  // events taken from m_Front and committed
    std::uint64_t m_LastLogged = 0;    // seq of the newest event in m_Front
    bool m_QueueReady = false;         // the committer has opened (or failed to open) the queue

    std::atomic<std::uint64_t> m_Logged{0};
    std::atomic<std::uint64_t> m_Committed{0};
    std::atomic<std::uint64_t> m_Uploaded{0};
    std::atomic<std::uint64_t> m_Rejected{0};
    std::atomic<std::uint64_t> m_Failures{0};
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Draining{false};

    // Main thread only: the line being formatted.
    std::string m_Line;

    // The committer thread only.
    EventQueue m_Events;
    std::string m_Back;
    std::vector<std::string_view> m_Lines;

    // The uploader thread only.
    int m_BackoffMs = 0;
    std::uint64_t m_Jitter = 0x9e3779b97f4a7c15ull;

    std::mutex m_UploadMutex;
    std::condition_variable m_UploadWake;
    std::thread m_Committer;
    std::thread m_Uploader;
};
}  // namespace engine::sdk
