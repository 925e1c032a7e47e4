#pragma once
// The remote-configuration service: downloads the configuration document (RemoteConfigTemplate.h)
// from a configured address (https://, http:// or file://), keeps the last good document with its
// entity tag in "<data dir>/remote_config.json", and hands the values for this device to the main
// thread.
//
// Promises:
//  - a fetch runs on a thread of its own; its completion runs once, on the main thread, through
//    the engine's main-thread queue (never after the service is destroyed);
//  - within MinIntervalHours of the last answer from the same address no request is made: the
//    stored document is delivered (Source Stored); otherwise the request carries the stored
//    entity tag and a 304 answer delivers the stored document;
//  - a document that is not of the template shape, a body over the cap, a timeout, an error
//    status or a cut connection deliver nothing (Updated false) and leave the stored document as
//    it was; only a good document replaces it, atomically;
//  - a stored file that cannot be read is set aside as "remote_config.json.bad-<n>" with a log line.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/RemoteConfigTemplate.h"

namespace engine
{
class MainThreadQueue;
}

namespace engine::sdk
{
enum class eRemoteConfigSource
{
    None,     // nothing delivered
    Stored,   // the stored document (fresh enough, or the server said it is current)
    Fetched,  // a new document from the server
};
const char* ToString(eRemoteConfigSource i_Source);

struct RemoteConfigFetchOptions
{
    std::string Url;
    int MinIntervalHours = 6;  // 0: ask the server every time
    int TimeoutMs = 10000;
    std::size_t MaxBytes = 1024u * 1024u;
    RemoteConfigContext Context;
};

struct RemoteConfigFetchResult
{
    bool Updated = false;
    eRemoteConfigSource Source = eRemoteConfigSource::None;
    RemoteConfigDocument Document;
    std::string Error;
};

class RemoteConfigService
{
  public:
    using Completion = std::function<void(const RemoteConfigFetchResult&)>;
    using WallClock = std::function<std::int64_t()>;  // seconds since the epoch

    static constexpr const char* k_FileName = "remote_config.json";

    RemoteConfigService(MainThreadQueue& i_Queue, std::filesystem::path i_DataDir);
    // Stops a fetch still running and waits for it; its completion is dropped.
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // The service made last and still alive; nullptr when there is none.
    static RemoteConfigService* Current();

    // Main thread. A fetch asked for while one runs completes at once with Updated false.
    void Fetch(RemoteConfigFetchOptions i_Options, Completion i_Done);
    bool IsFetching() const { return m_Fetching.load(); }

    // Tests: replaces the wall clock that dates stored answers.
    void SetWallClock(WallClock i_Clock);

    // Reads of the stored document (any thread; they take the file lock).
    struct Stored
    {
        std::string Url;
        std::string ETag;
        std::int64_t FetchedAt = 0;
        std::string Document;
    };
    std::optional<Stored> LoadStored();

  private:
    RemoteConfigFetchResult Run(const RemoteConfigFetchOptions& i_Options);
    bool Save(const Stored& i_Stored, std::string& o_Error);
    std::int64_t Now();

    MainThreadQueue& m_Queue;
    std::filesystem::path m_File;
    struct Shared
    {
        std::mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<Shared> m_Shared;
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_Fetching{false};
    std::thread m_Thread;
    std::mutex m_FileMutex;
    std::mutex m_ClockMutex;
    WallClock m_Clock;
    RemoteConfigService* m_Previous = nullptr;
};
}  // namespace engine::sdk
