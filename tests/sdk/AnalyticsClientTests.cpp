// Analytics clients: events are committed to the durable queue, survive a restart and a kill -9,
// reach a collector once each even when it was down for a whole run, the cap drops the oldest
// with a counter, and a damaged queue file is set aside with a log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "SdkTestSupport.h"
#include "platform/sdk/AnalyticsClient.h"
#include "platform/sdk/AnalyticsSdks.h"

namespace
{
using engine::sdk::AnalyticsClient;
using engine::sdk::AnalyticsClientOptions;
using engine::sdk::AnalyticsParam;

// Gives each test its own folder for the queue and the collector's events file. The main-thread
// queue is a fixture member, so it outlives the clients that a test body creates as locals.
class AnalyticsClientTest : public ::testing::Test
{
  protected:
    // Only the session differs between calls. Two clients built one after the other therefore open
    // the same queue on disk, and the session inside an event's id tells which run logged it. The
    // short intervals let the retry tests see several attempts quickly.
    AnalyticsClientOptions Options(const std::string& i_Session = "s1") const
    {
        AnalyticsClientOptions options;
        options.Service = "GameAnalytics";
        options.DataDir = m_Folder.Path() / "data";
        options.SessionId = i_Session;
        options.DeviceId = "device-1";
        options.AppVersion = "0.1.0";
        options.CommitIntervalMs = 20;
        options.UploadIntervalMs = 50;
        options.BackoffMinMs = 50;
        options.BackoffMaxMs = 200;
        options.BatchSize = 7;
        return options;
    }

    // The text holds a quote and a line break on purpose: unescaped, either would spoil the rule
    // of one JSON object per line. The index starts at 0 but sequence numbers start at 1, so
    // LevelId 0 is event 1.
    static void LogLevels(AnalyticsClient& i_Client, int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            const AnalyticsParam params[] = {AnalyticsParam::Int("CurrentLevel", i),
                                             AnalyticsParam::Str("Text", "quote \" and\nline"),
                                             AnalyticsParam::Real("Ratio", 0.5)};
            i_Client.Log("design", "LevelStarted:LevelId:" + std::to_string(i), params, 0.0);
        }
    }

    // Reads what the collector wrote, one event per line. A line that is not valid JSON makes
    // parse throw, which fails the test.
    std::vector<nlohmann::json> Collected() const
    {
        std::vector<nlohmann::json> events;
        std::istringstream lines(devicetest::ReadText(m_Folder / "events.ndjson"));
        std::string line;
        while (std::getline(lines, line))
        {
            events.push_back(nlohmann::json::parse(line));
        }
        return events;
    }

    // Port 0 leaves the choice of port to the system; a test passes a number to come back at an
    // address used before. The check is an EXPECT because ASSERT macros cannot be used in a
    // function that returns a value.
    std::unique_ptr<devserver::DevServer> StartServer(int i_Port = 0)
    {
        devserver::DevServerOptions options;
        options.EventsFile = m_Folder / "events.ndjson";
        options.Port = i_Port;
        auto server = std::make_unique<devserver::DevServer>(options);
        EXPECT_TRUE(server->Start());
        return server;
    }

    devicetest::TempFolder m_Folder;
    engine::MainThreadQueue m_Queue;
};

TEST_F(AnalyticsClientTest, CommittedEventsAreReadableLinesOfJsonAndSurviveARestart)
{
    {
        AnalyticsClient client(m_Queue, Options());
        LogLevels(client, 3);
        // Commits otherwise happen on an interval, so counts read without this call could be too
        // low.
        client.Flush();
        EXPECT_EQ(client.Committed(), 3u);
        EXPECT_EQ(client.QueuedCount(), 3);
    }
    // Opened only after the block above has destroyed the first client, as a restart would do.
    AnalyticsClient again(m_Queue, Options("s2"));
    const std::vector<std::string> lines = again.QueuedLines();
    ASSERT_EQ(lines.size(), 3u);
    const nlohmann::json first = nlohmann::json::parse(lines[0]);
    // The id joins session, service and sequence number. Finding s1 here, though the reading
    // client is s2, shows that the stored line came back unchanged.
    EXPECT_EQ(first["id"], "s1:GameAnalytics:1");
    EXPECT_EQ(first["session"], "s1");
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["service"], "GameAnalytics");
    EXPECT_EQ(first["type"], "design");
    EXPECT_EQ(first["name"], "LevelStarted:LevelId:0");
    EXPECT_EQ(first["value"], 0.0);
    EXPECT_EQ(first["params"]["CurrentLevel"], 0);
    EXPECT_EQ(first["params"]["Text"], "quote \" and\nline");
    EXPECT_EQ(first["params"]["Ratio"], 0.5);
    EXPECT_EQ(first["device"], "device-1");
    // Tells milliseconds from seconds: present Unix time is above 1.6 trillion in milliseconds but
    // only about 1.7 billion in seconds.
    EXPECT_GT(first["ts"].get<std::int64_t>(), 1'600'000'000'000);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["seq"], 3);
}

TEST_F(AnalyticsClientTest, EventsCommittedBeforeAKillAreThereAfterIt)
{
    // Forks before this test has built a client, because only the calling thread exists in the
    // child. The child then makes its own queue and client.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        engine::MainThreadQueue queue;
        auto* client = new AnalyticsClient(queue, Options("killed"));  // never destroyed: the process dies
        LogLevels(*client, 25);
        // Marks the point from which the events must survive; the kill follows at once.
        client->Flush();
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save
        // anything.
        raise(SIGKILL);
        // Reached only if the signal could not be raised. It keeps the child from returning into
        // the test runner, and the parent's WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    // Also makes sure that the child is gone before this process opens the same queue.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    AnalyticsClient after(m_Queue, Options("after"));
    const std::vector<std::string> lines = after.QueuedLines();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(nlohmann::json::parse(lines[24])["id"], "killed:GameAnalytics:25");
}

TEST_F(AnalyticsClientTest, ACollectorDownForAWholeRunGetsEveryEventOnceWhenItIsUp)
{
    // The address of a server that is gone: nothing listens there for the first run.
    int port = 0;
    {
        auto probe = StartServer();
        // The number outlives the probe, and the later server is started on it, so one URL serves
        // both runs.
        port = probe->Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    {
        AnalyticsClient client(m_Queue, Options("run1"));
        client.SetCollectorUrl(url);
        LogLevels(client, 30);
        client.Flush();
        // Two failures show that the client tries again after the first. Nothing may count as
        // uploaded meanwhile.
        ASSERT_TRUE(sdktest::PumpUntil(m_Queue, [&] { return client.FailedAttempts() >= 2; }));
        EXPECT_EQ(client.Uploaded(), 0u);
    }
    auto server = StartServer(port);
    server->SetCollectorAvailable(false);  // up but answering 503 at first
    AnalyticsClient client(m_Queue, Options("run2"));
    client.SetCollectorUrl(url);
    LogLevels(client, 5);
    // At least one attempt has to be refused before the collector recovers, since a resend is
    // where events could be lost or doubled.
    ASSERT_TRUE(sdktest::PumpUntil(m_Queue, [&] { return client.FailedAttempts() >= 1; }));
    server->SetCollectorAvailable(true);
    // Waits for both sides: an empty queue means the client considers everything delivered, and
    // the server must have accepted 30 events of the first run plus 5 of the second.
    ASSERT_TRUE(sdktest::PumpUntil(
        m_Queue, [&] { return client.QueuedCount() == 0 && server->AcceptedEvents() == 35; }));

    const std::vector<nlohmann::json> events = Collected();
    ASSERT_EQ(events.size(), 35u);
    std::set<std::string> ids;
    for (const nlohmann::json& event : events)
    {
        // A set drops repeats, so 35 ids from 35 lines means that none arrived twice.
        ids.insert(event["id"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 35u) << "every committed event arrived exactly once";
    EXPECT_TRUE(ids.count("run1:GameAnalytics:30"));
    EXPECT_TRUE(ids.count("run2:GameAnalytics:5"));
    EXPECT_EQ(server->DuplicateEvents(), 0u);
    // With a BatchSize of 7, 35 events need at least 35 / 7 = 5 batches.
    EXPECT_GE(server->Batches(), 5u) << "batches of at most BatchSize events";
}

TEST_F(AnalyticsClientTest, TheCapDropsTheOldestAndCountsThem)
{
    AnalyticsClientOptions options = Options();
    // Of 25 events the newest 10 stay, numbers 16 to 25, so the front line is 16 and 15 are
    // counted as dropped.
    options.QueueCap = 10;
    AnalyticsClient client(m_Queue, options);
    LogLevels(client, 25);
    client.Flush();
    const std::vector<std::string> lines = client.QueuedLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["seq"], 16);
    EXPECT_EQ(client.DroppedCount(), 15);
}

TEST_F(AnalyticsClientTest, ADamagedQueueIsSetAsideWithALogLineAndANewOneTakesEvents)
{
    // Has to match the name the client derives from its service, or the damaged file would never
    // be opened.
    const std::filesystem::path file = m_Folder.Path() / "data" / "analytics_GameAnalytics.db";
    std::filesystem::create_directories(file.parent_path());
    devicetest::WriteText(file, std::string(4096, 'x'));
    // Starts before the client exists, so a line logged while the queue is being opened is caught
    // too.
    devicetest::LogCapture log;
    {
        AnalyticsClient client(m_Queue, Options());
        LogLevels(client, 2);
        client.Flush();
        EXPECT_EQ(client.QueuedCount(), 2);
    }
    // The result is not checked here, because the next expectation prints the whole log if the
    // line never came.
    sdktest::PumpUntil(m_Queue, [&] { return log.Size() > 0; });
    EXPECT_NE(log.All().find("damaged"), std::string::npos) << log.All();
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".bad-1"));
    EXPECT_EQ(devicetest::ReadText(file.string() + ".bad-1"), std::string(4096, 'x')) << "kept, not deleted";
}

TEST_F(AnalyticsClientTest, ServicesRecordTheirOperationsInTheirOwnQueues)
{
    AnalyticsClientOptions common = Options();
    engine::sdk::AnalyticsClients clients(m_Queue, common);
    clients.GameAnalytics().SetAvailableCustomDimensions(1, {"ConfigVersion_0.2"});
    // A value outside the registered list is refused. The accepted one is set before the design
    // event, which then carries it as custom_01.
    EXPECT_FALSE(clients.GameAnalytics().SetCustomDimension01("ConfigVersion_9"));
    EXPECT_TRUE(clients.GameAnalytics().SetCustomDimension01("ConfigVersion_0.2"));
    clients.GameAnalytics().NewDesignEvent("RateUs:Later:None", 0.0);
    // With a maximum of 1, the second report returns false and is not queued, leaving one design
    // and one error event.
    clients.GameAnalytics().SetMaxErrorReports(1);
    EXPECT_TRUE(clients.GameAnalytics().NewErrorEvent("Load Error: x", "stack"));
    EXPECT_FALSE(clients.GameAnalytics().NewErrorEvent("Load Error: y", "stack"));
    clients.AppsFlyer().InitSDK("secret-key", nullptr);
    clients.AppsFlyer().StartSDK();
    clients.AppsFlyer().SendEvent("ad_show", {{"Network", "ironSource"}, {"Success", "true"}});
    bool initialised = false;
    clients.Facebook().Init([&] { initialised = true; });
    EXPECT_FALSE(clients.Facebook().IsInitialized()) << "initialisation completes in a later frame";
    // The callback runs only while the main-thread queue is pumped, hence the wait.
    ASSERT_TRUE(sdktest::PumpUntil(m_Queue, [&] { return initialised; }));
    clients.Flush();

    // Relies on the order of Clients(): index 1 is GameAnalytics and index 2 is AppsFlyer.
    const auto lines = [&](int i_Index) { return clients.Clients()[i_Index]->QueuedLines(); };
    const auto design = nlohmann::json::parse(lines(1).at(0));
    EXPECT_EQ(design["name"], "RateUs:Later:None");
    EXPECT_EQ(design["params"]["custom_01"], "ConfigVersion_0.2");
    EXPECT_EQ(lines(1).size(), 2u) << "the second error report is over the maximum";
    // Joined so that the key is looked for in everything this service queued, not just in the ad
    // event.
    std::string appsFlyer;
    for (const std::string& line : lines(2))
    {
        appsFlyer += line;
    }
    EXPECT_NE(appsFlyer.find("\"Network\":\"ironSource\""), std::string::npos);
    EXPECT_EQ(appsFlyer.find("secret-key"), std::string::npos) << "the key is never sent";
}
}  // namespace
