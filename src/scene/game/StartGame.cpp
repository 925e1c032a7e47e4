/*
 * Brings the program from a set of options to its first loaded scene, and owns the services that
 * run underneath. Start-up goes from checks to effects: the configuration is loaded first, then
 * the data folder is set, and only then are the global configuration, the services and the scenes
 * put in place. Either early failure returns a message with o_Services unchanged.
 */
#include "scene/game/StartGame.h"

#include "framework/ConfigLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/sdk/SdkServices.h"
#include "platform/tween/TweenEngine.h"
#include "scene/loader/LoaderScene.h"

namespace scene
{
GameServices::GameServices(engine::Engine& i_Engine, std::unique_ptr<engine::PreferenceStore> i_Store)
    : m_Engine(i_Engine), m_Store(std::move(i_Store))
{
    m_Engine.AddService(*m_Store);
    m_Tweens = std::make_unique<engine::TweenEngine>(m_Engine);
    m_Sdk = std::make_unique<engine::sdk::SdkServices>(m_Engine, engine::Application::DataDir());
}

// Tears down in reverse order of construction. The SDK services and tweens go while the store is
// still registered with the engine, and the save comes last so that it includes anything they
// wrote while closing.
GameServices::~GameServices()
{
    m_Sdk.reset();
    m_Tweens.reset();
    m_Engine.RemoveService(*m_Store);
    m_Store->SaveNow();
}

std::optional<std::string> StartGame(engine::Engine& i_Engine, const StartOptions& i_Options,
                                     std::unique_ptr<GameServices>& o_Services)
{
    std::string error;
    std::optional<TorvinSDKSlim::ConfigAssets> assets =
        TorvinSDKSlim::LoadConfigAssets(i_Options.ConfigDir, error);
    if (!assets)
    {
        return error;
    }
    // An empty DataDir skips the call and keeps the default folder. This has to precede
    // GameServices, whose store and SDK services are both built from Application::DataDir().
    if (!i_Options.DataDir.empty() && !engine::Application::SetDataDir(i_Options.DataDir))
    {
        return "the data folder " + i_Options.DataDir.string() + " cannot be created";
    }
    // One line that says what runs on what, before the framework quietens the log.
    LOG_INFO("Game", "Start", engine::Application::ProductName(), " ", engine::Application::Version(),
             "; data folder ", engine::Application::DataDir().string(), "; configuration ", assets->Origin);
    TorvinSDKSlim::GameConfig::SetInstance(std::move(assets->Config));
    TorvinSDKSlim::GameSettings::SetInstance(std::move(assets->Settings));

    o_Services = std::make_unique<GameServices>(
        i_Engine, std::make_unique<engine::PreferenceStore>(engine::Application::DataDir()));

    GameSceneOptions game;
    game.ShowSplash = !i_Options.Headless;
    game.BuildLevel = i_Options.BuildLevel;
    game.AddAdsManager = i_Options.AddAdsManager;
    RegisterGameScene(i_Engine, std::move(game));
    RegisterLoaderScene(i_Engine, k_GameSceneName);
    // Both scenes are registered before this load, since the loader goes on to the game scene by
    // name.
    i_Engine.LoadScene(i_Options.SkipLoader ? k_GameSceneName : k_LoaderSceneName);
    return std::nullopt;
}
}  // namespace scene
