#pragma once
// The game scene "Game", framework part: the registry "Managers" with every core manager as its
// child and its references set, the menu and shortcuts managers, the splash screen (a canvas with
// "SplashBackground" and a procedural "SplashLogo") and the main-thread dispatcher. The level
// (belt, character, HUD, screens) is added by the builder passed in GameSceneOptions::BuildLevel,
// called last, inside the same scene build.
#include <functional>

#include "platform/core/Engine.h"

namespace TorvinSDKSlim
{
class AdsManagerBase;
class Managers;
}  // namespace TorvinSDKSlim

namespace scene
{
inline constexpr const char* k_GameSceneName = "Game";

// Adds the gameplay part of the game scene; runs inside the scene build (hooks held back).
using GameLevelBuilder = std::function<void(engine::Engine& i_Engine, engine::Scene& i_Scene)>;

// Adds the ads manager component to its object; tests put a stand-in ads manager there.
using AdsManagerFactory = std::function<TorvinSDKSlim::AdsManagerBase&(engine::SceneObject& i_Object)>;

struct GameSceneOptions
{
    bool ShowSplash = true;
    GameLevelBuilder BuildLevel;
    // Empty: the ads layer's manager with its mediation network.
    AdsManagerFactory AddAdsManager;
};

// Builds the framework objects into the scene being built; returns the registry.
TorvinSDKSlim::Managers& BuildFrameworkObjects(engine::Engine& i_Engine, const GameSceneOptions& i_Options);

// Registers "Game": the framework objects, then i_Options.BuildLevel when given, then the HUD and
// the screens.
void RegisterGameScene(engine::Engine& i_Engine, GameSceneOptions i_Options);
}  // namespace scene
