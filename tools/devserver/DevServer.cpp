/*
 * Keeps one HTTP server object and the thread that listens for it, and registers handlers that
 * answer from files read on demand, from running counters or with deliberate faults. Start loads
 * the known event ids, creates the server, registers the routes, binds and only then launches the
 * thread. Handlers run on the server library's threads, so the id set and the events file share
 * one mutex, the totals are atomic, and the stop flag has a mutex and condition variable of its
 * own. Stop raises that flag first, so that waiting handlers return before the thread is joined
 * and the server destroyed.
 */
#include "DevServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace devserver
{
namespace
{
constexpr std::size_t k_MaxBatchBytes = 16u * 1024u * 1024u;
constexpr auto k_LongestHang = std::chrono::seconds(30);

bool ReadFile(const std::filesystem::path& i_File, std::string& o_Contents)
{
    std::ifstream in(i_File, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    o_Contents = buffer.str();
    return true;
}

// Joins a hash of the contents and their length inside the double quotes that HTTP requires around
// a tag, so a 26-byte document gets a tag ending in -26 and a quote. The standard promises equal
// std::hash results only within one run, so a tag need not match after a restart.
std::string ETagOf(const std::string& i_Contents)
{
    std::ostringstream tag;
    tag << '"' << std::hex << std::hash<std::string>{}(i_Contents) << '-' << std::dec << i_Contents.size()
        << '"';
    return tag.str();
}

// Parses with exceptions turned off, so a malformed line yields a discarded value that fails
// is_object. Malformed JSON, a missing id and a non-string id such as 7 all return the empty
// string, which callers treat as having no id.
std::string IdOf(const std::string& i_Line)
{
    const nlohmann::json event = nlohmann::json::parse(i_Line, nullptr, false);
    if (event.is_object() && event.contains("id") && event["id"].is_string())
    {
        return event["id"].get<std::string>();
    }
    return {};
}
}  // namespace

DevServer::DevServer(DevServerOptions i_Options) : m_Options(std::move(i_Options)) {}

DevServer::~DevServer()
{
    Stop();
}

std::string DevServer::Url(std::string_view i_Path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + std::string(i_Path);
}

bool DevServer::Start()
{
    if (m_Server)
    {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_StopMutex);
        // Cleared so that a server started again after Stop makes its waiting handlers wait
        // instead of returning at once.
        m_Stopping = false;
    }
    // Events kept from an earlier run of the server count as seen.
    if (!m_Options.EventsFile.empty())
    {
        std::ifstream in(m_Options.EventsFile);
        std::string line;
        std::lock_guard<std::mutex> lock(m_EventsMutex);
        while (std::getline(in, line))
        {
            if (std::string id = IdOf(line); !id.empty())
            {
                m_SeenIds.insert(std::move(id));
            }
        }
    }
    m_Server = std::make_unique<httplib::Server>();
    m_Server->set_payload_max_length(k_MaxBatchBytes);
    Routes();
    if (m_Options.Port == 0)
    {
        m_Port = m_Server->bind_to_any_port("127.0.0.1");
    }
    else
    {
        m_Port = m_Server->bind_to_port("127.0.0.1", m_Options.Port) ? m_Options.Port : -1;
    }
    if (m_Port <= 0)
    {
        // Dropping the server leaves the object as if not started: Stop does nothing and a later
        // Start tries again.
        m_Server.reset();
        return false;
    }
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // A stop before the loop runs would be lost, so Start returns once it runs.
    for (int i = 0; i < 5000 && !m_Server->is_running(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void DevServer::Stop()
{
    if (!m_Server)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_StopMutex);
        // Set under the mutex so that a handler between testing the flag and going to sleep cannot
        // miss the notification.
        m_Stopping = true;
    }
    m_StopWake.notify_all();
    m_Server->stop();
    if (m_Thread.joinable())
    {
        // The thread uses m_Server until listening ends, so the join must come before the reset.
        // Listening ends only once running handlers have finished, which is why they are woken
        // first.
        m_Thread.join();
    }
    m_Server.reset();
}

void DevServer::Routes()
{
    httplib::Server& server = *m_Server;

    auto serveConfig = [this](const httplib::Request& i_Request, httplib::Response& o_Response)
    {
        // Counts 404 and 304 answers too, as well as requests that arrive through the late route.
        ++m_ConfigRequests;
        std::string document;
        if (m_Options.ConfigFile.empty() || !ReadFile(m_Options.ConfigFile, document))
        {
            o_Response.status = 404;
            return;
        }
        const std::string tag = ETagOf(document);
        o_Response.set_header("ETag", tag);
        o_Response.set_header("Cache-Control", "no-cache");
        // The tag headers are already set here, so a 304 carries them as well.
        if (i_Request.get_header_value("If-None-Match") == tag)
        {
            o_Response.status = 304;
            return;
        }
        o_Response.set_content(document, "application/json");
    };
    server.Get("/config", serveConfig);

    server.Post("/collect",
                [this](const httplib::Request& i_Request, httplib::Response& o_Response)
                {
                    // Tested before anything is counted or remembered, so a refused batch can be
                    // sent again without its events becoming duplicates.
                    if (!m_CollectorAvailable)
                    {
                        o_Response.status = 503;
                        return;
                    }
                    ++m_Batches;
                    std::uint64_t accepted = 0;
                    std::uint64_t duplicates = 0;
                    std::string kept;
                    {
                        // Held from the id checks through the file write, so two batches carrying
                        // the same id cannot both keep it and their lines cannot interleave in the
                        // file.
                        std::lock_guard<std::mutex> lock(m_EventsMutex);
                        std::istringstream lines(i_Request.body);
                        std::string line;
                        while (std::getline(lines, line))
                        {
                            if (line.empty())
                            {
                                continue;
                            }
                            const std::string id = IdOf(line);
                            // The insert is both test and record, so repeats within one batch are
                            // caught too. Lines with ids a, a and none give two accepted and one
                            // duplicate; a line without an id is accepted each time it arrives.
                            if (!id.empty() && !m_SeenIds.insert(id).second)
                            {
                                ++duplicates;
                                continue;
                            }
                            ++accepted;
                            kept += line;
                            kept += '\n';
                        }
                        if (!m_Options.EventsFile.empty() && !kept.empty())
                        {
                            std::ofstream out(m_Options.EventsFile, std::ios::app | std::ios::binary);
                            out << kept;
                        }
                    }
                    m_Accepted += accepted;
                    m_Duplicates += duplicates;
                    o_Response.set_content("{\"accepted\":" + std::to_string(accepted) +
                                               ",\"duplicates\":" + std::to_string(duplicates) + "}",
                                           "application/json");
                });

    server.Get("/fault/hang",
               [this](const httplib::Request&, httplib::Response& o_Response)
               {
                   std::unique_lock<std::mutex> lock(m_StopMutex);
                   // Waiting releases the mutex, so other handlers can wait as well and Stop can
                   // set the flag. The wait ends at the stop or after k_LongestHang, with 503 in
                   // both cases.
                   m_StopWake.wait_for(lock, k_LongestHang, [this] { return m_Stopping; });
                   o_Response.status = 503;
               });
    server.Get("/fault/500",
               [](const httplib::Request&, httplib::Response& o_Response)
               {
                   o_Response.status = 500;
                   o_Response.set_content("{\"error\":\"internal\"}", "application/json");
               });
    server.Get("/fault/garbage", [](const httplib::Request&, httplib::Response& o_Response)
               { o_Response.set_content("\x89PNG\r\n not a document {{{", "application/json"); });
    server.Get("/fault/huge",
               [](const httplib::Request&, httplib::Response& o_Response)
               {
                   // The four braces opened here are closed after the filler, so the body is valid
                   // JSON and only its size is unusual.
                   std::string body = "{\"parameters\":{\"ConfigVersion\":{\"defaultValue\":{\"value\":\"";
                   body.append(10u * 1024u * 1024u, 'x');
                   body += "\"}}}}";
                   o_Response.set_content(body, "application/json");
               });
    server.Get("/fault/midbody",
               [](const httplib::Request&, httplib::Response& o_Response)
               {
                   o_Response.set_content_provider(
                       1000, "application/json",
                       [](std::size_t i_Offset, std::size_t, httplib::DataSink& io_Sink)
                       {
                           // The first call has offset 0 and writes 100 bytes; the next has offset
                           // 100 and fails, leaving 900 announced bytes unsent.
                           if (i_Offset > 0)
                           {
                               return false;  // closes the connection
                           }
                           const std::string part(100, ' ');
                           io_Sink.write(part.data(), part.size());
                           return true;
                       });
               });
    // At most six digits match, so the largest delay is 999999 ms and stoi cannot overflow. The
    // handler copies serveConfig because that local is gone by the time requests arrive.
    server.Get(R"(/fault/late/(\d{1,6}))",
               [this, serveConfig](const httplib::Request& i_Request, httplib::Response& o_Response)
               {
                   const int ms = std::stoi(i_Request.matches[1]);
                   {
                       std::unique_lock<std::mutex> lock(m_StopMutex);
                       // A stop cuts the delay short, so a long one does not hold up the join.
                       m_StopWake.wait_for(lock, std::chrono::milliseconds(ms),
                                           [this] { return m_Stopping; });
                   }
                   serveConfig(i_Request, o_Response);
               });
}
}  // namespace devserver
