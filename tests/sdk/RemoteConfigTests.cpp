// The remote configuration document: conditions by platform, version and percentage, the value
// chosen per device; the service against the developer's server: a good answer is delivered and
// kept, every fault delivers nothing and keeps the last good document, the fetch interval and
// entity tags spare requests, a damaged stored copy is set aside.
#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "platform/sdk/RemoteConfigService.h"

namespace
{
using engine::sdk::eRemoteConfigSource;
using engine::sdk::RemoteConfigContext;
using engine::sdk::RemoteConfigFetchOptions;
using engine::sdk::RemoteConfigFetchResult;
using engine::sdk::RemoteConfigService;
using engine::sdk::RemoteConfigTemplate;

// Platform, app version and device id, in that order. The expected results below are worked out
// for this device.
const RemoteConfigContext k_Android{"android", "1.4.2", "device-a"};

TEST(RemoteConfigTemplateTest, ConditionsReadPlatformVersionAndPercentage)
{
    // Where this device falls under the empty seed, the one a bare percent uses. The two limits
    // lie 0.01 to either side: a device at 42.50 satisfies percent <= 42.51 but not percent <=
    // 42.49. The names describe the device's place relative to the limit, so below holds the
    // larger number.
    const double place = RemoteConfigTemplate::Percentile("", k_Android.DeviceId);
    const std::string below = std::to_string(place + 0.01);
    const std::string above = std::to_string(place - 0.01);
    // No value means that the expression could not be evaluated, which is kept apart from false.
    // Those rows cover a missing operand, an unknown field, an ordering operator on a text field,
    // an unclosed bracket, an unfinished range and very deep nesting.
    const std::pair<std::string, std::optional<bool>> cases[] = {
        {"true", true},
        {"device.os == 'android'", true},
        {"device.os == \"ios\"", false},
        {"device.os != 'ios' && app.version >= '1.4'", true},
        {"app.version < '1.10.0'", true},  // numbers, not text: 4 < 10
        {"app.version in ['1.4.1', '1.4.2']", true},
        {"device.os in ['ios', 'desktop'] || false", false},
        {"!(device.os == 'ios')", true},
        {"percent <= " + below, true},
        {"percent <= " + above, false},
        {"percent between 0 and 100", true},
        {"device.os ==", std::nullopt},
        {"device.country == 'FR'", std::nullopt},
        {"device.os < 'b'", std::nullopt},
        {"(true", std::nullopt},
        {"percent('x') between 1", std::nullopt},
        {std::string(200, '('), std::nullopt},
    };
    for (const auto& [expression, expected] : cases)
    {
        SCOPED_TRACE(expression);
        std::string error;
        EXPECT_EQ(RemoteConfigTemplate::EvaluateCondition(expression, k_Android, error), expected);
        // An error text must appear exactly when there is no result. The string is created anew
        // for each case, so nothing carries over.
        EXPECT_EQ(error.empty(), expected.has_value());
    }
}

TEST(RemoteConfigTemplateTest, PercentagesSplitDevicesEvenlyAndSeedsSplitThemAfresh)
{
    // The ids are fixed, so both counts come out the same on every run. For an even split of 4000
    // the standard deviation is about 32, which makes 150 a wide margin.
    int inFirstHalf = 0;
    int sameUnderOtherSeed = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const std::string id = "device-" + std::to_string(i);
        const bool first = RemoteConfigTemplate::Percentile("", id) < 50.0;
        inFirstHalf += first ? 1 : 0;
        // Counts devices that stay on the same side under another seed. Independent seeds agree
        // for about half of them; a seed that was ignored would give 4000.
        sameUnderOtherSeed += (RemoteConfigTemplate::Percentile("banner", id) < 50.0) == first ? 1 : 0;
        // The same seed and id must give the same place, or a device would change groups between
        // fetches.
        EXPECT_EQ(RemoteConfigTemplate::Percentile("", id), RemoteConfigTemplate::Percentile("", id));
    }
    EXPECT_NEAR(inFirstHalf, 2000, 150);
    EXPECT_NEAR(sameUnderOtherSeed, 2000, 150) << "another seed is an independent split";
}

TEST(RemoteConfigTemplateTest, TheFirstHoldingConditionInListOrderChoosesTheValue)
{
    // Both new_app and android hold for version 1.4.2 on android. The parameter names android
    // first and the conditions list names new_app first, so the result shows which order counts.
    // The broken expression is there to show that one bad condition does not spoil the document.
    const char* document = R"({
      "version": {"versionNumber": "7"},
      "conditions": [
        {"name": "ios", "expression": "device.os == 'ios'"},
        {"name": "new_app", "expression": "app.version >= '1.4'"},
        {"name": "android", "expression": "device.os == 'android'"},
        {"name": "broken", "expression": "device.os ~ 'x'"}
      ],
      "parameters": {
        "MaxContinueAmount": {"defaultValue": {"value": "1"},
                              "conditionalValues": {"android": {"value": "3"}, "new_app": {"value": "2"}}},
        "IsBannerEnabled": {"defaultValue": {"useInAppDefault": true}},
        "ABTestVersion": {"conditionalValues": {"ios": {"value": "b"}}},
        "ConfigVersion": {"defaultValue": {"value": "0.3"}}
      }})";
    std::string error;
    const auto evaluated = RemoteConfigTemplate::Evaluate(document, k_Android, error);
    ASSERT_TRUE(evaluated) << error;
    EXPECT_EQ(evaluated->Version, "7");
    // Also protects the map lookups below: operator[] creates an empty optional for a missing key,
    // which would look just like the in-app default expected for IsBannerEnabled.
    ASSERT_EQ(evaluated->Values.size(), 3u) << "ABTestVersion has no value for this device";
    std::map<std::string, std::optional<std::string>> values;
    for (const auto& value : evaluated->Values)
    {
        values[value.Key] = value.Value;
    }
    EXPECT_EQ(values["MaxContinueAmount"], "2") << "new_app comes before android in the list";
    EXPECT_EQ(values["IsBannerEnabled"], std::nullopt);
    EXPECT_EQ(values["ConfigVersion"], "0.3");
    ASSERT_EQ(evaluated->Problems.size(), 1u);
    EXPECT_NE(evaluated->Problems[0].find("broken"), std::string::npos);

    // Faults in structure reject the whole document, unlike the unreadable expression above, which
    // is only listed as a problem. Among them are a root that is not an object, a value that is a
    // number instead of text, and a condition without an expression.
    for (const char* bad :
         {"", "[]", "{\"parameters\": []}", "{\"parameters\": {\"A\": {\"defaultValue\": {\"value\": 3}}}}",
          "{\"parameters\": {}, \"conditions\": [{\"name\": \"x\"}]}", "\x89PNG garbage"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RemoteConfigTemplate::Evaluate(bad, k_Android, error));
    }
}

// Runs the service against a local server, with the served document and the stored copy in one
// temporary folder. The service is declared after the queue and the server, so it is destroyed
// before them.
class RemoteConfigServiceTest : public ::testing::Test
{
  protected:
    static constexpr const char* k_Good = R"({"version": {"versionNumber": "3"},
        "parameters": {"MaxContinueAmount": {"defaultValue": {"value": "4"}}}})";

    void SetUp() override
    {
        devicetest::WriteText(m_Folder / "config.json", k_Good);
        devserver::DevServerOptions options;
        options.ConfigFile = m_Folder / "config.json";
        m_Server = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(m_Server->Start());
        m_Service = std::make_unique<RemoteConfigService>(m_Queue, m_Folder.Path() / "data");
        // The clock reads m_Now at each call, so a test moves time by changing that field instead
        // of waiting.
        m_Service->SetWallClock([this] { return m_Now; });
    }

    // Turns the asynchronous fetch into a call that returns its result, by pumping the main-thread
    // queue until the completion has run. A minimum interval of 0 keeps the stored copy from
    // standing in for a request.
    RemoteConfigFetchResult FetchFrom(const std::string& i_Path, int i_MinHours = 0, int i_TimeoutMs = 3000)
    {
        RemoteConfigFetchOptions options;
        // Finding the prefix at position 0 is a starts-with test. File addresses pass unchanged;
        // other paths are joined to the server's address.
        options.Url = i_Path.rfind("file:", 0) == 0 ? i_Path : m_Server->Url(i_Path);
        options.MinIntervalHours = i_MinHours;
        options.TimeoutMs = i_TimeoutMs;
        options.Context = k_Android;
        int calls = 0;
        RemoteConfigFetchResult result;
        m_Service->Fetch(options,
                         [&](const RemoteConfigFetchResult& i_Result)
                         {
                             ++calls;
                             result = i_Result;
                         });
        EXPECT_TRUE(sdktest::PumpUntil(m_Queue, [&] { return calls > 0; }));
        // The predicate never holds, so this pumps for the full 20 ms and gives a second
        // completion time to show up in the count.
        sdktest::PumpUntil(
            m_Queue, [] { return false; }, std::chrono::milliseconds(20));
        EXPECT_EQ(calls, 1);
        return result;
    }

    std::filesystem::path StoredFile() const
    {
        return m_Folder.Path() / "data" / RemoteConfigService::k_FileName;
    }

    devicetest::TempFolder m_Folder;
    engine::MainThreadQueue m_Queue;
    std::unique_ptr<devserver::DevServer> m_Server;
    std::unique_ptr<RemoteConfigService> m_Service;
    // In seconds, which is why the tests add hours as multiples of 3600.
    std::int64_t m_Now = 1'800'000'000;
};

TEST_F(RemoteConfigServiceTest, AGoodAnswerIsDeliveredAndKeptAndNoFaultReplacesIt)
{
    const RemoteConfigFetchResult good = FetchFrom("/config");
    ASSERT_TRUE(good.Updated) << good.Error;
    EXPECT_EQ(good.Source, eRemoteConfigSource::Fetched);
    EXPECT_EQ(good.Document.Version, "3");
    ASSERT_EQ(good.Document.Values.size(), 1u);
    EXPECT_EQ(good.Document.Values[0].Value, "4");
    // The full text is kept, so any later write that changes the file is noticed, not just its
    // removal.
    const std::string kept = devicetest::ReadText(StoredFile());
    ASSERT_FALSE(kept.empty());

    for (const char* fault :
         {"/fault/500", "/fault/garbage", "/fault/huge", "/fault/midbody", "/fault/hang", "/fault/late/4000"})
    {
        SCOPED_TRACE(fault);
        const auto start = std::chrono::steady_clock::now();
        // The interval is 0, so each fault is really requested although a fresh copy is stored.
        // The timeout of 1 s stays well under the 4 s allowed, which leaves room for a slow
        // machine.
        const RemoteConfigFetchResult result = FetchFrom(fault, 0, 1000);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
            << "the fetch timeout holds";
        EXPECT_FALSE(result.Updated);
        // The stored document is not delivered in place of the failed one; the caller gets no
        // values and an error text.
        EXPECT_EQ(result.Source, eRemoteConfigSource::None);
        EXPECT_TRUE(result.Document.Values.empty());
        EXPECT_FALSE(result.Error.empty());
        EXPECT_EQ(devicetest::ReadText(StoredFile()), kept) << "the last good document stays";
    }
}

TEST_F(RemoteConfigServiceTest, TheIntervalAndTheEntityTagSpareRequestsAndDownloads)
{
    // Nothing is stored yet, so the 6-hour interval cannot spare this first request.
    ASSERT_TRUE(FetchFrom("/config", 6).Updated);
    EXPECT_EQ(m_Server->ConfigRequests(), 1u);

    // Five hours are less than the interval of six, so the answer comes from the stored copy and
    // the request count stays at 1.
    m_Now += 5 * 3600;
    const RemoteConfigFetchResult cached = FetchFrom("/config", 6);
    EXPECT_TRUE(cached.Updated);
    EXPECT_EQ(cached.Source, eRemoteConfigSource::Stored);
    EXPECT_EQ(m_Server->ConfigRequests(), 1u) << "within FetchTimeSpanHours nothing is asked";

    // Now seven hours after the first fetch, so the server is asked again. The file it serves has
    // not changed, so the values still come from the stored copy.
    m_Now += 2 * 3600;
    const RemoteConfigFetchResult revalidated = FetchFrom("/config", 6);
    EXPECT_EQ(m_Server->ConfigRequests(), 2u);
    EXPECT_TRUE(revalidated.Updated);
    EXPECT_EQ(revalidated.Source, eRemoteConfigSource::Stored) << "304: the kept document is current";
    EXPECT_EQ(revalidated.Document.Values[0].Value, "4");

    // New content has to defeat the entity tag: the same address must now deliver 5, not the kept
    // 4. The interval of 0 makes the request happen without moving the clock.
    devicetest::WriteText(m_Folder / "config.json",
                          R"({"parameters": {"MaxContinueAmount": {"defaultValue": {"value": "5"}}}})");
    const RemoteConfigFetchResult changed = FetchFrom("/config", 0);
    EXPECT_EQ(changed.Source, eRemoteConfigSource::Fetched);
    EXPECT_EQ(changed.Document.Values[0].Value, "5");
}

TEST_F(RemoteConfigServiceTest, FileAddressesWorkAndADamagedStoredCopyIsSetAside)
{
    devicetest::WriteText(m_Folder / "offline.json", k_Good);
    const RemoteConfigFetchResult offline = FetchFrom("file://" + (m_Folder / "offline.json").string(), 6);
    ASSERT_TRUE(offline.Updated) << offline.Error;

    // Replaces the stored copy with text that is not valid JSON. The clock has not moved, yet the
    // 6-hour interval must not apply, because there is no readable document to answer with.
    devicetest::WriteText(StoredFile(), "{ torn");
    const RemoteConfigFetchResult fresh = FetchFrom("/config", 6);
    EXPECT_TRUE(fresh.Updated);
    EXPECT_EQ(fresh.Source, eRemoteConfigSource::Fetched);
    EXPECT_TRUE(std::filesystem::exists(StoredFile().string() + ".bad-1"));
    // The stored name holds a good document again, next to the damaged one under its new name.
    EXPECT_NE(devicetest::ReadText(StoredFile()).find("MaxContinueAmount"), std::string::npos);
}

TEST_F(RemoteConfigServiceTest, DestroyingTheServiceDuringAFetchDropsItsCompletion)
{
    bool ran = false;
    RemoteConfigFetchOptions options;
    options.Url = m_Server->Url("/fault/hang");
    // Far longer than the 3 s allowed below, so a destructor that waited for the request to time
    // out would fail the test.
    options.TimeoutMs = 30000;
    m_Service->Fetch(options, [&](const RemoteConfigFetchResult&) { ran = true; });
    const auto start = std::chrono::steady_clock::now();
    m_Service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // Pumps for 50 ms after the service is gone, so a completion already waiting in the queue
    // would have its chance to run and be noticed.
    sdktest::PumpUntil(
        m_Queue, [] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
}
}  // namespace
