#pragma once
// One running game and the one owner of its start-up: the services the game runs on, the
// registered scenes ("Loader" and "Game", with the level), and the level's key objects once the
// game scene is built. The program, the autoplay bot, the scenario tests and the benchmarks all
// start the game through here, so they play the same game.
//
// Start-up reads and validates every input first (configuration assets, the ad scenario, the
// data folder); only then does any service start. The services are members of the session,
// declared in the order they join the frame: construction is the start order, destruction the
// reverse. So the renderer leaves first, and the preference store, which every other service may
// still write to while it stops, leaves last and saves on its way out.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "scene/game/GameScene.h"
#include "scene/level/LevelPart.h"

namespace engine::sdk
{
class SdkServices;
class SimulatedMediationNetwork;
struct AdScenario;
}  // namespace engine::sdk

namespace engine
{
class Engine;
class EngineService;
class EventSystem;
class Mixer;
class PhysicsWorld;
class PreferenceStore;
class Renderer;
class TweenEngine;
class UiSystem;
}  // namespace engine

namespace scene
{
// The shapes of phone screens the layout is authored for, as width / height: from 9:21 to 9:16.
// A window of another shape shows the game with bars (engine::GameViewport).
constexpr float k_NarrowestAspect = 9.0f / 21.0f;
constexpr float k_WidestAspect = 9.0f / 16.0f;

struct GameSessionOptions
{
    std::filesystem::path dataDir;  // empty: makeDataDir's folder, else the application's default
    // Makes the data folder of a run that has none (a folder of its own for the bot), called only
    // once every input has been accepted, so that a refused start creates nothing. An empty path
    // stops the start with o_Error.
    std::function<std::filesystem::path(std::string& o_Error)> makeDataDir;
    // A folder holding GameConfig.json and/or GameSettings.json that replace the built-in ones.
    std::optional<std::filesystem::path> configDir;
    bool skipLoader = false;
    bool headless = false;        // no audio device, no splash
    bool openAudioDevice = true;  // ignored when headless
    std::optional<uint64_t> seed;
    // Empty: the game's own ads manager.
    AdsManagerFactory addAdsManager;
    // Empty: the game's level (belt, character, HUD objects) and the cross-promotion window. Tests
    // of the framework alone put their own authoring step here.
    GameLevelBuilder buildLevel;
    // The simulated ad network's scenario file; empty: the built-in scenario. Headless runs have
    // nobody in front of the ads, so a scenario waiting for a person watches them to the end.
    std::filesystem::path adScenarioPath;
    // A headless run that only looks at an ad (a screenshot of it) keeps it up as a person would,
    // instead of watching it to the end and closing it.
    bool keepAdsOpen = false;
    // The program's platform service (window events, the pointer queue): joins the frame first,
    // before anything that reads the pointer queue. Not owned.
    engine::EngineService* platform = nullptr;
    // Draws what every other service left behind: joins the frame last. Not owned.
    engine::Renderer* renderer = nullptr;
    // The windowed desktop game: links open in the browser and vibrations rumble a connected
    // controller. Off, links and vibrations go to the recording services.
    bool desktopDevice = false;
};

class GameSession
{
  public:
    // Validates the configuration and starts the first scene. On failure returns nullptr and
    // o_Error names the file, key and expectation; no service has started and nothing in the data
    // folder is touched.
    static std::unique_ptr<GameSession> Start(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                                              std::string& o_Error);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::PreferenceStore& Store() { return *m_Store; }
    engine::UiSystem& Ui() { return *m_Ui; }
    engine::EventSystem& Events() { return *m_Events; }
    engine::PhysicsWorld& Physics() { return *m_Physics; }
    engine::Mixer& Audio() { return *m_Mixer; }
    // The simulated ad network the session installed as the mediation SDK.
    engine::sdk::SimulatedMediationNetwork& AdNetwork() { return *m_AdNetwork; }
    engine::TweenEngine& Tweens() { return *m_Tweens; }
    // Web requests, remote configuration and the analytics clients.
    engine::sdk::SdkServices& Sdk() { return *m_Sdk; }
    // The level part of the latest build of the game scene; empty before it is built.
    const TorvinSDKSlim::level::LevelObjects& Level() const { return m_Level; }
    bool IsLevelBuilt() const { return m_Level.character != nullptr; }

  private:
    // A service owned elsewhere that joins the frame at this member's place and leaves with it.
    class Joined
    {
      public:
        Joined(engine::Engine& i_Engine, engine::EngineService* i_Service);
        ~Joined();
        Joined(const Joined&) = delete;
        Joined& operator=(const Joined&) = delete;

      private:
        engine::Engine& m_Engine;
        engine::EngineService* m_Service;
    };
    // The renderer, drawing the session's UI while it is part of the frame.
    class Drawing
    {
      public:
        Drawing(engine::Engine& i_Engine, engine::Renderer* i_Renderer, engine::UiSystem& i_Ui);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

      private:
        engine::Engine& m_Engine;
        engine::Renderer* m_Renderer;
    };
    // The desktop's url opener and controller haptics, installed as the application's while alive.
    class DesktopDevice;

    GameSession(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                engine::sdk::AdScenario i_Scenario);
    void RegisterScenes(const GameSessionOptions& i_Options);

    engine::Engine& m_Engine;
    // The services in frame order.
    Joined m_Platform;
    std::unique_ptr<engine::PreferenceStore> m_Store;
    std::unique_ptr<engine::UiSystem> m_Ui;
    std::unique_ptr<engine::EventSystem> m_Events;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;
    std::unique_ptr<engine::Mixer> m_Mixer;
    std::unique_ptr<engine::sdk::SimulatedMediationNetwork> m_AdNetwork;
    std::unique_ptr<engine::TweenEngine> m_Tweens;
    std::unique_ptr<engine::sdk::SdkServices> m_Sdk;
    std::unique_ptr<DesktopDevice> m_Desktop;
    Drawing m_Renderer;

    TorvinSDKSlim::level::LevelObjects m_Level;
};
}  // namespace scene
