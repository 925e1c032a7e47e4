/*
 * Brings a configuration document from the network or the stored file to a completion on the main
 * thread. Fetch claims the single worker thread, where Run loads the stored copy, decides whether
 * a request is due, evaluates the text for the device and saves a good answer; the result then
 * travels back through the main-thread queue. The worker and the main thread share two atomic
 * flags, for cancelling and for being busy, while separate mutexes guard the file, the clock and
 * the alive flag that queued completions test. The destructor joins the worker, so Run may use the
 * members throughout.
 */
#include "platform/sdk/RemoteConfigService.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/WebRequest.h"
#include "platform/sdk/WorkerLog.h"

namespace engine::sdk
{
namespace
{
RemoteConfigService* s_Current = nullptr;
}

const char* ToString(eRemoteConfigSource i_Source)
{
    switch (i_Source)
    {
        case eRemoteConfigSource::None:
            return "none";
        case eRemoteConfigSource::Stored:
            return "stored";
        case eRemoteConfigSource::Fetched:
            return "fetched";
    }
    return "?";
}

RemoteConfigService::RemoteConfigService(MainThreadQueue& i_Queue, std::filesystem::path i_DataDir)
    : m_Queue(i_Queue), m_File(std::move(i_DataDir) / k_FileName), m_Shared(std::make_shared<Shared>())
{
    m_Previous = s_Current;
    s_Current = this;
}

RemoteConfigService::~RemoteConfigService()
{
    {
        // Completions already queued test this flag when they run, so clearing it here drops them.
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Shared->alive = false;
    }
    // The running request holds a pointer to this flag, so it has to be set before the join.
    m_Cancel = true;
    if (m_Thread.joinable())
    {
        m_Thread.join();
    }
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
}

RemoteConfigService* RemoteConfigService::Current()
{
    return s_Current;
}

void RemoteConfigService::SetWallClock(WallClock i_Clock)
{
    std::lock_guard<std::mutex> lock(m_ClockMutex);
    m_Clock = std::move(i_Clock);
}

std::int64_t RemoteConfigService::Now()
{
    // The clock runs with the mutex held, because the worker may read it while another thread
    // replaces it; a clock must therefore not call SetWallClock itself.
    std::lock_guard<std::mutex> lock(m_ClockMutex);
    if (m_Clock)
    {
        return m_Clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<RemoteConfigService::Stored> RemoteConfigService::LoadStored()
{
    std::lock_guard<std::mutex> lock(m_FileMutex);
    std::string text;
    std::string error;
    const files::eReadResult read = files::ReadWholeFile(m_File, text, error);
    if (read == files::eReadResult::Missing)
    {
        return std::nullopt;
    }
    if (read == files::eReadResult::Ok)
    {
        const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
        // value() throws on anything but an object, so is_object comes first. A missing key yields
        // null, which fails the type test just as a value of the wrong type does.
        if (root.is_object() && root.value("url", nlohmann::json()).is_string() &&
            root.value("etag", nlohmann::json()).is_string() &&
            root.value("fetchedAt", nlohmann::json()).is_number_integer() &&
            root.value("document", nlohmann::json()).is_string())
        {
            Stored stored;
            stored.Url = root["url"].get<std::string>();
            stored.ETag = root["etag"].get<std::string>();
            stored.FetchedAt = root["fetchedAt"].get<std::int64_t>();
            stored.Document = root["document"].get<std::string>();
            return stored;
        }
        error = "it is not a stored configuration";
    }
    const std::filesystem::path aside = files::KeepAside(m_File, error);
    PostLog(m_Queue, eLogLevel::Warning, "RemoteConfigService", "LoadStored", "the stored configuration ",
            m_File.string(), " cannot be read (", error, "); set aside as ", aside.string(),
            ", starting without one");
    return std::nullopt;
}

bool RemoteConfigService::Save(const Stored& i_Stored, std::string& o_Error)
{
    nlohmann::json root;
    root["url"] = i_Stored.Url;
    root["etag"] = i_Stored.ETag;
    root["fetchedAt"] = i_Stored.FetchedAt;
    // The document is kept as its raw text inside a JSON string, so a later delivery evaluates it
    // again for the context of that time.
    root["document"] = i_Stored.Document;
    std::lock_guard<std::mutex> lock(m_FileMutex);
    std::error_code ec;
    std::filesystem::create_directories(m_File.parent_path(), ec);
    return files::WriteFileAtomically(m_File, root.dump(1), o_Error);
}

RemoteConfigFetchResult RemoteConfigService::Run(const RemoteConfigFetchOptions& i_Options)
{
    RemoteConfigFetchResult result;
    std::optional<Stored> stored = LoadStored();
    if (stored && stored->Url != i_Options.Url)
    {
        stored.reset();  // another address: its document and tag say nothing about this one
    }
    // Evaluates the text anew, because the app version or another part of the context may differ
    // from the last run. Both callers have checked that stored is set.
    auto deliverStored = [&](const char* i_Why)
    {
        std::string error;
        std::optional<RemoteConfigDocument> document =
            RemoteConfigTemplate::Evaluate(stored->Document, i_Options.Context, error);
        if (!document)
        {
            result.Error = std::string("the stored document is no longer usable: ") + error;
            return;
        }
        result.Updated = true;
        result.Source = eRemoteConfigSource::Stored;
        result.Document = std::move(*document);
        PostLog(m_Queue, eLogLevel::Info, "RemoteConfigService", "Fetch", "delivering the stored document (",
                i_Why, ")");
    };

    const std::int64_t now = Now();
    const std::int64_t minAge = static_cast<std::int64_t>(i_Options.MinIntervalHours) * 3600;
    // With 6 hours minAge is 21600, so a document fetched 10000 seconds ago is delivered without a
    // request. The test of now against FetchedAt matters when the clock was set back: a negative
    // age would otherwise count as fresh.
    if (stored && minAge > 0 && now >= stored->FetchedAt && now - stored->FetchedAt < minAge)
    {
        deliverStored("fetched less than FetchTimeSpanHours ago");
        return result;
    }

    WebRequestOptions request;
    request.TimeoutMs = i_Options.TimeoutMs;
    request.ConnectTimeoutMs = i_Options.TimeoutMs;
    request.MaxBytes = i_Options.MaxBytes;
    request.AllowFile = true;
    request.Headers.push_back("Accept: application/json");
    if (stored && !stored->ETag.empty())
    {
        request.Headers.push_back("If-None-Match: " + stored->ETag);
    }
    const WebResponse response = WebRequest::Perform(i_Options.Url, request, &m_Cancel);
    // Without a stored document a 304 has nothing to deliver and falls through to the error branch
    // below.
    if (response.Result == eWebResult::NotModified && stored)
    {
        // The new date starts another interval. If saving it fails, the document is still
        // delivered and only the new date is lost to later runs.
        stored->FetchedAt = now;
        std::string error;
        if (!Save(*stored, error))
        {
            PostLog(m_Queue, eLogLevel::Warning, "RemoteConfigService", "Fetch",
                    "cannot date the stored document: ", error);
        }
        deliverStored("the server says it is current");
        return result;
    }
    if (response.Result != eWebResult::Ok)
    {
        result.Error = std::string(ToString(response.Result)) + ": " + response.Error;
        return result;
    }
    std::string error;
    // Evaluation comes before Save, so that a body that cannot be used does not replace the stored
    // document.
    std::optional<RemoteConfigDocument> document =
        RemoteConfigTemplate::Evaluate(response.Body, i_Options.Context, error);
    if (!document)
    {
        result.Error = "the answer is not a configuration document: " + error;
        return result;
    }
    Stored fresh;
    fresh.Url = i_Options.Url;
    fresh.ETag = std::string(response.Header("etag"));
    fresh.FetchedAt = now;
    fresh.Document = response.Body;
    if (!Save(fresh, error))
    {
        PostLog(m_Queue, eLogLevel::Warning, "RemoteConfigService", "Fetch",
                "cannot keep the document for later runs: ", error);
    }
    result.Updated = true;
    result.Source = eRemoteConfigSource::Fetched;
    result.Document = std::move(*document);
    return result;
}

void RemoteConfigService::Fetch(RemoteConfigFetchOptions i_Options, Completion i_Done)
{
    // The posted task owns a share of this state and does not touch the service, so it can still
    // run after the service is gone.
    std::shared_ptr<Shared> shared = m_Shared;
    MainThreadQueue* queue = &m_Queue;
    auto deliver = [shared, queue](Completion i_Completion, RemoteConfigFetchResult i_Result)
    {
        queue->Post(
            [shared, done = std::move(i_Completion), result = std::move(i_Result)]()
            {
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    if (!shared->alive)
                    {
                        return;
                    }
                }
                if (done)
                {
                    done(result);
                }
            });
    };
    // The exchange tests and claims the worker in one step. A refused caller still gets its
    // completion through the queue, not inside this call.
    if (m_Fetching.exchange(true))
    {
        RemoteConfigFetchResult busy;
        busy.Error = "a fetch is already running";
        deliver(std::move(i_Done), std::move(busy));
        return;
    }
    // Assigning to a thread that is still joinable would terminate the process, so the finished
    // one is joined first.
    if (m_Thread.joinable())
    {
        m_Thread.join();  // the previous fetch has finished: m_Fetching was false
    }
    m_Thread = std::thread(
        [this, deliver, options = std::move(i_Options), done = std::move(i_Done)]() mutable
        {
            RemoteConfigFetchResult result = Run(options);
            if (!result.Updated)
            {
                PostLog(m_Queue, eLogLevel::Warning, "RemoteConfigService", "Fetch", "no configuration from ",
                        options.Url, ": ", result.Error);
            }
            if (!m_Cancel.load())
            {
                deliver(std::move(done), std::move(result));
            }
            m_Fetching = false;
        });
}
}  // namespace engine::sdk
