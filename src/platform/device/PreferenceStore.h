#pragma once
// The preference store: typed int, float and string values by key, kept in memory and persisted
// to "<data dir>/prefs.json" (format in PreferenceFile.h).
//
// Promises:
//  - a value is typed: reading a key as another type returns the default; reads see the last
//    write at once;
//  - saving is atomic (AtomicFile.h): after a crash or kill at any moment the next run loads the
//    state of a completed save;
//  - saves run off the main thread: the main thread hands a snapshot of the values to a writer
//    thread and never waits for the disk, except in SaveNow (used on quit);
//  - as an engine service it saves when dirty at the end of a frame, at most every 250 ms of the
//    engine's real time, on application pause, and synchronously on quit;
//  - a file that cannot be read or decoded is moved aside as "prefs.json.bad-<n>", the store starts
//    with every value of it that is sound (none when the file is no JSON at all) and says in one
//    log line what was dropped; the user's file is never deleted or overwritten;
//  - a failing save is retried, logged once per run of failures, and its first occurrence in a
//    run is also written to standard error (the game switches its log off); IsSaveFailing tells
//    whether the values in memory are not on disk because of it.
//
// Every method is for the main thread. A store constructed without a folder lives in memory only.
// The engine does not own its services; a store destroyed first leaves the engine by itself.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/device/PreferenceFile.h"

namespace engine
{
class PreferenceStore : public EngineService
{
  public:
    static constexpr double k_FlushInterval = 0.25;  // real seconds between end-of-frame saves
    static constexpr const char* k_FileName = "prefs.json";

    // In memory only: nothing is loaded or saved.
    PreferenceStore();
    // Loads "<i_DataDir>/prefs.json" (creating the folder when missing).
    explicit PreferenceStore(const std::filesystem::path& i_DataDir);
    // Saves synchronously when anything is unsaved and joins the writer.
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view i_Key, int i_Default = 0) const;
    float GetFloat(std::string_view i_Key, float i_Default = 0.0f) const;
    std::string GetString(std::string_view i_Key, std::string_view i_Default = {}) const;
    void SetInt(std::string_view i_Key, int i_Value);
    void SetFloat(std::string_view i_Key, float i_Value);
    void SetString(std::string_view i_Key, std::string_view i_Value);
    bool HasKey(std::string_view i_Key) const;
    void DeleteKey(std::string_view i_Key);
    void DeleteAll();

    // Hands a snapshot to the writer thread when anything changed since the last snapshot.
    void Save();
    // Writes the current values on the calling thread when anything is unsaved; returns false
    // when the write failed (the failure is logged).
    bool SaveNow();
    // Waits until the writer has finished every snapshot handed to it so far.
    void Flush();

    bool IsPersistent() const { return !m_File.empty(); }
    bool IsDirty() const { return m_Dirty; }
    const std::filesystem::path& FilePath() const { return m_File; }
    // Snapshots handed to the writer (or written by SaveNow) since construction.
    std::uint64_t SnapshotCount() const { return m_SnapshotCount; }
    // The last save failed, or the damaged file could not be kept aside so nothing is saved.
    bool IsSaveFailing() const { return m_InFailureStreak || m_SavingBlocked; }
    // Where the unreadable file found at load was moved; empty when the load was clean.
    const std::filesystem::path& KeptAsidePath() const { return m_KeptAside; }

    // The store the Prefs facade reads. A store becomes current when it is constructed; a
    // destroyed store stops being current.
    static PreferenceStore* Current();
    void MakeCurrent();

    // EngineService.
    void EndOfFrame() override;
    void OnApplicationPause(bool i_Paused) override;
    void OnApplicationQuit() override;

  private:
    // The values of one save. Three of them take turns (filled by the main thread, written by
    // the writer thread, written by SaveNow) and keep their storage, so steady saving does not
    // allocate on the main thread.
    struct Snapshot
    {
        std::uint64_t sequence = 0;
        PreferenceEntries entries;
    };
    struct NotCurrentTag
    {
    };
    explicit PreferenceStore(NotCurrentTag);
    friend class Prefs;
    // The current store, or an in-memory stand-in that announces itself once per stretch without
    // a current store (and starts that stretch empty).
    static PreferenceStore& CurrentOrFallback();

    void Load();
    void MarkDirty() { m_Dirty = true; }
    // Marks the values saved and fills o_Snapshot with them.
    void TakeSnapshot(Snapshot& o_Snapshot);
    // Writes the snapshot unless a newer one is already on disk; any thread.
    bool WriteSnapshot(const Snapshot& i_Snapshot, std::string& o_Error);
    void WriterLoop();
    void StopWriter();
    void CollectWriterResults();
    void ReportWriteResult(bool i_Ok, const std::string& i_Error);

    PreferenceValues m_Values;
    std::filesystem::path m_File;
    std::filesystem::path m_KeptAside;
    bool m_Dirty = false;
    bool m_SavingBlocked = false;  // the bad file could not be moved aside; never overwrite it
    bool m_InFailureStreak = false;
    bool m_FailureReported = false;
    std::uint64_t m_NextSequence = 1;
    std::uint64_t m_SnapshotCount = 0;
    std::optional<double> m_LastFlushRealTime;

    // Shared with the writer thread under m_Mutex.
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    Snapshot m_Pending;
    bool m_HasPending = false;
    bool m_WriterBusy = false;
    bool m_StopWriter = false;
    enum class eOutcome
    {
        None,
        Ok,
        Failed,
    };
    eOutcome m_WriterOutcome = eOutcome::None;  // of the writer's latest write, until collected
    std::string m_WriterError;
    std::thread m_Writer;
    Snapshot m_Writing;  // the writer thread's own
    Snapshot m_Direct;   // SaveNow's, main thread

    // Serialises file writes between the writer thread and SaveNow.
    std::mutex m_FileMutex;
    std::uint64_t m_WrittenSequence = 0;
};
}  // namespace engine
