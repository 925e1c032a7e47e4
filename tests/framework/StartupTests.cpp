// The program's start-up through StartGame: counters and level across launches on one data
// folder, the one-time flush of remote values, refused configuration, and headless frames through
// the loading scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/GameManager.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/SplashScreenManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "scene/game/StartGame.h"

using namespace TorvinSDKSlim;

namespace
{
namespace fs = std::filesystem;

fs::path FreshDir(const char* i_Name)
{
    const fs::path dir = fs::path(::testing::TempDir()) / i_Name;
    fs::remove_all(dir);
    return dir;
}

// One run of the program on a data folder: starts, plays the first frames, and on destruction
// shuts down as a quit would.
class Launch
{
  public:
    explicit Launch(const fs::path& i_DataDir, std::string i_FlushTag = "1", bool i_SkipLoader = true)
    {
        scene::StartOptions options;
        options.DataDir = i_DataDir;
        options.SkipLoader = i_SkipLoader;
        options.Headless = true;
        options.BuildLevel = [tag = std::move(i_FlushTag)](engine::Engine&, engine::Scene& i_Scene)
        {
            // Authored data of the remote settings object in this build.
            for (engine::SceneObject* root : i_Scene.Roots())
            {
                if (Managers* registry = root->GetComponent<Managers>())
                {
                    registry->RemoteSettings->FirebaseRemoteConfig.FlushDeviceConfig = tag;
                }
            }
        };
        error = scene::StartGame(engine, options, services);
        if (!error)
        {
            Frames(3);
        }
    }
    ~Launch()
    {
        engine.NotifyQuit();
        services.reset();
        engine::Log::SetEnabled(true);
    }

    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
    }

    engine::Engine engine;
    std::unique_ptr<scene::GameServices> services;
    std::optional<std::string> error;
};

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

TEST(StartupTest, RefusedConfigurationStopsStartUpBeforeTheDataFolderIsTouched)
{
    const fs::path data = FreshDir("framework_refused_data");
    const fs::path config = FreshDir("framework_refused_config");
    fs::create_directories(config);
    std::ofstream(config / "GameConfig.json") << R"({"Menus": {"ShowNoThanksEase": 33}})";

    engine::Engine engine;
    scene::StartOptions options;
    options.DataDir = data;
    options.ConfigDir = config;
    std::unique_ptr<scene::GameServices> services;
    const std::optional<std::string> error = scene::StartGame(engine, options, services);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("GameConfig.json: Menus.ShowNoThanksEase: ", 0), 0u) << *error;
    EXPECT_EQ(services, nullptr);
    EXPECT_FALSE(fs::exists(data)) << "nothing in the data folder is created or written";
    EXPECT_EQ(engine.ActiveScene() == nullptr || engine.ActiveScene()->Roots().empty(), true);
    fs::remove_all(config);
}

TEST(StartupTest, HeadlessFramesThroughTheLoaderReachTheGameScene)
{
    const fs::path data = FreshDir("framework_loader_start");
    int loaded = 0;
    const engine::EventToken token = engine::EventToken::Make();
    GameManager::OnLevelLoaded.Subscribe(token, [&] { ++loaded; });
    {
        Launch launch(data, "1", false);
        ASSERT_FALSE(launch.error) << *launch.error;
        EXPECT_EQ(launch.engine.ActiveScene()->Name(), "Loader");
        launch.Frames(60 * 3);
        EXPECT_EQ(launch.engine.ActiveScene()->Name(), "Game");
        EXPECT_EQ(Game().GameState, eGameState::Idle);
        EXPECT_EQ(loaded, 1) << "the game's first frame runs the level-loaded step once";
        EXPECT_EQ(Storage().GameLaunchCount(), 1);
        EXPECT_FALSE(Managers::Instance().SplashScreen->ShowSplash) << "headless runs skip the splash";
    }
    GameManager::OnLevelLoaded.Unsubscribe(token);
    fs::remove_all(data);
}
}  // namespace
