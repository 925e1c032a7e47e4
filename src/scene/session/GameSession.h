#pragma once
// One running game: the physics world, the UI systems, the audio mixer, the preference store and
// the tween engine, the registered scenes ("Loader" and "Game", with the level), and the level's
// key objects once the game scene is built. The program, the autoplay bot, the scenario tests and
// the benchmarks all start the game through here, so they play the same game.
//
// Service order within a frame phase follows creation order: a platform service that fills the
// pointer queue must be added to the engine before the session is started (the UI event system
// drains it), and a renderer after it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "scene/game/GameScene.h"
#include "scene/level/LevelPart.h"

namespace engine::sdk
{
class SimulatedMediationNetwork;
}

namespace engine
{
class Engine;
class EventSystem;
class Mixer;
class PhysicsWorld;
class UiSystem;
}  // namespace engine

namespace scene
{
class GameServices;

// The shapes of phone screens the layout is authored for, as width / height: from 9:21 to 9:16.
// A window of another shape shows the game with bars (engine::GameViewport).
constexpr float k_NarrowestAspect = 9.0f / 21.0f;
constexpr float k_WidestAspect = 9.0f / 16.0f;

struct GameSessionOptions
{
    std::filesystem::path dataDir;  // empty: the application's default folder
    std::optional<std::filesystem::path> configDir;
    bool skipLoader = false;
    bool headless = false;        // no audio device, no splash
    bool openAudioDevice = true;  // ignored when headless
    std::optional<uint64_t> seed;
    // Empty: the game's own ads manager.
    AdsManagerFactory addAdsManager;
    // The simulated ad network's scenario file; empty: the built-in scenario. Headless runs have
    // nobody in front of the ads, so a scenario waiting for a person watches them to the end.
    std::filesystem::path adScenarioPath;
};

class GameSession
{
public:
    // Validates the configuration and starts the first scene. On failure returns nullptr and
    // o_Error names the file, key and expectation; nothing in the data folder is touched.
    static std::unique_ptr<GameSession> Start(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                                              std::string& o_Error);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::PhysicsWorld& Physics() { return *m_Physics; }
    engine::UiSystem& Ui() { return *m_Ui; }
    GameServices& Services() { return *m_Services; }
    // The simulated ad network the session installed as the mediation SDK.
    engine::sdk::SimulatedMediationNetwork& AdNetwork();
    // The level part of the latest build of the game scene; empty before it is built.
    const TorvinSDKSlim::level::LevelObjects& Level() const { return m_Level; }
    bool IsLevelBuilt() const { return m_Level.character != nullptr; }

private:
    explicit GameSession(engine::Engine& i_Engine);

    engine::Engine& m_Engine;
    std::unique_ptr<engine::UiSystem> m_Ui;
    std::unique_ptr<engine::EventSystem> m_Events;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;
    std::unique_ptr<engine::Mixer> m_Mixer;
    std::unique_ptr<GameServices> m_Services;
    std::unique_ptr<engine::sdk::SimulatedMediationNetwork> m_AdNetwork;
    TorvinSDKSlim::level::LevelObjects m_Level;
};
}  // namespace scene
