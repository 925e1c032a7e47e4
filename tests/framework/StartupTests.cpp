// The program's start-up through the game session: counters and level across launches on one
// data folder, the one-time flush of remote values, the order services start and stop in, refused
// configuration, and headless frames through the loading scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TempFolder.h"
#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/SplashScreenManager.h"
#include "framework/StorageManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/MediationSdk.h"
#include "platform/sdk/SdkServices.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "scene/session/GameSession.h"

using namespace TorvinSDKSlim;

namespace
{
namespace fs = std::filesystem;

fs::path FreshDir(const char* i_Name)
{
    return testsupport::FreshPath(i_Name);
}

// One run of the program on a data folder: starts, plays the first frames, and on destruction
// shuts down as a quit would.
class Launch
{
  public:
    // Starts the session and, if that works, plays three frames. A refusal leaves session null and
    // puts the message in error, so tests assert on error before they touch any manager.
    explicit Launch(const fs::path& i_DataDir, std::string i_FlushTag = "1", bool i_SkipLoader = true)
    {
        scene::GameSessionOptions options;
        options.dataDir = i_DataDir;
        options.skipLoader = i_SkipLoader;
        options.headless = true;
        // The tag is moved into the closure, so it no longer depends on the constructor's
        // parameter.
        options.buildLevel = [tag = std::move(i_FlushTag)](engine::Engine&, engine::Scene& i_Scene)
        {
            // Authored data of the remote settings object in this build.
            for (engine::SceneObject* root : i_Scene.Roots())
            {
                if (Managers* registry = root->GetComponent<Managers>())
                {
                    // The tag is set on the component while the scene is being built, which is how
                    // two launches can differ in this one authored value.
                    registry->RemoteSettings->FirebaseRemoteConfig.FlushDeviceConfig = tag;
                }
            }
        };
        std::string message;
        session = scene::GameSession::Start(engine, options, message);
        if (session == nullptr)
        {
            error = message;
        }
        else
        {
            Frames(3);
        }
    }
    ~Launch()
    {
        // The quit notice goes out while the session still exists; only then is the session
        // destroyed. Swapping the two would leave its services no chance to react to the quit.
        engine.NotifyQuit();
        session.reset();
        // The log switch is static and outlasts this object, so it is turned back on for whatever
        // test runs next.
        engine::Log::SetEnabled(true);
    }

    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
    }

    // Declared before the session, which is started on it, so the engine is also the last of the
    // two to be destroyed.
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
    std::optional<std::string> error;
};

// Looks the instance up on each call, so no test carries a reference from one launch into the
// next.
StorageManager& Storage()
{
    return StorageManager::Instance();
}
GameManager& Game()
{
    return GameManager::Instance();
}
int MaxContinues()
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig.MaxContinueAmount.Value();
}

TEST(StartupTest, CountersAndLevelCarryAcrossLaunchesOnOneDataFolder)
{
    // Each launch sits in its own block: the first must have shut down completely before the
    // second opens the same folder.
    const fs::path data = FreshDir("framework_two_launches");
    {
        Launch first(data);
        ASSERT_FALSE(first.error) << *first.error;
        EXPECT_EQ(Storage().GameLaunchCount(), 1);
        EXPECT_EQ(Storage().CurrentLevel(), 1);
        EXPECT_EQ(Storage().HighScoreLevel(), 1);
        EXPECT_TRUE(Storage().IsVibrationOn());
        EXPECT_FALSE(Storage().IsSFXMuted());
        EXPECT_FALSE(Storage().IsMusicMuted());
        EXPECT_FALSE(Storage().IsGDPRConsentGiven());
        EXPECT_EQ(MaxContinues(), 1);

        // One win moves the level from 1 to 2. The two losses that follow stay on level 2 and make
        // both attempt counters 2, so the win itself adds no attempt.
        Game().StartGame();
        Game().LevelCompleted();
        Game().ResetGame();
        EXPECT_EQ(Storage().CurrentLevel(), 2);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            Game().StartGame();
            Game().GameOver(true);
            Game().ResetGame();
        }
        EXPECT_EQ(Storage().CurrentLevelAttempts(), 2);
        EXPECT_EQ(Storage().TotalAttempts(), 2);
        first.Frames(2);
    }
    {
        Launch second(data);
        ASSERT_FALSE(second.error) << *second.error;
        EXPECT_EQ(Storage().GameLaunchCount(), 2);
        EXPECT_EQ(Storage().CurrentLevel(), 2) << "the level is restored from the high-score level";
        // The per-level count starts again at 0 while the total stays at 2. That separates the
        // counter cleared by a level write from the one that only grows.
        EXPECT_EQ(Storage().CurrentLevelAttempts(), 0) << "the first level write of a run clears it";
        EXPECT_EQ(Storage().TotalAttempts(), 2);
        EXPECT_EQ(Storage().TotalGameWins(), 1);
        EXPECT_EQ(Game().GameState, eGameState::Idle);
    }
    fs::remove_all(data);
}

TEST(StartupTest, ANewFlushTagDiscardsStoredRemoteValuesOnce)
{
    const fs::path data = FreshDir("framework_flush");
    {
        // The local default is 1, so a stored 3 shows whether the flush ran. Tag "1" again keeps
        // the 3, tag "2" brings back 1, and a 3 written under "2" survives the next launch with
        // "2".
        Launch launch(data, "1");
        RemoteSettingsManager::Instance().FirebaseRemoteConfig.MaxContinueAmount.SetValue(3);
    }
    {
        Launch launch(data, "1");
        EXPECT_EQ(MaxContinues(), 3) << "same tag: the stored value stays";
    }
    {
        Launch launch(data, "2");
        EXPECT_EQ(MaxContinues(), 1) << "new tag: back to the local default";
        EXPECT_EQ(RemoteSettingsManager::Instance().FirebaseRemoteConfig.ConfigDefaults.size(), 15u);
        RemoteSettingsManager::Instance().FirebaseRemoteConfig.MaxContinueAmount.SetValue(3);
    }
    {
        Launch launch(data, "2");
        EXPECT_EQ(MaxContinues(), 3) << "the flush runs once per tag";
    }
    fs::remove_all(data);
}

// Stands for the program's platform: it must see every frame before anything else does.
class PlatformProbe final : public engine::EngineService
{
};

// Pins the exact order of the services by address, then ends the session and checks that the
// static access points are cleared and the data has reached the disk.
TEST(StartupTest, ServicesStartInFrameOrderAndAllLeaveWhenTheSessionEnds)
{
    const fs::path data = FreshDir("framework_service_order");
    engine::Engine engine;
    // The probe and the renderer are lent to the session by pointer. They are declared before it,
    // so they outlive it even if an assertion ends the test early.
    PlatformProbe platform;
    engine::NullRenderer renderer;
    scene::GameSessionOptions options;
    options.dataDir = data;
    options.headless = true;
    options.skipLoader = true;
    options.buildLevel = [](engine::Engine&, engine::Scene&) {};
    options.platform = &platform;
    options.renderer = &renderer;
    std::string error;
    std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
    ASSERT_NE(session, nullptr) << error;

    // The platform fills the pointer queue before the event system drains it; the store is first
    // in so that it is last out; the renderer draws what everything else left.
    const std::vector<engine::EngineService*> expected = {
        &platform,         &session->Store(),     &session->Ui(),     &session->Events(), &session->Physics(),
        &session->Audio(), &session->AdNetwork(), &session->Tweens(), &session->Sdk(),    &renderer};
    const auto started = engine.Services();
    EXPECT_EQ(std::vector<engine::EngineService*>(started.begin(), started.end()), expected);
    EXPECT_EQ(engine::PreferenceStore::Current(), &session->Store());
    // The network is compared through its interface type, so both sides are the same kind of
    // pointer.
    EXPECT_EQ(engine::sdk::MediationSdk(), static_cast<engine::sdk::IMediationSdk*>(&session->AdNetwork()));

    engine.Frame(1.0f / 60.0f);
    // Nothing here asks for a save after this write, so the 7 read back below can only have been
    // written during shutdown.
    session->Store().SetInt("Probe", 7);
    engine.NotifyQuit();
    session.reset();
    EXPECT_TRUE(engine.Services().empty()) << "the platform and the renderer leave with the session";
    EXPECT_EQ(engine::PreferenceStore::Current(), nullptr);
    EXPECT_EQ(engine::sdk::MediationSdk(), nullptr);
    // A second store opened on the same folder reads what is on disk. It must come after the
    // reset, since the first store saves as it leaves.
    engine::PreferenceStore reread(data);
    EXPECT_EQ(reread.GetInt("Probe", 0), 7) << "the store saved on its way out";
    engine::Log::SetEnabled(true);
    fs::remove_all(data);
}

// Runs four starts that must fail, each for one bad input, and checks after each that the engine,
// the static access points and the disk look as if nothing had been tried.
TEST(StartupTest, RefusedInputStartsNothingAndLeavesTheDataFolderUntouched)
{
    const fs::path root = FreshDir("framework_refused");
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "GameConfig.json") << R"({"Menus": {"ShowNoThanksEase": 33}})";
    fs::create_directories(root / "settings");
    std::ofstream(root / "settings" / "GameSettings.json") << R"({"Analytics": {"CollectorUrl": 5}})";
    std::ofstream(root / "scenario.json") << "{ not json";
    // An ordinary file stands where a parent folder would be needed, so creating a-file/data must
    // fail on any file system.
    std::ofstream(root / "a-file") << "in the way of a folder";
    struct Case
    {
        const char* name;
        fs::path data;
        std::optional<fs::path> config;
        fs::path scenario;
        // Only the beginning of the message is compared, since the rest may hold wording from a
        // parser or the operating system.
        std::string errorStart;
    };
    const Case cases[] = {
        {"refused GameConfig value",
         root / "data",
         root / "config",
         {},
         "GameConfig.json: Menus.ShowNoThanksEase: "},
        {"refused GameSettings value",
         root / "data",
         root / "settings",
         {},
         "GameSettings.json: Analytics.CollectorUrl"},
        {"unreadable ad scenario", root / "data", std::nullopt, root / "scenario.json",
         (root / "scenario.json").string()},
        {"data folder that cannot be made", root / "a-file" / "data", std::nullopt, {}, "the data folder "},
    };
    // Each case gets a new engine, so a service left by one can't hide in the next. The first
    // three share one data path, which works only because no refused start creates it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        scene::GameSessionOptions options;
        options.dataDir = c.data;
        options.configDir = c.config;
        options.adScenarioPath = c.scenario;
        options.headless = true;
        std::string error;
        EXPECT_EQ(scene::GameSession::Start(engine, options, error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
        EXPECT_TRUE(engine.Services().empty()) << "no service started";
        EXPECT_FALSE(engine.HasScene(scene::k_GameSceneName));
        EXPECT_EQ(engine::PreferenceStore::Current(), nullptr);
        EXPECT_EQ(engine::sdk::MediationSdk(), nullptr);
        EXPECT_FALSE(fs::exists(c.data)) << "nothing in the data folder is created or written";
    }
    fs::remove_all(root);
}

TEST(StartupTest, HeadlessFramesThroughTheLoaderReachTheGameScene)
{
    const fs::path data = FreshDir("framework_loader_start");
    int loaded = 0;
    const engine::EventToken token = engine::EventToken::Make();
    // Subscribed before the launch, so a level-loaded event raised during start-up would be
    // counted as well.
    GameManager::OnLevelLoaded.Subscribe(token, [&] { ++loaded; });
    {
        Launch launch(data, "1", false);
        ASSERT_FALSE(launch.error) << *launch.error;
        EXPECT_EQ(launch.engine.ActiveScene()->Name(), "Loader");
        // 180 frames are 3 s of game time, enough for the loader's 2 s delay and the switch after
        // it.
        launch.Frames(60 * 3);
        EXPECT_EQ(launch.engine.ActiveScene()->Name(), "Game");
        EXPECT_EQ(Game().GameState, eGameState::Idle);
        EXPECT_EQ(loaded, 1) << "the game's first frame runs the level-loaded step once";
        EXPECT_EQ(Storage().GameLaunchCount(), 1);
        EXPECT_FALSE(Managers::Instance().SplashScreen->ShowSplash) << "headless runs skip the splash";
    }
    // The event is static and the handler refers to the local counter, so it has to be removed
    // before the test returns.
    GameManager::OnLevelLoaded.Unsubscribe(token);
    fs::remove_all(data);
}
}  // namespace
