/*
 * Keeps event lines in a SQLite file so that they outlast the process. Append() adds lines in one
 * transaction and trims the oldest beyond a cap, Peek() reads the oldest without removing them,
 * and RemoveThrough() deletes them once the caller is done. Rows are ordered by seq, which ties
 * Peek() to RemoveThrough(), and a row in the meta table keeps the running count of dropped
 * events. Open() must succeed before the rest is useful; on a closed queue the other operations
 * fail or return nothing. The connection is opened without SQLite's own mutex, so two threads must
 * not use one object at the same time.
 */
#include "platform/sdk/EventQueue.h"

#include <sqlite3.h>

#include "platform/device/AtomicFile.h"

namespace engine::sdk
{
namespace
{
// A prepared statement that finalises itself.
class Statement
{
  public:
    // A failed prepare leaves m_Stmt null. SQLite answers a step on a null statement with an error
    // code and ignores a null finalize, so callers that check the step result also catch a bad
    // prepare.
    Statement(sqlite3* i_Db, const char* i_Sql) { sqlite3_prepare_v2(i_Db, i_Sql, -1, &m_Stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_Stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* Get() const { return m_Stmt; }
    explicit operator bool() const { return m_Stmt != nullptr; }

  private:
    sqlite3_stmt* m_Stmt = nullptr;
};
}  // namespace

EventQueue::~EventQueue()
{
    Close();
}

void EventQueue::Close()
{
    if (m_Db != nullptr)
    {
        // The v2 close accepts a connection that still has open statements and frees it when the
        // last is finalised. OpenFile() depends on this: it closes while its check statement is
        // still in scope.
        sqlite3_close_v2(m_Db);
        m_Db = nullptr;
    }
}

bool EventQueue::Exec(const char* i_Sql, std::string* o_Error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_Db, i_Sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && o_Error != nullptr)
    {
        *o_Error = message != nullptr ? message : sqlite3_errstr(rc);
    }
    // SQLite allocated the message, so its own free must release it; null is accepted.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Safe to repeat on an existing file: the tables and the 'dropped' row are created only if absent,
// so the count carries over. AUTOINCREMENT never hands out a seq again, even after the table is
// emptied, so removing up to an old seq cannot reach a newer event.
bool EventQueue::OpenFile(const std::filesystem::path& i_File, std::string& o_Error)
{
    Close();
    if (sqlite3_open_v2(i_File.c_str(), &m_Db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
    {
        // A failed open usually still yields a handle holding the error text, so the text is read
        // before Close() releases it.
        o_Error = m_Db != nullptr ? sqlite3_errmsg(m_Db) : "cannot open";
        Close();
        return false;
    }
    // Another connection to the same file may hold the lock; a call then retries for up to 2
    // seconds before it reports busy.
    sqlite3_busy_timeout(m_Db, 2000);
    // WAL with NORMAL sync: a committed transaction survives the process dying at any moment.
    if (!Exec("PRAGMA journal_mode=WAL;", &o_Error) || !Exec("PRAGMA synchronous=NORMAL;", &o_Error) ||
        !Exec("CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, line TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
              "INSERT OR IGNORE INTO meta (key, value) VALUES ('dropped', 0);",
              &o_Error))
    {
        Close();
        return false;
    }
    // A sound database answers with the single row "ok"; any other first row describes damage.
    Statement check(m_Db, "PRAGMA quick_check;");
    if (!check || sqlite3_step(check.Get()) != SQLITE_ROW ||
        std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0))) != "ok")
    {
        o_Error = "the integrity check failed";
        Close();
        return false;
    }
    return true;
}

// Tries the file as it is; if that fails, sets it aside and opens a fresh one at the same path. A
// successful first attempt leaves o_Note untouched, so a note means that something happened to the
// old file.
bool EventQueue::Open(const std::filesystem::path& i_File, std::string& o_Note)
{
    std::error_code ec;
    std::filesystem::create_directories(i_File.parent_path(), ec);
    std::string error;
    if (OpenFile(i_File, error))
    {
        return true;
    }
    std::string asideError;
    const std::filesystem::path aside = files::KeepAside(i_File, asideError);
    // SQLite finds its journals by name, so an old "-wal" left here would be paired with the new
    // database. Moving them under the aside name also keeps the old set together: a file set aside
    // as "q.old" gets "q.old-wal". If the file could not be set aside, the rename targets the same
    // name and changes nothing.
    for (const char* suffix : {"-wal", "-shm"})
    {
        std::filesystem::path journal = i_File;
        journal += suffix;
        if (std::filesystem::exists(journal, ec))
        {
            std::filesystem::path journalAside = aside.empty() ? journal : aside;
            journalAside += suffix;
            std::filesystem::rename(journal, journalAside, ec);
        }
    }
    if (aside.empty())
    {
        o_Note = "the event queue " + i_File.string() + " is damaged (" + error +
                 ") and cannot be set aside (" + asideError + ")";
        return false;
    }
    o_Note = "the event queue " + i_File.string() + " is damaged (" + error + "); set aside as " +
             aside.string() + ", a new queue is started";
    return OpenFile(i_File, error);
}

// Inserting, trimming and counting share one transaction, so a reader sees all of it or none. The
// inner blocks finalise their statements before COMMIT runs.
bool EventQueue::Append(std::span<const std::string_view> i_Lines, std::size_t i_Cap, std::string& o_Error)
{
    if (m_Db == nullptr)
    {
        o_Error = "the queue is not open";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the lines.
    if (!Exec("BEGIN IMMEDIATE;", &o_Error))
    {
        return false;
    }
    {
        Statement insert(m_Db, "INSERT INTO events (line) VALUES (?1);");
        for (const std::string_view line : i_Lines)
        {
            // SQLITE_STATIC makes SQLite read the caller's bytes without copying, so the views
            // must stay valid until the step is done. The explicit length means a line needs no
            // terminating null.
            sqlite3_bind_text(insert.Get(), 1, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
            if (sqlite3_step(insert.Get()) != SQLITE_DONE)
            {
                // The message is read before ROLLBACK, which would replace it.
                o_Error = sqlite3_errmsg(m_Db);
                Exec("ROLLBACK;");
                return false;
            }
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(insert.Get());
        }
    }
    {
        Statement count(m_Db, "SELECT COUNT(*) FROM events;");
        sqlite3_step(count.Get());
        const std::int64_t rows = sqlite3_column_int64(count.Get(), 0);
        // With a cap of 20000 and 19900 rows stored, adding 200 gives 20100 rows: the excess is
        // 100, so the 100 lowest seq values go and 'dropped' grows by 100.
        const std::int64_t excess = rows - static_cast<std::int64_t>(i_Cap);
        if (excess > 0)
        {
            Statement drop(m_Db,
                           "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1);");
            sqlite3_bind_int64(drop.Get(), 1, excess);
            sqlite3_step(drop.Get());
            Statement counter(m_Db, "UPDATE meta SET value = value + ?1 WHERE key = 'dropped';");
            sqlite3_bind_int64(counter.Get(), 1, excess);
            sqlite3_step(counter.Get());
        }
    }
    return Exec("COMMIT;", &o_Error);
}

// Returns up to i_Max rows, oldest first, and leaves them stored, so a caller that fails to
// deliver them gets them again next time.
std::vector<EventQueue::Row> EventQueue::Peek(std::size_t i_Max)
{
    std::vector<Row> rows;
    if (m_Db == nullptr)
    {
        return rows;
    }
    Statement select(m_Db, "SELECT seq, line FROM events ORDER BY seq LIMIT ?1;");
    sqlite3_bind_int64(select.Get(), 1, static_cast<sqlite3_int64>(i_Max));
    while (sqlite3_step(select.Get()) == SQLITE_ROW)
    {
        Row row;
        row.Seq = sqlite3_column_int64(select.Get(), 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 1));
        // The byte count is asked for after the text, so it is the length of that same UTF-8 text.
        row.Line.assign(text != nullptr ? text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 1)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Pass the Seq of the last row Peek() returned: after rows 5, 6 and 9, removing through 9 leaves a
// row 10 added meanwhile. Finding nothing to delete still counts as success.
bool EventQueue::RemoveThrough(std::int64_t i_LastSeq)
{
    if (m_Db == nullptr)
    {
        return false;
    }
    Statement remove(m_Db, "DELETE FROM events WHERE seq <= ?1;");
    sqlite3_bind_int64(remove.Get(), 1, i_LastSeq);
    return sqlite3_step(remove.Get()) == SQLITE_DONE;
}

// A closed queue or a failed query also gives 0, so 0 alone does not prove that the queue is
// empty.
std::int64_t EventQueue::Count()
{
    if (m_Db == nullptr)
    {
        return 0;
    }
    Statement count(m_Db, "SELECT COUNT(*) FROM events;");
    return sqlite3_step(count.Get()) == SQLITE_ROW ? sqlite3_column_int64(count.Get(), 0) : 0;
}

std::int64_t EventQueue::Dropped()
{
    if (m_Db == nullptr)
    {
        return 0;
    }
    Statement dropped(m_Db, "SELECT value FROM meta WHERE key = 'dropped';");
    return sqlite3_step(dropped.Get()) == SQLITE_ROW ? sqlite3_column_int64(dropped.Get(), 0) : 0;
}
}  // namespace engine::sdk
