// Web requests against the developer's server on a loopback port: answers and faults map to
// results, caps and timeouts hold, completions arrive on the main thread through the engine's
// queue, downloads land whole or not at all.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DevServer.h"
#include "DeviceTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/device/WebRequest.h"

namespace
{
using engine::eWebResult;
using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebResponse;

// Gives each test its own folder and its own running server, so config changes or a stopped server
// do not carry over to the next test.
class WebRequestTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The exact body that "/config" returns; several tests compare against it.
        devicetest::WriteText(m_Folder / "config.json", R"({"parameters":{}})");
        devserver::DevServerOptions options;
        options.ConfigFile = m_Folder / "config.json";
        options.EventsFile = m_Folder / "events.ndjson";
        m_Server = std::make_unique<devserver::DevServer>(options);
        // A fatal failure in SetUp skips the test body, so no test runs against a server that did
        // not start.
        ASSERT_TRUE(m_Server->Start());
    }

    // Runs frames until i_Done holds; a transfer on a loopback port takes milliseconds.
    template <class F>
    bool FramesUntil(engine::Engine& i_Engine, F i_Done,
                     std::chrono::milliseconds i_Limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + i_Limit;
        while (!i_Done() && std::chrono::steady_clock::now() < end)
        {
            // Completions are delivered only while a frame runs, so waiting without frames would
            // never see one.
            i_Engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition met by the very last frame still counts.
        return i_Done();
    }

    // Declared before the server and so destroyed after it: the files the server uses outlive it.
    devicetest::TempFolder m_Folder;
    std::unique_ptr<devserver::DevServer> m_Server;
};

TEST_F(WebRequestTest, AnswersAndFaultsMapToResults)
{
    struct Case
    {
        const char* path;
        std::size_t maxBytes;
        int timeoutMs;
        eWebResult expected;
        // The HTTP status, or 0 when no answer arrived. A transfer that fails after the headers
        // keeps its 200, so the status alone does not mean success; Result does.
        long status;
    };
    const Case cases[] = {
        {"/config", WebRequestOptions::k_DefaultMaxBytes, 5000, eWebResult::Ok, 200},
        {"/fault/500", WebRequestOptions::k_DefaultMaxBytes, 5000, eWebResult::HttpError, 500},
        {"/missing", WebRequestOptions::k_DefaultMaxBytes, 5000, eWebResult::HttpError, 404},
        {"/fault/huge", 1024 * 1024, 5000, eWebResult::TooLarge, 200},
        {"/fault/midbody", WebRequestOptions::k_DefaultMaxBytes, 5000, eWebResult::NetworkError, 200},
        {"/fault/hang", WebRequestOptions::k_DefaultMaxBytes, 300, eWebResult::Timeout, 0},
        {"/fault/late/1000", WebRequestOptions::k_DefaultMaxBytes, 300, eWebResult::Timeout, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        WebRequestOptions options;
        options.MaxBytes = c.maxBytes;
        options.TimeoutMs = c.timeoutMs;
        const auto start = std::chrono::steady_clock::now();
        const WebResponse response = WebRequest::Perform(m_Server->Url(c.path), options);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(response.Result, c.expected) << response.Error;
        EXPECT_EQ(response.Status, c.status);
        EXPECT_LE(response.Body.size(), c.maxBytes);
        // Two seconds of slack for slow machines: a request with a 300 ms timeout must be back
        // within 2.3 s.
        EXPECT_LT(took, std::chrono::milliseconds(c.timeoutMs) + std::chrono::seconds(2));
        if (c.expected == eWebResult::Ok)
        {
            EXPECT_EQ(response.Body, R"({"parameters":{}})");
            // Header names are looked up in lower case here.
            EXPECT_FALSE(response.Header("etag").empty());
        }
        else if (c.expected != eWebResult::HttpError)
        {
            EXPECT_TRUE(response.Body.empty()) << "a failed transfer hands over no partial body";
        }
    }
}

TEST_F(WebRequestTest, AnEntityTagThatStillMatchesAnswersNotModified)
{
    const WebResponse first = WebRequest::Perform(m_Server->Url("/config"), {});
    ASSERT_EQ(first.Result, eWebResult::Ok);
    WebRequestOptions options;
    // Sends the tag back exactly as received; the same options serve both requests below.
    options.Headers.push_back("If-None-Match: " + std::string(first.Header("etag")));
    EXPECT_EQ(WebRequest::Perform(m_Server->Url("/config"), options).Result, eWebResult::NotModified);

    // The file changes under the running server, so the old tag no longer matches and the full
    // answer returns with a new one.
    devicetest::WriteText(m_Folder / "config.json", R"({"parameters":{"A":{}}})");
    const WebResponse changed = WebRequest::Perform(m_Server->Url("/config"), options);
    EXPECT_EQ(changed.Result, eWebResult::Ok);
    EXPECT_NE(changed.Header("etag"), first.Header("etag"));
}

TEST_F(WebRequestTest, AddressesOutsideTheAllowedSchemesAreRefusedBeforeAnythingIsSent)
{
    std::string error;
    // An address without a scheme gets https, not http.
    EXPECT_EQ(WebRequest::NormaliseAddress("cdn.example.org/config.json", false, error),
              "https://cdn.example.org/config.json");
    // The scheme is recognised in capitals too, and the address comes back as it was spelt.
    EXPECT_EQ(WebRequest::NormaliseAddress("HTTP://127.0.0.1/x", false, error), "HTTP://127.0.0.1/x");

    devicetest::WriteText(m_Folder / "local.json", "{}");
    const std::string fileUrl = "file://" + (m_Folder / "local.json").string();
    // The list holds schemes that are not allowed and an https address with a space in it, so an
    // allowed scheme alone is not enough.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "https://127.0.0.1/a b", ""})
    {
        SCOPED_TRACE(url);
        EXPECT_EQ(WebRequest::Perform(url, {}).Result, eWebResult::Refused);
    }
    // The same file address is refused by default and accepted below; only AllowFile differs.
    EXPECT_EQ(WebRequest::Perform(fileUrl, {}).Result, eWebResult::Refused);
    WebRequestOptions allowFile;
    allowFile.AllowFile = true;
    const WebResponse local = WebRequest::Perform(fileUrl, allowFile);
    EXPECT_EQ(local.Result, eWebResult::Ok);
    EXPECT_EQ(local.Body, "{}");
}

TEST_F(WebRequestTest, NobodyListeningIsANetworkError)
{
    // Taken while the server still runs; stopping it then leaves an address where nobody answers.
    const std::string url = m_Server->Url("/config");
    m_Server->Stop();
    WebRequestOptions options;
    options.TimeoutMs = 2000;
    EXPECT_EQ(WebRequest::Perform(url, options).Result, eWebResult::NetworkError);
}

TEST_F(WebRequestTest, CompletionsRunOnceOnTheMainThreadAndCancelledOnesNever)
{
    engine::Engine engine;
    // Declared after the engine, so it is destroyed first and never outlives the queue it posts
    // to.
    WebRequest client(engine.Queue());
    EXPECT_EQ(WebRequest::Current(), &client);

    int done = 0;
    // A default id belongs to no thread, so the check below fails if the callback never set it.
    std::thread::id ranOn;
    WebResponse got;
    client.Send(m_Server->Url("/config"), {},
                [&](const WebResponse& i_Response)
                {
                    ++done;
                    ranOn = std::this_thread::get_id();
                    got = i_Response;
                });
    bool cancelledRan = false;
    WebRequestOptions hangs;
    // Far longer than the test, so the transfer can end only by being cancelled and not by its
    // timeout.
    hangs.TimeoutMs = 60000;
    const WebRequest::Id hanging =
        client.Send(m_Server->Url("/fault/hang"), hangs, [&](const WebResponse&) { cancelledRan = true; });

    ASSERT_TRUE(FramesUntil(engine, [&] { return done > 0; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got.Result, eWebResult::Ok);

    client.Cancel(hanging);
    // Cancelling must end the transfer itself: FramesUntil gives up after 10 s, well before the 60
    // s timeout.
    ASSERT_TRUE(FramesUntil(engine, [&] { return client.RunningCount() == 0; }));
    // Extra frames give a late or repeated completion the chance to show itself.
    for (int i = 0; i < 5; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(cancelledRan);
}

TEST_F(WebRequestTest, DestroyingTheClientStopsHangingTransfersAndDropsTheirCompletions)
{
    engine::Engine engine;
    bool ran = false;
    const auto start = std::chrono::steady_clock::now();
    {
        WebRequest client(engine.Queue());
        WebRequestOptions hangs;
        hangs.TimeoutMs = 60000;
        client.Send(m_Server->Url("/fault/hang"), hangs, [&](const WebResponse&) { ran = true; });
        // Gives the transfer time to get under way, so that the destructor meets a running one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The destructor has to break off the transfer; waiting for the 60 s timeout would miss this
    // limit by far.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A completion still in the queue would run in these frames, after its client is gone.
    for (int i = 0; i < 5; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(WebRequest::Current(), nullptr);
}

TEST_F(WebRequestTest, DownloadsLandWholeUnderTheirPlainNameOrNotAtAll)
{
    WebRequestOptions options;
    // The test does not create this folder; the download has to.
    options.SaveFolder = m_Folder / "downloads";
    options.SaveAs = "config-copy.json";
    const WebResponse saved = WebRequest::Perform(m_Server->Url("/config"), options);
    ASSERT_EQ(saved.Result, eWebResult::Ok) << saved.Error;
    EXPECT_EQ(saved.SavedTo, m_Folder / "downloads" / "config-copy.json");
    EXPECT_EQ(devicetest::ReadText(saved.SavedTo), R"({"parameters":{}})");
    // A saved download goes to disk only and is not also held in memory.
    EXPECT_TRUE(saved.Body.empty());

    options.SaveAs = "cut.bin";
    EXPECT_EQ(WebRequest::Perform(m_Server->Url("/fault/midbody"), options).Result, eWebResult::NetworkError);
    options.MaxBytes = 1024;
    options.SaveAs = "huge.bin";
    EXPECT_EQ(WebRequest::Perform(m_Server->Url("/fault/huge"), options).Result, eWebResult::TooLarge);
    // The ".part" names are checked too, so a failed transfer leaves neither the final file nor a
    // partial one.
    for (const char* name : {"cut.bin", "cut.bin.part", "huge.bin", "huge.bin.part"})
    {
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "downloads" / name)) << name;
    }

    // Names that step up, enter a subfolder or are absolute are all refused, including the drive
    // and backslash form.
    for (const char* name : {"../escape.json", "a/b.json", "..", "/etc/passwd", "c:\\x"})
    {
        SCOPED_TRACE(name);
        options.SaveAs = name;
        EXPECT_EQ(WebRequest::Perform(m_Server->Url("/config"), options).Result, eWebResult::Refused);
    }
    // Where "../escape.json" would have landed, one level above the download folder.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "escape.json"));
}
}  // namespace
