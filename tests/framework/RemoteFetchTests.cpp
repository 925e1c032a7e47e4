// The remote settings manager with the real remote-configuration service and the developer's
// server on a loopback port: a good document raises one notification with true after its values
// are stored; a server that hangs, fails, sends garbage, too much, or a cut body, or answers
// after the timeout raises one notification with false and leaves the stored values as they were.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <chrono>
#include <fstream>
#include <thread>

#include "DevServer.h"
#include "FrameworkFixture.h"
#include "framework/GameSettings.h"
#include "platform/sdk/RemoteConfigService.h"

namespace
{
using namespace TorvinSDKSlim;
using frameworktest::FrameworkScene;

// Runs a real fetch from a local server that serves a document out of a temporary folder. Raising
// the Firebase initialisation event starts it, running frames carries it forward, and each
// notification is appended to m_Notified, so both its value and the number of notifications can be
// compared.
class RemoteFetchTest : public ::testing::Test
{
  protected:
    RemoteFetchTest() : m_Scene(m_Store)
    {
        // An array rather than a pointer to a literal, because mkdtemp writes the generated name
        // into it.
        char pattern[] = "/tmp/remote-fetch-XXXXXX";
        m_Folder = ::mkdtemp(pattern);
        // Mixes usable values with one of the wrong type and one unknown key, to show that a bad
        // entry does not stop the others. The stream is a temporary that closes at the end of this
        // statement, so the file is complete before the server starts.
        std::ofstream(m_Folder / "config.json") << R"({"version": {"versionNumber": "9"}, "parameters": {
                   "MaxContinueAmount": {"defaultValue": {"value": "4"}},
                   "IsBannerEnabled": {"defaultValue": {"value": "true"}},
                   "InterstitialCoolDown": {"defaultValue": {"value": "not a number"}},
                   "UnknownKey": {"defaultValue": {"value": "1"}}}})";
        devserver::DevServerOptions options;
        options.ConfigFile = m_Folder / "config.json";
        m_Server = std::make_unique<devserver::DevServer>(options);
        EXPECT_TRUE(m_Server->Start());
        m_Service =
            std::make_unique<engine::sdk::RemoteConfigService>(m_Scene.Engine().Queue(), m_Folder / "data");
        // The event is static and outlives the fixture, while the callback holds this, so the
        // destructor has to unsubscribe it.
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(
            m_Token, [this](bool i_Updated) { m_Notified.push_back(i_Updated); });
    }
    // The callback is removed before anything it could touch goes away, and the service is
    // released before the server it fetches from.
    ~RemoteFetchTest() override
    {
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(m_Token);
        m_Service.reset();
        m_Server.reset();
        // The settings instance is shared, so default settings replace those that point at this
        // test's server.
        GameSettings::SetInstance(std::make_unique<GameSettings>());
        std::error_code error;
        // The overload with an error code reports a failed removal without throwing, which matters
        // inside a destructor.
        std::filesystem::remove_all(m_Folder, error);
    }

    // Installs a whole new settings object with the given address and timeout, then changes the
    // manager that the scene returns at that moment. The fault test therefore calls it after
    // putting its fresh manager in place.
    void UseAddress(const std::string& i_Path, float i_TimeoutSeconds = 2.0f)
    {
        auto settings = std::make_unique<GameSettings>();
        settings->RemoteSettings.ConfigUrl = m_Server->Url(i_Path);
        settings->RemoteSettings.FetchTimeoutSeconds = i_TimeoutSeconds;
        GameSettings::SetInstance(std::move(settings));
        m_Scene.Remote().FetchTimeSpanHours = 0;
    }

    // Frames of 1/60 s; a short real pause in each lets the fetch thread work.
    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            m_Scene.Frame();
            // Game time and real time part here: 185 frames are about 3.08 s of game time but can
            // pass in roughly 0.2 s of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Runs frames until the service is idle, for at most 15 s of real time so that a stuck fetch
    // cannot hang the test. Three more frames follow for whatever the end of the fetch still has
    // to deliver.
    void UntilFetchEnds()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (m_Service->IsFetching() && std::chrono::steady_clock::now() < end)
        {
            Frames(1);
        }
        Frames(3);
    }

    engine::PreferenceStore m_Store;
    FrameworkScene m_Scene;
    std::filesystem::path m_Folder;
    std::unique_ptr<devserver::DevServer> m_Server;
    std::unique_ptr<engine::sdk::RemoteConfigService> m_Service;
    engine::EventToken m_Token = engine::EventToken::Make();
    std::vector<bool> m_Notified;
};

TEST_F(RemoteFetchTest, AGoodDocumentIsStoredBeforeTheOneNotificationWithTrue)
{
    UseAddress("/config");
    bool storedWhenNotified = false;
    const engine::EventToken check = engine::EventToken::Make();
    // Reads the stored value inside the callback, because checking afterwards could not show
    // whether it was stored before the notification or after it.
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(
        check, [&](bool) { storedWhenNotified = m_Scene.Remote().MaxContinueAmount.Value() == 4; });
    AnalyticsManager::OnFirebaseInitializedEvent.Raise();
    UntilFetchEnds();
    // That is 190 frames, or about 3.17 s of game time, which is past the 3 s limit. A timeout
    // that still fired after the success would add a second entry.
    Frames(3 * 60 + 10);
    // The callback refers to local variables, so it has to be gone before they are.
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(check);

    // Comparing the whole list catches a missing, a repeated and a wrong notification alike.
    EXPECT_EQ(m_Notified, std::vector<bool>{true});
    EXPECT_TRUE(storedWhenNotified);
    FirebaseRemoteConfig& remote = m_Scene.Remote();
    EXPECT_EQ(remote.MaxContinueAmount.Value(), 4);
    EXPECT_TRUE(remote.IsBannerEnabled.Value());
    EXPECT_EQ(remote.InterstitialCoolDown.Value(), 0) << "a value that is not of its type is skipped";
    const std::string listing = remote.DescribeRemoteValues();
    EXPECT_NE(listing.find("MaxContinueAmount = 4 (fetched)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("InterstitialCoolDown = 0 (default)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("configuration version: 9 (fetched document)"), std::string::npos) << listing;
}

TEST_F(RemoteFetchTest, FaultsNotifyOnceWithFalseAndLeaveStoredValuesAlone)
{
    // The server path that produces the fault and the fetch timeout in seconds. The late answer
    // gets 3 s so that the fetch itself is not cut off before the answer comes.
    struct Case
    {
        const char* path;
        float fetchTimeoutSeconds;
    };
    const Case cases[] = {
        {"/fault/hang", 1.0f},    {"/fault/500", 2.0f},       {"/fault/garbage", 2.0f}, {"/fault/huge", 2.0f},
        {"/fault/midbody", 2.0f}, {"/fault/late/1500", 3.0f},  // answers well after the 3 s of game time have
                                                               // passed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        m_Notified.clear();
        RemoteSettingsManager& manager = RemoteSettingsManager::Instance();
        // A fresh run of the manager: the notification is once per run.
        manager.Object().SetActive(false);
        // The reference taken above must not be used after this line; the registry is pointed at
        // the new manager below.
        engine::DestroyImmediate(manager.Object());
        RemoteSettingsManager& fresh =
            m_Scene.Engine().CreateObject("RemoteSettings").AddComponent<RemoteSettingsManager>();
        Managers::Instance().RemoteSettings = &fresh;
        // The served document says 4, so a value of 2 at the end shows that nothing was stored
        // from a fetch.
        fresh.FirebaseRemoteConfig.MaxContinueAmount.SetValue(2);
        UseAddress(c.path, c.fetchTimeoutSeconds);

        AnalyticsManager::OnFirebaseInitializedEvent.Raise();
        Frames(3 * 60 + 5);  // the game starts on time: the timeout or the failure has notified
        EXPECT_EQ(m_Notified, std::vector<bool>{false});
        // The second check comes after the fetch has really ended: an answer arriving after the
        // false notification must not raise another one.
        UntilFetchEnds();
        Frames(5);
        EXPECT_EQ(m_Notified, std::vector<bool>{false}) << "once, whatever comes later";
        EXPECT_EQ(fresh.FirebaseRemoteConfig.MaxContinueAmount.Value(), 2);
        EXPECT_FALSE(fresh.FirebaseRemoteConfig.IsBannerEnabled.Value());
    }
}
}  // namespace
