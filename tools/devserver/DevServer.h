#pragma once
// A small HTTP server for a developer's machine and for the tests: it serves the remote
// configuration document and collects analytics batches, and it can misbehave on purpose.
//
// Routes:
//   GET  /config             the configuration document (read from its file at each request),
//                            with an ETag; If-None-Match with the current tag answers 304
//   POST /collect            a batch of newline-delimited JSON events (gzip or plain); every
//                            event whose "id" was not seen before is appended as one line to the
//                            events file, duplicates are counted and dropped; answers
//                            {"accepted":N,"duplicates":M}
//   GET  /fault/hang         never answers (until the server stops)
//   GET  /fault/500          answers 500
//   GET  /fault/garbage      answers 200 with bytes that are not JSON
//   GET  /fault/huge         answers 200 with a 10 MB body
//   GET  /fault/midbody      announces 1000 bytes, sends 100 and closes the connection
//   GET  /fault/late/<ms>    answers the configuration document after <ms> milliseconds
// It listens on 127.0.0.1 only.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

namespace httplib
{
class Server;
}

namespace devserver
{
struct DevServerOptions
{
    std::filesystem::path ConfigFile;  // the document served at /config; 404 while missing
    std::filesystem::path EventsFile;  // where collected events are appended; none kept when empty
    int Port = 0;                      // 0: any free port
};

class DevServer
{
  public:
    explicit DevServer(DevServerOptions i_Options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; false when the port cannot be bound.
    bool Start();
    void Stop();
    int Port() const { return m_Port; }
    std::string Url(std::string_view i_Path) const;

    // While false, /collect answers 503 (a collector that is down).
    void SetCollectorAvailable(bool i_Available) { m_CollectorAvailable = i_Available; }

    std::uint64_t AcceptedEvents() const { return m_Accepted; }
    std::uint64_t DuplicateEvents() const { return m_Duplicates; }
    std::uint64_t Batches() const { return m_Batches; }
    std::uint64_t ConfigRequests() const { return m_ConfigRequests; }

  private:
    void Routes();

    DevServerOptions m_Options;
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    std::atomic<bool> m_CollectorAvailable{true};
    std::atomic<std::uint64_t> m_Accepted{0};
    std::atomic<std::uint64_t> m_Duplicates{0};
    std::atomic<std::uint64_t> m_Batches{0};
    std::atomic<std::uint64_t> m_ConfigRequests{0};

    std::mutex m_EventsMutex;
    std::unordered_set<std::string> m_SeenIds;

    // Hanging answers wait here until the server stops.
    std::mutex m_StopMutex;
    std::condition_variable m_StopWake;
    bool m_Stopping = false;
};
}  // namespace devserver
