// The analytics manager in the started game, with the real analytics clients: what each level
// transition, revive, rate-us answer and ad event sends to which service, the services mask,
// the launch event's timing, and the events reaching the developer's collector.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "DevServer.h"
#include "analytics/AnalyticsServicesManager.h"
#include "framework/AdsManager.h"
#include "framework/GameManager.h"
#include "framework/GameSettings.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSdks.h"
#include "platform/sdk/SdkServices.h"
#include "scene/session/GameSession.h"

namespace
{
namespace fs = std::filesystem;
using namespace TorvinSDKSlim;
using Json = nlohmann::json;

// mkdtemp overwrites the X characters in place, which is why the pattern is a writable array. Each
// call creates a new empty folder, so launch counts and queued events start from nothing.
fs::path FreshDir()
{
    char pattern[] = "/tmp/analytics-test-XXXXXX";
    return fs::path(::mkdtemp(pattern));
}

// One run of the game on its own data folder, the analytics manager authored with i_Mask.
class AnalyticsRun
{
  public:
    // With a collector given, a config folder is written beside i_Data, in its parent, so the
    // caller should pass a subfolder of its own temporary folder, as the collector test does with
    // "game".
    explicit AnalyticsRun(const fs::path& i_Data, eAnalyticsServices i_Mask, std::string i_Collector = {})
    {
        scene::GameSessionOptions options;
        if (!i_Collector.empty())
        {
            // The way a developer points the game at a collector: a GameSettings.json of their own.
            std::ifstream in(GAME_SOURCE_DIR "/assets/GameSettings.json");
            // Starts from the shipped settings and replaces a single key, so the rest of the
            // configuration stays as the game has it.
            Json settings = Json::parse(in);
            settings["Analytics"]["CollectorUrl"] = i_Collector;
            fs::create_directories(i_Data.parent_path() / "config");
            // The stream is a temporary: it is closed at the end of this statement, so the file is
            // complete before the session starts.
            std::ofstream(i_Data.parent_path() / "config" / "GameSettings.json") << settings.dump(2);
            options.configDir = i_Data.parent_path() / "config";
        }
        options.dataDir = i_Data;
        options.skipLoader = true;
        options.headless = true;
        options.buildLevel = [i_Mask](engine::Engine&, engine::Scene& i_Scene)
        {
            for (engine::SceneObject* root : i_Scene.Roots())
            {
                if (Managers* registry = root->GetComponent<Managers>())
                {
                    // The cast gives null when the registry holds another kind of analytics
                    // manager or none, and the mask is then not applied.
                    auto* analytics = dynamic_cast<AnalyticsServicesManager*>(registry->Analytics.Get());
                    if (analytics != nullptr)
                    {
                        analytics->AnalyticsServices = i_Mask;
                    }
                }
            }
        };
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
        // These two frames count towards the delays the tests measure: a test that runs 100 frames
        // has really advanced 102.
        Frames(2);
    }
    // Quit is announced while the session still exists, so its services can send what they hold,
    // and only then is the session destroyed. The settings instance is global, so it is replaced
    // by a default one; otherwise a collector address set for this run would carry over into the
    // next test.
    ~AnalyticsRun()
    {
        engine.NotifyQuit();
        session.reset();
        GameSettings::SetInstance(std::make_unique<GameSettings>());
    }

    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
    }
    AnalyticsServicesManager& Analytics()
    {
        // A cast to a reference throws when the type does not match, so a wrong manager fails the
        // test here instead of being used through a null pointer.
        return dynamic_cast<AnalyticsServicesManager&>(AnalyticsManager::Instance());
    }
    engine::sdk::AnalyticsClients& Clients() { return session->Sdk().Analytics(); }

    // The committed events of one service ("Facebook", "GameAnalytics", "AppsFlyer", "AppMetrica").
    std::vector<Json> Events(std::string_view i_Service)
    {
        // Flushing first brings events that are still pending into the queued lines read below.
        Clients().Flush();
        std::vector<Json> events;
        for (engine::sdk::AnalyticsClient* client : Clients().Clients())
        {
            if (client->Service() == i_Service)
            {
                for (const std::string& line : client->QueuedLines())
                {
                    Json event = Json::parse(line);
                    if (event["session"] == Clients().SessionId())  // the queue keeps earlier runs' events
                    {
                        events.push_back(std::move(event));
                    }
                }
            }
        }
        return events;
    }
    // The names of the events of one type.
    std::vector<std::string> Names(std::string_view i_Service, std::string_view i_Type)
    {
        std::vector<std::string> names;
        // Keeps the order of the queue, so tests can compare whole sequences and not just the
        // presence of a name.
        for (const Json& event : Events(i_Service))
        {
            if (event["type"] == i_Type)
            {
                names.push_back(event["name"].get<std::string>());
            }
        }
        return names;
    }

    // Declared before the session, which was started on it by reference, so the engine is
    // destroyed after the session.
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
};

using Names = std::vector<std::string>;

TEST(AnalyticsManagerTest, LevelTransitionsReachEachServiceAsItsTablesSay)
{
    const fs::path data = FreshDir();
    {
        AnalyticsRun run(data, eAnalyticsServices::ALL);
        // With the flag off the stored number is used as it is, so 5 is reported as "05"; the end
        // of the test turns it on and expects one more.
        run.Analytics().IsCurrentLevelZeroBased = false;
        StorageManager::Instance().SetCurrentLevel(5);
        run.Analytics().LevelStarted();
        run.Analytics().LevelContinued();
        run.Analytics().LevelCompleted();
        run.Analytics().LevelFailed();

        EXPECT_EQ(run.Names("GameAnalytics", "design"),
                  (Names{"ConfigVersion_0.1", "LevelStarted:LevelId:05", "LevelContinued:LevelId:05",
                         "LevelCompleted:LevelId:05", "LevelFailed:LevelId:05"}))
            << "the update notification (false at once: no address is configured) reports the version first";
        EXPECT_EQ(run.Names("GameAnalytics", "progression"), (Names{"05", "05", "05"}))
            << "no progression for a revive";
        // Four calls give three events: the revive sends nothing here, and completion and failure
        // share the name level_finish. Only their "result" parameter tells them apart, which is
        // why index 2 is checked for "lose".
        EXPECT_EQ(run.Names("AppMetrica", "event"), (Names{"level_start", "level_finish", "level_finish"}));
        const std::vector<Json> metrica = run.Events("AppMetrica");
        EXPECT_EQ(metrica[0]["params"], Json({{"level", 5}}));
        EXPECT_EQ(metrica[2]["params"]["result"], "lose");

        const std::vector<Json> facebook = run.Events("Facebook");
        std::vector<Json> levelEvents;
        // Other kinds of Facebook event, such as user properties, are left out so that the indexes
        // below follow the four calls: started, continued, completed, failed.
        for (const Json& event : facebook)
        {
            if (event["type"] == "app_event")
            {
                levelEvents.push_back(event);
            }
        }
        // An assertion and not an expectation, because the lines below index up to element 3.
        ASSERT_EQ(levelEvents.size(), 4u);
        const Json& revive = levelEvents[1];
        EXPECT_EQ(revive["name"], "LevelContinued");
        EXPECT_EQ(revive["params"]["LevelId"], "05") << "action -> label comes first";
        EXPECT_EQ(revive["params"]["MaxContinueAmount"], 1);
        EXPECT_EQ(revive["params"]["CurrContinueAmount"], 0);
        EXPECT_EQ(levelEvents[3]["params"].size(), 8u) << "LevelId and the seven counters of a final failure";

        // The stored level is still 5, so the text becomes 5 + 1 = "06". Two digits are a minimum
        // width, not a limit: 122 gives "123".
        run.Analytics().IsCurrentLevelZeroBased = true;
        EXPECT_EQ(run.Analytics().LevelText(), "06");
        StorageManager::Instance().SetCurrentLevel(122);
        EXPECT_EQ(run.Analytics().LevelText(), "123");
    }
    fs::remove_all(data);
}

TEST(AnalyticsManagerTest, TheMaskChoosesWhoGetsLogEventWhileProgressionAndAppMetricaAlwaysGo)
{
    struct Case
    {
        eAnalyticsServices mask;
        bool facebook;
        bool gameAnalytics;
    };
    // Bit 16 lets logged events through to GameAnalytics and bit 32 to Facebook. Each row sets at
    // most one of them, so a mix-up between the two services shows at once.
    const Case cases[] = {
        {static_cast<eAnalyticsServices>(16), false, true},
        {static_cast<eAnalyticsServices>(32), true, false},
        {eAnalyticsServices::None, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mask));
        const fs::path data = FreshDir();
        {
            // Each case gets its own folder, and the inner scope ends the run before that folder
            // is removed.
            AnalyticsRun run(data, c.mask);
            run.Analytics().LevelStarted();
            run.Analytics().LogRateUsEvent("Later");
            // The level start and the rate-us answer are one logged event each, hence two when the
            // bit is set and none otherwise.
            EXPECT_EQ(run.Names("Facebook", "app_event").size(), c.facebook ? 2u : 0u);
            EXPECT_EQ(run.Names("GameAnalytics", "design"),
                      (c.gameAnalytics ? Names{"LevelStarted:LevelId:01", "RateUs:Later:None"} : Names{}));
            // This count and the AppMetrica list below do not depend on the row: they must hold
            // even for the empty mask.
            EXPECT_EQ(run.Names("GameAnalytics", "progression").size(), 1u);
            EXPECT_EQ(run.Names("AppMetrica", "event"), (Names{"level_start", "rate_us"}));
        }
        fs::remove_all(data);
    }
}

TEST(AnalyticsManagerTest, TheLaunchEventWaitsTwoSecondsOrForTheRemoteServiceReadiness)
{
    const fs::path data = FreshDir();
    {
        // Without the Firebase bit: two seconds after the first frame.
        AnalyticsRun run(data, static_cast<eAnalyticsServices>(48));
        // Together with the two frames of the constructor this makes 102 frames of 1/60 s, or 1.7
        // s, which is still short of the two seconds. The 30 frames that follow bring it to 132
        // frames, or 2.2 s.
        run.Frames(100);
        EXPECT_TRUE(run.Names("GameAnalytics", "design").empty());
        run.Frames(30);
        EXPECT_EQ(run.Names("GameAnalytics", "design"), (Names{"LogAppLaunchEvent:GameLaunchCount:1"}));
        const Names user = run.Names("Facebook", "user_properties");
        EXPECT_EQ(user.size(), 1u) << "UDID, after the launch event";
    }
    {
        // With it: the game attaches a remote-configuration service, which reports ready in the
        // first frame, so the launch event follows two seconds later, once.
        AnalyticsRun run(data, eAnalyticsServices::ALL);
        run.Frames(100);
        EXPECT_EQ(run.Names("GameAnalytics", "design"), (Names{"ConfigVersion_0.1"}));
        run.Frames(30);
        // The launch count is 2 because this run uses the same data folder as the one before. The
        // first run's launch event may still be in the queue, but Events() drops it by its session
        // id.
        EXPECT_EQ(run.Names("GameAnalytics", "design"),
                  (Names{"ConfigVersion_0.1", "LogAppLaunchEvent:GameLaunchCount:2"}));
        // Readiness is raised a second time, and the 130 frames after it (about 2.17 s) would be
        // enough for another delayed launch event to appear.
        AnalyticsManager::OnFirebaseInitializedEvent.Raise();
        run.Frames(130);
        EXPECT_EQ(run.Names("GameAnalytics", "design").size(), 2u) << "once per run";
    }
    fs::remove_all(data);
}

TEST(AnalyticsManagerTest, PropertiesAreSentOnceAndAdEventsCarryTheirFields)
{
    const fs::path data = FreshDir();
    {
        AnalyticsRun run(data, eAnalyticsServices::ALL);
        AnalyticsServicesManager& analytics = run.Analytics();
        analytics.SendAdsEventsAppsFlyer = true;
        analytics.SetProperty("Key", "first");
        // The key has already been sent, so this call must neither send a second event nor change
        // the value: the check below finds a single property, still "first".
        analytics.SetProperty("Key", "second");
        // Through the ads manager's global holders, as the ads layer raises them.
        RewardVideoEvents rewarded = AdsManagerBase::RewardVideoEventsGlobal;
        // The placement is set on a local holder taken from the global one, so the global's own
        // placement is not touched. The manager still hears what is raised here, as the events
        // expected below show.
        rewarded.PlacementId = "LevelCompleted_ClaimRV";
        rewarded.OnFailed(IAdNetworkError(509, "no fill"));
        InterstitialEvents interstitial = AdsManagerBase::InterstitialEventsGlobal;
        interstitial.PlacementId = "LevelLoaded";
        interstitial.OnShownSuccess();
        // The action and label form the first pair, {"Action": "Label"}. The extra pair with the
        // key "Action" then collides with it and is dropped, while "Extra" is kept.
        analytics.LogEvent("Cat", "Action", "Label", 0, std::vector<kv>{kv("Action", "dup"), kv("Extra", 3)});

        std::vector<Json> properties;
        std::vector<Json> appEvents;
        // Splits the Facebook events by type and leaves out the configuration version, so that
        // index 0 is the rewarded failure, 1 the interstitial and 2 the custom event.
        for (const Json& event : run.Events("Facebook"))
        {
            if (event["type"] == "user_properties")
            {
                properties.push_back(event);
            }
            else if (event["type"] == "app_event" && event["name"] != "ConfigVersion")
            {
                appEvents.push_back(event);
            }
        }
        ASSERT_EQ(properties.size(), 1u);
        EXPECT_EQ(properties[0]["params"], Json({{"Key", "first"}}));
        ASSERT_EQ(appEvents.size(), 3u);
        EXPECT_EQ(appEvents[0]["params"], Json({{"rewardVideo", "False"},
                                                {"Type", "reward"},
                                                {"Placement", "LevelCompleted_ClaimRV"},
                                                {"Success", "False"},
                                                {"ErrCode", 509},
                                                {"ErrDesc", "no fill"}}));
        EXPECT_EQ(appEvents[2]["params"], Json({{"Action", "Label"}, {"Extra", 3}}))
            << "a later duplicate key is skipped";
        // Names are compared exactly, including the different capitals of "False" and "true" on
        // the two ad paths. The interstitial that was shown gives two entries, one for the result
        // and one for the placement, while the rewarded failure gives one.
        EXPECT_EQ(run.Names("GameAnalytics", "design"),
                  (Names{"ConfigVersion_0.1", "ad_show:rewardVideo:False", "ad_show:interstitial:true",
                         "ad_show:interstitial:LevelLoaded", "Cat:Action:Label"}));
        EXPECT_EQ(run.Names("AppsFlyer", "event"), (Names{"ad_show", "ad_intersititial", "ad_show"}))
            << run.Events("AppsFlyer").size();
        const std::vector<Json> metrica = run.Events("AppMetrica");
        // One event for each ad outcome; neither the property nor the custom event reaches
        // AppMetrica.
        ASSERT_EQ(metrica.size(), 2u);
        EXPECT_EQ(metrica[0]["params"], Json({{"level", 1},
                                              {"ad_type", "rewarded"},
                                              {"placement", "LevelCompleted_ClaimRV"},
                                              {"result", "failed"}}));
    }
    fs::remove_all(data);
}

TEST(AnalyticsManagerTest, EventsOfARunReachTheDevelopersCollectorAtTheLatestAtQuit)
{
    const fs::path data = FreshDir();
    devserver::DevServerOptions options;
    options.EventsFile = data / "collected.ndjson";
    // Declared outside the run's scope, so the server is still listening when the run's destructor
    // sends the remaining events.
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    std::uint64_t logged = 0;
    {
        AnalyticsRun run(data / "game", eAnalyticsServices::ALL, server.Url("/collect"));
        // Long enough to pass the two-second launch delay, so the launch event is among those
        // counted.
        run.Frames(130);
        run.Analytics().LevelStarted();
        run.Analytics().LevelCompleted();
        run.Clients().Flush();
        // The totals are read while the clients still exist, since they go with the run. The later
        // comparison with the server therefore also requires that quitting logs no further events.
        for (engine::sdk::AnalyticsClient* client : run.Clients().Clients())
        {
            logged += client->Logged();
        }
        // No batch is full and the upload interval (2 s of real time) has most likely not
        // passed: the drain at quit sends what is left.
    }
    // Keeps the equality below from passing trivially with zero events on both sides.
    EXPECT_GT(logged, 10u);
    EXPECT_EQ(server.AcceptedEvents(), logged);
    // An event that an earlier upload has delivered must not be sent again by the drain at quit.
    EXPECT_EQ(server.DuplicateEvents(), 0u);
    // Stopped before the folder is deleted, because its events file lies in there.
    server.Stop();
    fs::remove_all(data);
}
}  // namespace
