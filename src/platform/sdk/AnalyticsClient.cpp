/*
 * Writes events as JSON lines, keeps them in a queue file and posts them in compressed batches to
 * a collector. Log appends a line to m_Front; the commit thread takes that buffer over and stores
 * it in the file; the upload thread reads rows from the file, sends them and removes them once the
 * collector has answered for good. m_Mutex guards the hand-over from Log to the commit thread,
 * m_UploadMutex the collector URL and the upload wake-ups. An event whose answer got lost is sent
 * again, with the same id.
 */
#include "platform/sdk/AnalyticsClient.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/device/WebRequest.h"
#include "platform/sdk/WorkerLog.h"

namespace engine::sdk
{
namespace
{
// Escapes what JSON demands and passes all other bytes through, so the text must already be valid
// UTF-8. Escaping line breaks also keeps an event on a single line, which CommitPending relies on
// when it splits the buffer.
void AppendEscaped(std::string& o_Out, std::string_view i_Text)
{
    static constexpr char k_Hex[] = "0123456789abcdef";
    for (const char c : i_Text)
    {
        // Plain char may be signed. Without this cast the bytes of non-ASCII letters would be
        // negative and be taken for control characters below.
        const auto u = static_cast<unsigned char>(c);
        switch (c)
        {
            case '"':
                o_Out += "\\\"";
                break;
            case '\\':
                o_Out += "\\\\";
                break;
            case '\n':
                o_Out += "\\n";
                break;
            case '\r':
                o_Out += "\\r";
                break;
            case '\t':
                o_Out += "\\t";
                break;
            default:
                if (u < 0x20)
                {
                    o_Out += "\\u00";
                    o_Out += k_Hex[u >> 4];
                    o_Out += k_Hex[u & 15];
                }
                else
                {
                    o_Out += c;
                }
        }
    }
}

void AppendString(std::string& o_Out, std::string_view i_Text)
{
    o_Out += '"';
    AppendEscaped(o_Out, i_Text);
    o_Out += '"';
}

void AppendInt(std::string& o_Out, std::int64_t i_Value)
{
    // The longest 64-bit value takes 20 characters including its sign, so the conversion cannot
    // run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i_Value);
    o_Out.append(buffer, result.ptr);
}

void AppendDouble(std::string& o_Out, double i_Value)
{
    if (!std::isfinite(i_Value))
    {
        o_Out += "null";  // JSON has no NaN or infinity
        return;
    }
    // Without a precision to_chars writes the shortest text that reads back as the same double, at
    // most 24 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i_Value);
    o_Out.append(buffer, result.ptr);
}

bool Gzip(std::string_view i_Text, std::string& o_Out)
{
    z_stream stream{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip header and trailer instead of
    // its own format, matching the Content-Encoding that UploadOnce sends.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        return false;
    }
    // Sized for the worst case, so that one deflate call with Z_FINISH can take the whole input.
    o_Out.resize(deflateBound(&stream, static_cast<uLong>(i_Text.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(i_Text.data()));
    stream.avail_in = static_cast<uInt>(i_Text.size());
    stream.next_out = reinterpret_cast<Bytef*>(o_Out.data());
    stream.avail_out = static_cast<uInt>(o_Out.size());
    const int rc = deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes written. The stream is released whether or not compression
    // worked; only Z_STREAM_END means the output is complete, and on false the content of o_Out
    // must not be used.
    o_Out.resize(stream.total_out);
    deflateEnd(&stream);
    return rc == Z_STREAM_END;
}

// Wall-clock time can jump when the device clock is set, so the order of events within a session
// comes from seq and not from this stamp.
std::int64_t WallMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

AnalyticsClient::AnalyticsClient(MainThreadQueue& i_Queue, AnalyticsClientOptions i_Options)
    : m_Queue(i_Queue), m_Options(std::move(i_Options))
{
    // Followed by the sequence number this gives the event id: session "s1" and service "game"
    // make "s1:game:7" for number 7.
    m_IdPrefix = m_Options.SessionId + ":" + m_Options.Service + ":";
    m_Front.reserve(k_BufferBytes);
    m_Back.reserve(k_BufferBytes);
    m_Line.reserve(4096);
    m_Lines.reserve(1024);
    // The threads start last because they use the members at once.
    m_Committer = std::thread([this] { CommitLoop(); });
    m_Uploader = std::thread([this] { UploadLoop(); });
}

AnalyticsClient::~AnalyticsClient()
{
    {
        // Setting the flag under the mutex means the commit thread cannot check it, miss it and
        // then sleep through the wake-up. That thread still does a final commit before it ends.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    // Ends the upload loop and is also handed to a running request, so closing down need not wait
    // for the network. Events not yet sent stay in the queue file.
    m_Cancel = true;
    m_Wake.notify_all();
    {
        // m_Cancel was set outside this mutex. Taking it once makes sure the upload thread is
        // either already waiting, and gets the notification, or has yet to check the flag, and
        // sees it.
        std::lock_guard<std::mutex> lock(m_UploadMutex);
    }
    m_UploadWake.notify_all();
    m_Committer.join();
    m_Uploader.join();
}

// One file per service, opened separately by the commit thread, the upload thread and the counting
// methods.
std::filesystem::path AnalyticsClient::QueueFile() const
{
    return m_Options.DataDir / ("analytics_" + m_Options.Service + ".db");
}

// An empty URL pauses uploading while events go on collecting in the file.
void AnalyticsClient::SetCollectorUrl(std::string i_Url)
{
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_CollectorUrl = std::move(i_Url);
        m_UploadSoon = true;
    }
    m_UploadWake.notify_all();
}

// Only wakes the upload thread. A batch that is not full still waits for the interval or for
// DrainFor, and a thread backing off after a failure sleeps on.
void AnalyticsClient::UploadSoon()
{
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_UploadSoon = true;
    }
    m_UploadWake.notify_all();
}

bool AnalyticsClient::DrainFor(int i_Milliseconds)
{
    // Moves events still in memory to the file first, as only the file is counted below. The time
    // limit starts after this call, which can itself wait up to five seconds.
    Flush();
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        // Without a collector nothing can leave the queue, so waiting would be pointless.
        if (m_CollectorUrl.empty())
        {
            return QueuedCount() == 0;
        }
    }
    // Makes each upload round count as due, so the last, partly filled batch goes out too. It has
    // to be set before the wake-up, or the woken thread could decide to wait for a full batch.
    m_Draining = true;
    UploadSoon();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(i_Milliseconds);
    bool empty = QueuedCount() == 0;
    while (!empty && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        empty = QueuedCount() == 0;
    }
    m_Draining = false;
    return empty;
}

void AnalyticsClient::Log(std::string_view i_Type, std::string_view i_Name,
                          std::span<const AnalyticsParam> i_Params, std::optional<double> i_Value)
{
    const std::uint64_t seq = m_NextSeq++;
    // The line is built in a member to reuse its memory, and outside the lock, so calls to Log
    // must not overlap.
    std::string& line = m_Line;
    line.clear();
    line += "{\"id\":\"";
    AppendEscaped(line, m_IdPrefix);
    AppendInt(line, static_cast<std::int64_t>(seq));
    line += "\",\"session\":";
    AppendString(line, m_Options.SessionId);
    line += ",\"seq\":";
    AppendInt(line, static_cast<std::int64_t>(seq));
    line += ",\"ts\":";
    AppendInt(line, WallMilliseconds());
    line += ",\"service\":";
    AppendString(line, m_Options.Service);
    line += ",\"type\":";
    AppendString(line, i_Type);
    line += ",\"name\":";
    AppendString(line, i_Name);
    // No value leaves the field out, whereas a NaN or infinite one is written as null.
    if (i_Value)
    {
        line += ",\"value\":";
        AppendDouble(line, *i_Value);
    }
    line += ",\"params\":{";
    for (std::size_t i = 0; i < i_Params.size(); ++i)
    {
        const AnalyticsParam& param = i_Params[i];
        if (i > 0)
        {
            line += ',';
        }
        AppendString(line, param.Key);
        line += ':';
        switch (param.Kind)
        {
            case AnalyticsParam::eKind::String:
                AppendString(line, param.Text);
                break;
            case AnalyticsParam::eKind::Long:
                AppendInt(line, param.Long);
                break;
            case AnalyticsParam::eKind::Double:
                AppendDouble(line, param.Double);
                break;
        }
    }
    line += "},\"device\":";
    AppendString(line, m_Options.DeviceId);
    line += ",\"app\":";
    AppendString(line, m_Options.AppVersion);
    line += ",\"platform\":";
    AppendString(line, m_Options.Platform);
    line += "}\n";
    {
        // The line and its number are published together, so whoever takes m_Front also knows the
        // last event it contains.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Front += line;
        m_LastLogged = seq;
    }
    m_Logged.fetch_add(1, std::memory_order_relaxed);
}

void AnalyticsClient::Flush()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The target is fixed here, so events logged by others while waiting do not prolong the wait.
    const std::uint64_t target = m_LastLogged;
    if (m_TakenThrough >= target)
    {
        return;
    }
    m_FlushRequested = true;
    m_Wake.notify_all();
    // Ends when the events are stored, after five seconds, or when the client stops. Nothing tells
    // the caller which; after a failed commit the wait goes on, since m_TakenThrough has not
    // moved.
    m_CommittedWake.wait_for(lock, std::chrono::seconds(5),
                             [&] { return m_TakenThrough >= target || m_Stop; });
}

bool AnalyticsClient::CommitPending()
{
    std::uint64_t through = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Front.empty())
        {
            return true;
        }
        // Under the lock the buffers are normally just swapped, so Log is not held up while the
        // file is written.
        if (m_Back.empty())
        {
            m_Back.swap(m_Front);  // both keep their capacity
        }
        else
        {
            m_Back += m_Front;  // an earlier commit failed: keep the order
            m_Front.clear();
        }
        through = m_LastLogged;
    }
    m_Lines.clear();
    // The entries of m_Lines are views into m_Back, so m_Back must stay untouched until Append has
    // returned.
    std::string_view rest = m_Back;
    while (!rest.empty())
    {
        // "a\nb\n" gives "a" and "b" without an empty entry at the end; a last line without a
        // break would be taken whole.
        const std::size_t end = rest.find('\n');
        m_Lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::string error;
    // On failure m_Back keeps its lines, and later events are added behind them.
    if (!m_Events.Append(m_Lines, m_Options.QueueCap, error))
    {
        PostLog(m_Queue, eLogLevel::Warning, "AnalyticsClient", "Commit", m_Options.Service,
                ": cannot commit events, kept in memory: ", error);
        return false;
    }
    m_Back.clear();
    // The views in m_Lines no longer point at live text after the clear above; only their number
    // is used here.
    m_Committed.fetch_add(m_Lines.size(), std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Moved forward only after the append succeeded, so Flush does not report events that
        // exist in memory alone.
        m_TakenThrough = through;
    }
    m_CommittedWake.notify_all();
    UploadSoon();
    return true;
}

void AnalyticsClient::CommitLoop()
{
    std::string note;
    // Opened on this thread, so the constructor does not wait for the disk.
    if (!m_Events.Open(QueueFile(), note))
    {
        PostLog(m_Queue, eLogLevel::Error, "AnalyticsClient", "Open", m_Options.Service, ": ", note,
                "; events are kept in memory for this run only");
    }
    else if (!note.empty())
    {
        PostLog(m_Queue, eLogLevel::Warning, "AnalyticsClient", "Open", m_Options.Service, ": ", note);
    }
    {
        // Set even when opening failed. The upload thread then tries the file itself and ends if
        // it cannot open it either, instead of waiting on.
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        m_QueueReady = true;
    }
    m_UploadWake.notify_all();
    for (;;)
    {
        bool stop = false;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait_for(lock, std::chrono::milliseconds(m_Options.CommitIntervalMs),
                            [&] { return m_Stop || m_FlushRequested; });
            // Cleared before the commit and under the lock, so a Flush that arrives during the
            // commit sets it again and gets another round at once.
            m_FlushRequested = false;
            // Read before the commit below, so a stop request still gets one more commit for the
            // events logged ahead of it.
            stop = m_Stop;
        }
        if (m_Events.IsOpen())
        {
            CommitPending();
        }
        if (stop)
        {
            break;
        }
    }
    m_Events.Close();
}

// Returns true when a batch has left the queue, accepted or refused, so the caller can go on with
// the next. False covers no URL, too few rows, cancellation and failure.
bool AnalyticsClient::UploadOnce(EventQueue& i_Events, bool i_Force)
{
    std::string url;
    {
        std::lock_guard<std::mutex> lock(m_UploadMutex);
        // Copied so that the lock is not held during the request, which would block
        // SetCollectorUrl and the commit thread.
        url = m_CollectorUrl;
    }
    if (url.empty())
    {
        return false;
    }
    const std::vector<EventQueue::Row> rows = i_Events.Peek(m_Options.BatchSize);
    // With a batch size of 100 and 40 rows waiting, nothing is sent until the caller forces it.
    if (rows.empty() || (!i_Force && rows.size() < m_Options.BatchSize))
    {
        return false;
    }
    std::string body;
    for (const EventQueue::Row& row : rows)
    {
        body += row.Line;
        body += '\n';
    }
    WebRequestOptions request;
    request.Method = "POST";
    request.TimeoutMs = m_Options.TimeoutMs;
    request.ConnectTimeoutMs = std::min(m_Options.TimeoutMs, 5000);
    request.MaxBytes = 64 * 1024;
    request.Headers = {"Content-Type: application/x-ndjson",
                       "X-Dropped-Events: " + std::to_string(i_Events.Dropped())};
    if (Gzip(body, request.Body))
    {
        request.Headers.push_back("Content-Encoding: gzip");
    }
    else
    {
        // If compression fails the batch goes out as plain text, without the encoding header.
        request.Body = std::move(body);
    }
    const WebResponse response = WebRequest::Perform(url, request, &m_Cancel);
    // Neither a failure nor an answer: the rows stay queued and the backoff is left alone.
    if (response.Result == eWebResult::Cancelled)
    {
        return false;
    }
    const bool accepted = response.Result == eWebResult::Ok;
    // A 4xx answer would be the same next time, so the batch is given up instead of blocking those
    // behind it. 408 (request timeout) and 429 (too many requests) are temporary and are retried,
    // as are 5xx errors.
    const bool refused = response.Result == eWebResult::HttpError && response.Status >= 400 &&
                         response.Status < 500 && response.Status != 408 && response.Status != 429;
    if (accepted || refused)
    {
        // Removes up to the last row that was sent, so events committed during the request stay.
        i_Events.RemoveThrough(rows.back().Seq);
        (accepted ? m_Uploaded : m_Rejected).fetch_add(rows.size(), std::memory_order_relaxed);
        if (refused)
        {
            PostLog(m_Queue, eLogLevel::Warning, "AnalyticsClient", "Upload", m_Options.Service,
                    ": the collector refused a batch of ", rows.size(), " events with ", response.Status,
                    "; they are dropped");
        }
        m_BackoffMs = 0;
        return true;
    }
    // Only the first failure in a row is logged; a long time offline does not fill the log.
    if (m_BackoffMs == 0)
    {
        PostLog(m_Queue, eLogLevel::Warning, "AnalyticsClient", "Upload", m_Options.Service,
                ": upload failed (", ToString(response.Result), " ", response.Error,
                "); the events stay queued and are retried");
    }
    m_Failures.fetch_add(1, std::memory_order_relaxed);
    // Doubles up to the limit: with 1000 and 8000 as bounds the waits are 1000, 2000, 4000, 8000,
    // 8000. Any definite answer resets it to 0.
    m_BackoffMs =
        m_BackoffMs == 0 ? m_Options.BackoffMinMs : std::min(m_Options.BackoffMaxMs, m_BackoffMs * 2);
    return false;
}

void AnalyticsClient::UploadLoop()
{
    {
        std::unique_lock<std::mutex> lock(m_UploadMutex);
        // Waits for the commit thread to open the file first. Checking m_Cancel as well lets the
        // destructor end a thread that is still waiting here.
        m_UploadWake.wait(lock, [&] { return m_QueueReady || m_Cancel.load(); });
    }
    EventQueue events;
    std::string note;
    if (m_Cancel.load() || !events.Open(QueueFile(), note))
    {
        return;
    }
    auto lastUpload = std::chrono::steady_clock::now();
    while (!m_Cancel.load())
    {
        // A round is due once the interval has passed since the last upload, or throughout a
        // drain; only then may a partial batch go out.
        const auto now = std::chrono::steady_clock::now();
        const bool due =
            m_Draining.load() || now - lastUpload >= std::chrono::milliseconds(m_Options.UploadIntervalMs);
        {
            std::lock_guard<std::mutex> lock(m_UploadMutex);
            // Cleared before the queue is read. A request arriving during the upload sets it again
            // and cuts the next wait short, so newly committed rows are not overlooked.
            m_UploadSoon = false;
        }
        const bool progressed = UploadOnce(events, due);
        // A due round restarts the interval even if it sent nothing or failed.
        if (progressed || due)
        {
            lastUpload = std::chrono::steady_clock::now();
        }
        if (progressed)
        {
            // Full batches follow each other without a pause. The remainder then waits for the
            // interval, unless a drain is running.
            continue;
        }
        // Wait for the interval, a wake-up, or (after a failure) the backoff with jitter.
        std::chrono::milliseconds wait(m_Options.UploadIntervalMs);
        const bool backingOff = m_BackoffMs > 0;
        if (backingOff)
        {
            // A xorshift step, cheap and good enough to spread retries. Its state must not be
            // zero, because zero would stay zero.
            m_Jitter ^= m_Jitter << 13;
            m_Jitter ^= m_Jitter >> 7;
            m_Jitter ^= m_Jitter << 17;
            // Gives a factor from 0.75 to just under 1.25, so a backoff of 2000 ms waits between
            // 1500 and 2499 ms and many clients do not retry in step.
            const double spread = 0.75 + 0.5 * static_cast<double>(m_Jitter % 1000) / 1000.0;
            wait = std::chrono::milliseconds(static_cast<long long>(m_BackoffMs * spread));
        }
        std::unique_lock<std::mutex> lock(m_UploadMutex);
        // While backing off, m_UploadSoon is ignored; otherwise each commit would trigger a retry
        // and defeat the backoff. Cancelling still ends the wait.
        m_UploadWake.wait_for(lock, wait, [&] { return m_Cancel.load() || (!backingOff && m_UploadSoon); });
    }
}

// Opens its own reader on each call and so does not touch the queues of the two threads. A file
// that cannot be opened counts as 0.
std::int64_t AnalyticsClient::QueuedCount() const
{
    EventQueue reader;
    std::string note;
    return reader.Open(QueueFile(), note) ? reader.Count() : 0;
}

std::int64_t AnalyticsClient::DroppedCount() const
{
    EventQueue reader;
    std::string note;
    return reader.Open(QueueFile(), note) ? reader.Dropped() : 0;
}

std::vector<std::string> AnalyticsClient::QueuedLines() const
{
    EventQueue reader;
    std::string note;
    std::vector<std::string> lines;
    if (reader.Open(QueueFile(), note))
    {
        // Half of the largest size serves as "no limit": it is the highest value that also fits a
        // signed integer of the same width.
        for (EventQueue::Row& row : reader.Peek(static_cast<std::size_t>(-1) >> 1))
        {
            lines.push_back(std::move(row.Line));
        }
    }
    return lines;
}
}  // namespace engine::sdk
