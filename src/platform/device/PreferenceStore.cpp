#include "platform/device/PreferenceStore.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/AtomicFile.h"

namespace engine
{
namespace
{
constexpr const char* k_LogName = "PreferenceStore";
// Engine real time is a sum of float frame times; tolerate its rounding at the interval edge.
constexpr double k_IntervalTolerance = 1e-6;

PreferenceStore* s_Current = nullptr;
bool s_FallbackAnnounced = false;

template <class T>
const T* Find(const PreferenceValues& i_Values, std::string_view i_Key)
{
    const auto found = i_Values.find(i_Key);
    return found == i_Values.end() ? nullptr : std::get_if<T>(&found->second);
}

// Floats compare by bits so that storing a NaN again is no change and a change of zero's sign is.
template <class Stored, class T>
bool SameValue(const Stored& i_Stored, const T& i_Value)
{
    if constexpr (std::is_same_v<Stored, float>)
    {
        return std::bit_cast<std::uint32_t>(i_Stored) == std::bit_cast<std::uint32_t>(i_Value);
    }
    else
    {
        return i_Stored == i_Value;
    }
}

// Stores the value under the key, replacing a value of any type; false when nothing changed.
template <class Stored, class T>
bool Assign(PreferenceValues& io_Values, std::string_view i_Key, const T& i_Value)
{
    const auto found = io_Values.find(i_Key);
    if (found == io_Values.end())
    {
        io_Values.emplace(std::piecewise_construct, std::forward_as_tuple(i_Key),
                          std::forward_as_tuple(std::in_place_type<Stored>, i_Value));
        return true;
    }
    if (const Stored* current = std::get_if<Stored>(&found->second);
        current != nullptr && SameValue(*current, i_Value))
    {
        return false;
    }
    found->second.template emplace<Stored>(i_Value);
    return true;
}
}  // namespace

PreferenceStore::PreferenceStore()
{
    MakeCurrent();
}

PreferenceStore::PreferenceStore(NotCurrentTag) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& i_DataDir) : m_File(i_DataDir / k_FileName)
{
    Load();
    MakeCurrent();
}

PreferenceStore::~PreferenceStore()
{
    StopWriter();
    SaveNow();
    if (s_Current == this)
    {
        s_Current = nullptr;
    }
}

PreferenceStore* PreferenceStore::Current()
{
    return s_Current;
}

void PreferenceStore::MakeCurrent()
{
    s_Current = this;
    s_FallbackAnnounced = false;
}

PreferenceStore& PreferenceStore::CurrentOrFallback()
{
    if (s_Current != nullptr)
    {
        return *s_Current;
    }
    static PreferenceStore s_Fallback{NotCurrentTag{}};
    if (!s_FallbackAnnounced)
    {
        s_FallbackAnnounced = true;
        s_Fallback.m_Values.clear();
        LOG_WARNING("Prefs", "Store",
                    "no preference store is current; using an empty in-memory store, nothing is saved");
    }
    return s_Fallback;
}

// ---------------------------------------------------------------------------------------------
// Values

int PreferenceStore::GetInt(std::string_view i_Key, int i_Default) const
{
    const int* value = Find<int>(m_Values, i_Key);
    return value != nullptr ? *value : i_Default;
}

float PreferenceStore::GetFloat(std::string_view i_Key, float i_Default) const
{
    const float* value = Find<float>(m_Values, i_Key);
    return value != nullptr ? *value : i_Default;
}

std::string PreferenceStore::GetString(std::string_view i_Key, std::string_view i_Default) const
{
    const std::string* value = Find<std::string>(m_Values, i_Key);
    return value != nullptr ? *value : std::string(i_Default);
}

void PreferenceStore::SetInt(std::string_view i_Key, int i_Value)
{
    if (Assign<int>(m_Values, i_Key, i_Value))
    {
        MarkDirty();
    }
}

void PreferenceStore::SetFloat(std::string_view i_Key, float i_Value)
{
    if (Assign<float>(m_Values, i_Key, i_Value))
    {
        MarkDirty();
    }
}

void PreferenceStore::SetString(std::string_view i_Key, std::string_view i_Value)
{
    if (Assign<std::string>(m_Values, i_Key, i_Value))
    {
        MarkDirty();
    }
}

bool PreferenceStore::HasKey(std::string_view i_Key) const
{
    return m_Values.find(i_Key) != m_Values.end();
}

void PreferenceStore::DeleteKey(std::string_view i_Key)
{
    const auto found = m_Values.find(i_Key);
    if (found != m_Values.end())
    {
        m_Values.erase(found);
        MarkDirty();
    }
}

void PreferenceStore::DeleteAll()
{
    if (!m_Values.empty())
    {
        m_Values.clear();
        MarkDirty();
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void PreferenceStore::Load()
{
    std::error_code error;
    std::filesystem::create_directories(m_File.parent_path(), error);
    if (error)
    {
        LOG_FAULT(k_LogName, "Load", "cannot create the data folder ", m_File.parent_path().string(), ": ",
                  error.message(), "; saves will fail");
    }
    if (files::RemoveLeftoverTemporary(m_File))
    {
        LOG_INFO(k_LogName, "Load", "removed the temporary file of an unfinished save next to ",
                 m_File.string());
    }

    std::string text;
    std::string reason;
    const files::eReadResult read = files::ReadWholeFile(m_File, text, reason);
    if (read == files::eReadResult::Missing)
    {
        return;
    }
    if (read == files::eReadResult::Ok && DecodePreferences(text, m_Values, reason))
    {
        return;
    }
    // The sound values of a damaged file are kept (and written to a fresh file); the file itself
    // is kept aside as it was.
    if (read != files::eReadResult::Ok)
    {
        m_Values.clear();
    }
    std::string moveError;
    m_KeptAside = files::KeepAside(m_File, moveError);
    if (m_KeptAside.empty())
    {
        // Writing now would replace the only copy of the user's data: stay in memory instead.
        m_SavingBlocked = true;
        LOG_FAULT(k_LogName, "Load", "preferences file ", m_File.string(), " is damaged (", reason,
                  ") and could not be kept aside (", moveError, "); starting with the ", m_Values.size(),
                  " sound values, which will not be saved");
        return;
    }
    if (!m_Values.empty())
    {
        MarkDirty();
    }
    LOG_FAULT(k_LogName, "Load", "preferences file ", m_File.string(), " is damaged (", reason,
              "); kept it as ", m_KeptAside.string(), " and starting with the ", m_Values.size(),
              " sound values");
}

// ---------------------------------------------------------------------------------------------
// Saving

void PreferenceStore::TakeSnapshot(Snapshot& o_Snapshot)
{
    m_Dirty = false;
    ++m_SnapshotCount;
    o_Snapshot.sequence = m_NextSequence++;
    CopyPreferenceEntries(m_Values, o_Snapshot.entries);
}

bool PreferenceStore::WriteSnapshot(const Snapshot& i_Snapshot, std::string& o_Error)
{
    std::lock_guard<std::mutex> lock(m_FileMutex);
    if (i_Snapshot.sequence <= m_WrittenSequence)
    {
        return true;  // a newer state is already on disk
    }
    if (!files::WriteFileAtomically(m_File, EncodePreferenceEntries(i_Snapshot.entries), o_Error))
    {
        return false;
    }
    m_WrittenSequence = i_Snapshot.sequence;
    return true;
}

void PreferenceStore::Save()
{
    CollectWriterResults();
    if (!m_Dirty || !IsPersistent() || m_SavingBlocked)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A snapshot still waiting is older than this one; replace it rather than write both.
    TakeSnapshot(m_Pending);
    m_HasPending = true;
    if (!m_Writer.joinable())
    {
        // The writer swaps the two snapshots; sizing the second one now, while no writer runs,
        // keeps later saves from allocating for it whichever snapshot they refill.
        CopyPreferenceEntries(m_Values, m_Writing.entries);
        m_StopWriter = false;
        m_Writer = std::thread([this] { WriterLoop(); });
    }
    m_Wake.notify_one();
}

bool PreferenceStore::SaveNow()
{
    CollectWriterResults();
    if (!m_Dirty || !IsPersistent() || m_SavingBlocked)
    {
        return !m_InFailureStreak;
    }
    TakeSnapshot(m_Direct);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_HasPending = false;
    }
    std::string error;
    const bool ok = WriteSnapshot(m_Direct, error);
    ReportWriteResult(ok, error);
    return ok;
}

void PreferenceStore::Flush()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return !m_HasPending && !m_WriterBusy; });
    }
    CollectWriterResults();
}

void PreferenceStore::WriterLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_StopWriter || m_HasPending; });
        if (!m_HasPending)
        {
            return;  // stopping with nothing left to write
        }
        std::swap(m_Writing, m_Pending);  // the main thread refills the storage written last
        m_HasPending = false;
        m_WriterBusy = true;
        lock.unlock();

        std::string error;
        const bool ok = WriteSnapshot(m_Writing, error);

        lock.lock();
        m_WriterBusy = false;
        m_WriterOutcome = ok ? eOutcome::Ok : eOutcome::Failed;
        m_WriterError = std::move(error);
        m_Idle.notify_all();
    }
}

void PreferenceStore::StopWriter()
{
    if (!m_Writer.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StopWriter = true;
    }
    m_Wake.notify_one();
    m_Writer.join();
    CollectWriterResults();
}

void PreferenceStore::CollectWriterResults()
{
    eOutcome outcome = eOutcome::None;
    std::string error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        outcome = std::exchange(m_WriterOutcome, eOutcome::None);
        error = std::move(m_WriterError);
        m_WriterError.clear();
    }
    if (outcome != eOutcome::None)
    {
        ReportWriteResult(outcome == eOutcome::Ok, error);
    }
}

void PreferenceStore::ReportWriteResult(bool i_Ok, const std::string& i_Error)
{
    if (i_Ok)
    {
        if (m_InFailureStreak)
        {
            LOG_INFO(k_LogName, "Save", "saving ", m_File.string(), " works again");
        }
        m_InFailureStreak = false;
        return;
    }
    // The values on disk are older than memory: save again at the next opportunity, and say so
    // once per run of failures rather than four times a second.
    m_Dirty = true;
    if (!m_InFailureStreak)
    {
        LOG_FAULT(k_LogName, "Save", "cannot save preferences (", i_Error, "); will retry");
    }
    // The game's log may be switched off, and the player's progress is at stake: the first
    // failure of the run reaches standard error whatever the log does.
    if (!m_FailureReported)
    {
        m_FailureReported = true;
        std::fprintf(stderr,
                     "game: cannot save progress to %s (%s); progress since the last save may be lost\n",
                     m_File.string().c_str(), i_Error.c_str());
    }
    m_InFailureStreak = true;
}

// ---------------------------------------------------------------------------------------------
// Engine service

void PreferenceStore::EndOfFrame()
{
    CollectWriterResults();
    if (!m_Dirty)
    {
        return;
    }
    const double now = Time::RealtimeSinceStartup();
    if (m_LastFlushRealTime.has_value() && now - *m_LastFlushRealTime + k_IntervalTolerance < k_FlushInterval)
    {
        return;
    }
    m_LastFlushRealTime = now;
    Save();
}

void PreferenceStore::OnApplicationPause(bool i_Paused)
{
    if (i_Paused)
    {
        Save();
    }
}

void PreferenceStore::OnApplicationQuit()
{
    StopWriter();
    SaveNow();
}
}  // namespace engine
