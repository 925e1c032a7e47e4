#pragma once
// A durable queue of analytics events in one SQLite file (write-ahead log): an event appended in
// a committed transaction survives a quit, a crash or a kill -9 of the process. Rows keep their
// order; a cap drops the oldest rows and adds them to a kept counter. A file that is not a
// healthy database is set aside as "<file>.bad-<n>" (with its journal files) and a new queue is
// started. One thread at a time.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine::sdk
{
class EventQueue
{
  public:
    struct Row
    {
        std::int64_t Seq = 0;
        std::string Line;
    };

    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Opens or creates the queue. o_Note says what was done about a damaged file (empty when
    // nothing was). False when no queue could be opened at all.
    bool Open(const std::filesystem::path& i_File, std::string& o_Note);
    bool IsOpen() const { return m_Db != nullptr; }
    void Close();

    // Appends every line in one transaction, then drops the oldest rows beyond i_Cap.
    bool Append(std::span<const std::string_view> i_Lines, std::size_t i_Cap, std::string& o_Error);
    std::vector<Row> Peek(std::size_t i_Max);
    // Removes the rows up to and including i_LastSeq.
    bool RemoveThrough(std::int64_t i_LastSeq);
    std::int64_t Count();
    // Rows dropped by the cap since the queue was created.
    std::int64_t Dropped();

  private:
    bool Exec(const char* i_Sql, std::string* o_Error = nullptr);
    bool OpenFile(const std::filesystem::path& i_File, std::string& o_Error);

    sqlite3* m_Db = nullptr;
};
}  // namespace engine::sdk
