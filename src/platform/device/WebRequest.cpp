/*
 * Carries out web transfers with libcurl, either blocking on the calling thread or on one thread
 * per request. Send starts a thread that calls Perform, which checks the address, method and file
 * name, runs curl with callbacks that share one Sink, and turns curl's outcome into a WebResponse.
 * The thread then posts that response to the main-thread queue, where the posted work decides
 * under a lock whether the completion may still run. m_Mutex guards the list of transfers; the
 * mutex in Shared guards the state that posted work reads, since that work can outlive the client.
 */
#include "platform/device/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/device/Application.h"
#include "platform/device/CurlLibrary.h"

namespace engine
{
namespace
{
WebRequest* s_Current = nullptr;

std::string Lower(std::string_view i_Text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7f can be.
    std::string out(i_Text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Only the text is lowered, so the prefix must already be in lower case or it can never match.
bool StartsWith(std::string_view i_Text, std::string_view i_Prefix)
{
    return i_Text.size() >= i_Prefix.size() && Lower(i_Text.substr(0, i_Prefix.size())) == i_Prefix;
}

// What one transfer collects while curl runs.
struct Sink
{
    const WebRequestOptions* options = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    WebResponse* response = nullptr;
    // Null when the body is collected in memory.
    std::FILE* file = nullptr;
    std::size_t received = 0;
    // curl reports the same write error whichever reason OnBody had for stopping, so these two
    // flags tell Perform which one it was.
    bool tooLarge = false;
    bool fileFailed = false;
};

std::size_t OnBody(char* i_Data, std::size_t i_Size, std::size_t i_Count, void* i_Sink)
{
    Sink& sink = *static_cast<Sink*>(i_Sink);
    const std::size_t bytes = i_Size * i_Count;
    // The cap is tested before the chunk is stored, and a chunk that would pass it is dropped
    // whole. With a cap of 10 and 8 bytes received, 2 more are accepted, but 3 more (11 > 10) end
    // the transfer.
    if (sink.received + bytes > sink.options->MaxBytes)
    {
        sink.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink.received += bytes;
    // The status is not looked at here, so with SaveAs even the body of an error answer goes to
    // the file and Body stays empty.
    if (sink.file != nullptr)
    {
        if (std::fwrite(i_Data, 1, bytes, sink.file) != bytes)
        {
            sink.fileFailed = true;
            return 0;
        }
        return bytes;
    }
    sink.response->Body.append(i_Data, bytes);
    return bytes;
}

// curl calls this once per header line. Each path returns the full byte count, because any other
// value would make curl abort the transfer.
std::size_t OnHeader(char* i_Data, std::size_t i_Size, std::size_t i_Count, void* i_Sink)
{
    Sink& sink = *static_cast<Sink*>(i_Sink);
    const std::size_t bytes = i_Size * i_Count;
    std::string_view line(i_Data, bytes);
    if (StartsWith(line, "http/"))
    {
        sink.response->Headers.clear();  // a new response (after a redirect or a 100)
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
    {
        return bytes;
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    {
        value.remove_prefix(1);
    }
    // The line arrives with its line ending, so "ETag: abc\r\n" is stored as "etag" and "abc".
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    {
        value.remove_suffix(1);
    }
    // Bounds the memory a server can make the response use; headers after the hundredth are
    // ignored without failing the transfer.
    if (sink.response->Headers.size() < 100)
    {
        sink.response->Headers.emplace_back(Lower(line.substr(0, colon)), std::string(value));
    }
    return bytes;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
// Cancelled. Relaxed order is enough because the flag publishes no other data.
int OnProgress(void* i_Sink, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const Sink& sink = *static_cast<Sink*>(i_Sink);
    return (sink.cancel != nullptr && sink.cancel->load(std::memory_order_relaxed)) ? 1 : 0;
}

WebResponse Refuse(std::string i_Why)
{
    WebResponse response;
    response.Result = eWebResult::Refused;
    response.Error = std::move(i_Why);
    return response;
}
}  // namespace

const char* ToString(eWebResult i_Result)
{
    switch (i_Result)
    {
        case eWebResult::Ok:
            return "Ok";
        case eWebResult::NotModified:
            return "NotModified";
        case eWebResult::HttpError:
            return "HttpError";
        case eWebResult::Timeout:
            return "Timeout";
        case eWebResult::TooLarge:
            return "TooLarge";
        case eWebResult::Refused:
            return "Refused";
        case eWebResult::NetworkError:
            return "NetworkError";
        case eWebResult::FileError:
            return "FileError";
        case eWebResult::Cancelled:
            return "Cancelled";
    }
    return "?";
}

// The returned view points into Headers, so it must not be used after the response is changed or
// destroyed.
std::string_view WebResponse::Header(std::string_view i_LowerName) const
{
    for (const auto& [name, value] : Headers)
    {
        if (name == i_LowerName)
        {
            return value;
        }
    }
    return {};
}

std::string WebRequest::NormaliseAddress(std::string_view i_Url, bool i_AllowFile, std::string& o_Error)
{
    // The cast to unsigned char lets bytes from 0x80 up pass, so UTF-8 text is not mistaken for
    // control characters.
    for (const char c : i_Url)
    {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
        {
            o_Error = "the address holds a space or a control character";
            return {};
        }
    }
    if (i_Url.empty())
    {
        o_Error = "the address is empty";
        return {};
    }
    const std::size_t scheme = i_Url.find("://");
    if (scheme == std::string_view::npos)
    {
        return "https://" + std::string(i_Url);
    }
    const std::string name = Lower(i_Url.substr(0, scheme));
    if (name == "https" || name == "http" || (name == "file" && i_AllowFile))
    {
        return std::string(i_Url);
    }
    o_Error = "the scheme '" + name + "' is not allowed here";
    return {};
}

bool WebRequest::IsPlainFileName(std::string_view i_Name)
{
    // A name of 200 bytes still passes, 201 does not. The colon is refused below along with both
    // slashes, since on Windows it can mark a drive.
    if (i_Name.empty() || i_Name == "." || i_Name == ".." || i_Name.size() > 200)
    {
        return false;
    }
    return std::none_of(
        i_Name.begin(), i_Name.end(),
        [](char c) { return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

WebResponse WebRequest::Perform(std::string_view i_Url, const WebRequestOptions& i_Options,
                                const std::atomic<bool>* i_Cancel)
{
    std::string error;
    const std::string url = NormaliseAddress(i_Url, i_Options.AllowFile, error);
    if (url.empty())
    {
        return Refuse(error);
    }
    if (i_Options.Method != "GET" && i_Options.Method != "POST")
    {
        return Refuse("the method '" + i_Options.Method + "' is not supported");
    }
    std::filesystem::path target;
    std::filesystem::path partial;
    if (!i_Options.SaveAs.empty())
    {
        if (!IsPlainFileName(i_Options.SaveAs))
        {
            return Refuse("'" + i_Options.SaveAs + "' is not a plain file name");
        }
        if (i_Options.SaveFolder.empty())
        {
            return Refuse("a download needs its folder");
        }
        std::error_code ec;
        // The error code is not examined here: if the folder could not be made, opening the file
        // below fails and gives FileError.
        std::filesystem::create_directories(i_Options.SaveFolder, ec);
        target = i_Options.SaveFolder / i_Options.SaveAs;
        partial = target;
        // Appends to the file name without adding a separator, so "a.json" becomes "a.json.part"
        // in the same folder, and the later rename stays within that folder.
        partial += ".part";
    }

    WebResponse response;
    // Fetched before the file is opened, so that failing to get the library leaves no partial file
    // behind.
    const CurlLibrary* lib = CurlLibrary::Get(response.Error);
    if (lib == nullptr)
    {
        response.Result = eWebResult::NetworkError;
        return response;
    }
    Sink sink;
    sink.options = &i_Options;
    sink.cancel = i_Cancel;
    sink.response = &response;
    if (!partial.empty())
    {
        sink.file = std::fopen(partial.c_str(), "wb");
        if (sink.file == nullptr)
        {
            response.Result = eWebResult::FileError;
            response.Error = "cannot write " + partial.string();
            return response;
        }
    }

    CURL* curl = lib->easy_init();
    curl_slist* headers = nullptr;
    for (const std::string& header : i_Options.Headers)
    {
        headers = lib->slist_append(headers, header.c_str());
    }
    lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, i_Options.AllowFile ? "http,https,file" : "http,https");
    // Narrower than the line above on purpose: even a request with AllowFile cannot be redirected
    // to a local file.
    lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would not suit transfers running on
    // several threads.
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Clamped to at least 1 ms because curl reads 0 as no time limit at all. The cast matters too:
    // these options are passed as variadic arguments and curl expects a long.
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, i_Options.TimeoutMs)));
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(1, i_Options.ConnectTimeoutMs)));
    // Lets curl give up early when the server announces a size over the cap. OnBody enforces the
    // cap for bodies whose size is not announced.
    lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(i_Options.MaxBytes));
    lib->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    lib->easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    // curl leaves the progress callback uncalled by default; without this line a cancel flag would
    // have no effect on a running transfer.
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (headers != nullptr)
    {
        lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    if (i_Options.Method == "POST")
    {
        lib->easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy this data, so the body must stay alive until easy_perform returns;
        // i_Options does. The explicit size lets a body with zero bytes in it go out whole.
        lib->easy_setopt(curl, CURLOPT_POSTFIELDS, i_Options.Body.data());
        lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(i_Options.Body.size()));
    }

    const CURLcode code = lib->easy_perform(curl);
    // The status has to be read before easy_cleanup destroys the handle, and the header list may
    // be freed only once the transfer is over.
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);

    bool fileOk = true;
    if (sink.file != nullptr)
    {
        fileOk = std::fflush(sink.file) == 0;
        // fclose stands first in the expression so that the file is closed even when the flush
        // failed. Closing before the rename also matters, as Windows may refuse to rename an open
        // file.
        fileOk = (std::fclose(sink.file) == 0) && fileOk;
    }

    if (code == CURLE_OK)
    {
        // A file read has no HTTP status, so it counts as Ok as soon as curl succeeds.
        const bool isFile = StartsWith(url, "file:");
        if (isFile || (response.Status >= 200 && response.Status < 300))
        {
            response.Result = eWebResult::Ok;
        }
        else if (response.Status == 304)
        {
            response.Result = eWebResult::NotModified;
        }
        else
        {
            response.Result = eWebResult::HttpError;
            response.Error = "the server answered " + std::to_string(response.Status);
        }
    }
    else if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    {
        response.Result = eWebResult::TooLarge;
        response.Error = "the body passed the cap of " + std::to_string(i_Options.MaxBytes) + " bytes";
    }
    else if (sink.fileFailed)
    {
        response.Result = eWebResult::FileError;
        response.Error = "cannot write " + partial.string();
    }
    else if (code == CURLE_OPERATION_TIMEDOUT)
    {
        response.Result = eWebResult::Timeout;
        response.Error = lib->easy_strerror(code);
    }
    else if (code == CURLE_ABORTED_BY_CALLBACK)
    {
        response.Result = eWebResult::Cancelled;
        response.Error = "cancelled";
    }
    else if (code == CURLE_UNSUPPORTED_PROTOCOL)
    {
        response.Result = eWebResult::Refused;
        response.Error = lib->easy_strerror(code);
    }
    else
    {
        response.Result = eWebResult::NetworkError;
        response.Error = lib->easy_strerror(code);
    }

    if (!partial.empty())
    {
        std::error_code ec;
        if (response.Result == eWebResult::Ok && fileOk)
        {
            // Only a complete and fully flushed download reaches its final name. A failed rename
            // turns the result into FileError, so the block below then removes the partial file.
            std::filesystem::rename(partial, target, ec);
            if (ec)
            {
                response.Result = eWebResult::FileError;
                response.Error = "cannot rename " + partial.string() + ": " + ec.message();
            }
            else
            {
                response.SavedTo = target;
            }
        }
        else if (response.Result == eWebResult::Ok)
        {
            response.Result = eWebResult::FileError;
            response.Error = "cannot write " + partial.string();
        }
        if (response.Result != eWebResult::Ok)
        {
            std::filesystem::remove(partial, ec);
        }
    }
    // An error answer keeps its body so the caller can read the server's explanation; for the
    // other failures a half-received body is discarded.
    if (response.Result != eWebResult::Ok && response.Result != eWebResult::HttpError)
    {
        response.Body.clear();
    }
    return response;
}

WebRequest::WebRequest(MainThreadQueue& i_Queue) : m_Queue(i_Queue), m_Shared(std::make_shared<Shared>())
{
    // Clients form a chain through m_Previous: after making A and then B, Current gives B, and
    // destroying B makes A current again.
    m_Previous = s_Current;
    s_Current = this;
}

WebRequest::~WebRequest()
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        // Done first, so that results already waiting in the queue, or posted while the threads
        // wind down, do not run their completions.
        m_Shared->alive = false;
    }
    std::vector<std::unique_ptr<Transfer>> transfers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        transfers.swap(m_Transfers);
    }
    // All transfers are flagged before the first join, so they wind down side by side instead of
    // one after another.
    for (auto& transfer : transfers)
    {
        transfer->cancel = true;
    }
    for (auto& transfer : transfers)
    {
        if (transfer->thread.joinable())
        {
            transfer->thread.join();
        }
    }
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
}

WebRequest* WebRequest::Current()
{
    return s_Current;
}

// Joins the threads that are done. Send calls it, so a finished thread stays in the list until the
// next Send or the destructor. The join happens outside the lock and is short, since setting
// finished is the last thing a thread does.
void WebRequest::ReapFinished()
{
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto split = std::stable_partition(m_Transfers.begin(), m_Transfers.end(),
                                           [](const auto& i_T) { return !i_T->finished.load(); });
        std::move(split, m_Transfers.end(), std::back_inserter(done));
        m_Transfers.erase(split, m_Transfers.end());
    }
    for (auto& transfer : done)
    {
        transfer->thread.join();
    }
}

WebRequest::Id WebRequest::Send(std::string i_Url, WebRequestOptions i_Options, Completion i_Done)
{
    // Must come before the lock below: ReapFinished takes m_Mutex itself, and a std::mutex cannot
    // be locked twice by one thread.
    ReapFinished();
    if (!i_Options.SaveAs.empty() && i_Options.SaveFolder.empty())
    {
        // Perform refuses a download without a folder, so the default is filled in here.
        i_Options.SaveFolder = Application::DataDir() / k_DownloadFolder;
    }
    auto transfer = std::make_unique<Transfer>();
    // The thread keeps this pointer. It stays valid when m_Transfers grows, because the vector
    // holds unique_ptrs, and a Transfer is destroyed only after its thread was joined.
    Transfer* raw = transfer.get();
    std::lock_guard<std::mutex> lock(m_Mutex);
    raw->id = m_NextId++;
    const Id id = raw->id;
    // The posted work holds its own reference, so the lock and the alive flag still exist if it
    // runs after the client is gone.
    std::shared_ptr<Shared> shared = m_Shared;
    MainThreadQueue* queue = &m_Queue;
    raw->thread = std::thread(
        [raw, shared, queue, id, url = std::move(i_Url), options = std::move(i_Options),
         done = std::move(i_Done)]() mutable
        {
            WebResponse response = Perform(url, options, &raw->cancel);
            if (!raw->cancel.load())
            {
                queue->Post(
                    [shared, id, done = std::move(done), response = std::move(response)]()
                    {
                        {
                            // The lock ends before the completion runs, so a completion may itself
                            // call Cancel, which takes the same mutex.
                            std::lock_guard<std::mutex> sharedLock(shared->mutex);
                            if (!shared->alive || shared->cancelled.erase(id) > 0)
                            {
                                return;
                            }
                        }
                        if (done)
                        {
                            done(response);
                        }
                    });
            }
            // Set after the post, so RunningCount drops only once the result is queued. Nothing
            // may touch raw after this line.
            raw->finished = true;
        });
    m_Transfers.push_back(std::move(transfer));
    return id;
}

void WebRequest::Cancel(Id i_Id)
{
    {
        // The result may already wait in the queue; the posted work drops it.
        std::lock_guard<std::mutex> sharedLock(m_Shared->mutex);
        // Both marks are needed: the flag set below stops a transfer that is still running, while
        // this entry catches one that passed its last check of the flag and posts its result
        // anyway.
        m_Shared->cancelled.insert(i_Id);
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& transfer : m_Transfers)
    {
        if (transfer->id == i_Id)
        {
            transfer->cancel = true;
        }
    }
}

std::size_t WebRequest::RunningCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Counts by flag rather than by list size, because finished transfers remain in the list until
    // they are reaped.
    return static_cast<std::size_t>(std::count_if(m_Transfers.begin(), m_Transfers.end(),
                                                  [](const auto& i_T) { return !i_T->finished.load(); }));
}
}  // namespace engine
