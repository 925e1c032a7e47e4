#pragma once
// The program's start-up: validates the configuration (before anything is written), points the
// application at the data folder, creates and installs the preference store and the tween engine,
// registers the scenes and loads the first one ("Loader", or "Game" when the loader is skipped).
// On failure it returns the one error message and leaves the data folder untouched.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "scene/game/GameScene.h"

namespace engine
{
class Engine;
class PreferenceStore;
class TweenEngine;
namespace sdk
{
class SdkServices;
}
}  // namespace engine

namespace scene
{
struct StartOptions
{
    // Empty: the application's default data folder.
    std::filesystem::path DataDir;
    // A folder holding GameConfig.json and/or GameSettings.json that replace the built-in ones.
    std::optional<std::filesystem::path> ConfigDir;
    bool SkipLoader = false;
    bool Headless = false;
    GameLevelBuilder BuildLevel;
    AdsManagerFactory AddAdsManager;
};

// The services a started game runs on; destroy before the engine. The store is taken out of the
// engine and saved on destruction.
class GameServices
{
  public:
    GameServices(engine::Engine& i_Engine, std::unique_ptr<engine::PreferenceStore> i_Store);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    engine::PreferenceStore& Store() { return *m_Store; }
    engine::TweenEngine& Tweens() { return *m_Tweens; }
    // Web requests, remote configuration and the analytics clients.
    engine::sdk::SdkServices& Sdk() { return *m_Sdk; }

  private:
    engine::Engine& m_Engine;
    std::unique_ptr<engine::PreferenceStore> m_Store;
    std::unique_ptr<engine::TweenEngine> m_Tweens;
    std::unique_ptr<engine::sdk::SdkServices> m_Sdk;
};

// On success o_Services holds the running services and the result is empty.
std::optional<std::string> StartGame(engine::Engine& i_Engine, const StartOptions& i_Options,
                                     std::unique_ptr<GameServices>& o_Services);
}  // namespace scene
