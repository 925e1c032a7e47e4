#pragma once
// HTTP(S) requests over libcurl, off the main thread; libcurl itself is opened on the first
// transfer (CurlLibrary.h).
//
// Promises:
//  - an address without a scheme is taken as https://; only https://, http:// and (when the
//    request allows it) file:// are fetched, and a redirect may lead only to https:// or http://;
//  - a transfer never takes longer than its timeout and never keeps more than its size cap: a
//    body over the cap ends the transfer as TooLarge, whatever the server announced;
//  - a download to a file (SaveAs) goes to "<data dir>/downloads/<name>.part" and is renamed to
//    its name only when complete; the name is a plain file name chosen by the game, never by the
//    server;
//  - WebRequest::Send runs the transfer on a thread of its own and hands the response to the main
//    thread through the engine's main-thread queue; the completion runs exactly once (also when
//    the request is cancelled or the client is destroyed first: then it is not run at all).
//
// Perform is the blocking form, for threads that are not the main thread (the SDK stand-ins'
// upload and fetch threads).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine
{
class MainThreadQueue;

enum class eWebResult
{
    Ok,            // a 2xx answer (or a file read)
    NotModified,   // 304: the copy the caller holds is current
    HttpError,     // any other status; Status holds it
    Timeout,       // the connection or the whole transfer took too long
    TooLarge,      // the body passed the size cap
    Refused,       // the address or the file name was not allowed; nothing was sent
    NetworkError,  // no connection, a reset, a truncated body, a TLS failure
    FileError,     // the download could not be written
    Cancelled,
};
const char* ToString(eWebResult i_Result);

struct WebRequestOptions
{
    static constexpr std::size_t k_DefaultMaxBytes = 8u * 1024u * 1024u;

    std::string Method = "GET";        // "GET" or "POST"
    std::vector<std::string> Headers;  // "Name: value"
    std::string Body;                  // sent with POST
    std::size_t MaxBytes = k_DefaultMaxBytes;
    int TimeoutMs = 10000;  // the whole transfer
    int ConnectTimeoutMs = 5000;
    bool AllowFile = false;            // file:// addresses (offline tuning, tests)
    std::string SaveAs;                // a plain file name: the body goes to SaveFolder
    std::filesystem::path SaveFolder;  // Send fills "<data dir>/downloads" when empty
};

struct WebResponse
{
    eWebResult Result = eWebResult::NetworkError;
    long Status = 0;
    std::string Body;                                          // empty when saved to a file
    std::vector<std::pair<std::string, std::string>> Headers;  // names in lower case
    std::string Error;
    std::filesystem::path SavedTo;

    bool IsOk() const { return Result == eWebResult::Ok; }
    // The value of the first header of that (lower-case) name; empty when absent.
    std::string_view Header(std::string_view i_LowerName) const;
};

class WebRequest
{
  public:
    using Completion = std::function<void(const WebResponse&)>;
    using Id = std::uint64_t;

    static constexpr const char* k_DownloadFolder = "downloads";

    // Results are posted to i_Queue; the client must be destroyed before the queue's engine.
    explicit WebRequest(MainThreadQueue& i_Queue);
    // Cancels every transfer still running and waits for their threads.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // The client made last and still alive; nullptr when there is none.
    static WebRequest* Current();

    // Main thread. Starts the transfer; i_Done runs on the main thread once it has finished.
    Id Send(std::string i_Url, WebRequestOptions i_Options, Completion i_Done);
    // Main thread. The transfer stops soon; its completion is not run.
    void Cancel(Id i_Id);
    // Transfers started and not yet handed to the main thread.
    std::size_t RunningCount() const;

    // Any thread but the main one: runs the transfer on the calling thread. i_Cancel, when given,
    // stops it early once it reads true.
    static WebResponse Perform(std::string_view i_Url, const WebRequestOptions& i_Options,
                               const std::atomic<bool>* i_Cancel = nullptr);

    // The address as it will be fetched (a missing scheme becomes https://), or empty with a
    // reason in o_Error when it is refused.
    static std::string NormaliseAddress(std::string_view i_Url, bool i_AllowFile, std::string& o_Error);
    // True for a plain file name: no folder separator, not "." or "..", no control characters.
    static bool IsPlainFileName(std::string_view i_Name);

  private:
    struct Transfer
    {
        Id id = 0;
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
        std::thread thread;
    };
    void ReapFinished();

    MainThreadQueue& m_Queue;
    // Shared with the transfer threads: whether the client is still there to deliver to.
    struct Shared
    {
        std::mutex mutex;
        bool alive = true;
        std::unordered_set<Id> cancelled;
    };
    std::shared_ptr<Shared> m_Shared;
    mutable std::mutex m_Mutex;
    std::vector<std::unique_ptr<Transfer>> m_Transfers;
    Id m_NextId = 1;
    WebRequest* m_Previous = nullptr;
};
}  // namespace engine
