/*
 * Starts a run of the game and holds the services it needs for as long as it lasts. Start checks
 * the configuration and the ad scenario, settles the data folder and the seed, and installs the
 * global configuration; only then does it construct the session, register the scenes and load the
 * first one. That order matters, because the constructor and the scene builders read those
 * globals. The engine is held by reference and has to outlive the session. Small helper objects
 * pair joining the engine, or filling a global slot, with the matching removal in their
 * destructors.
 */
#include "scene/session/GameSession.h"

#include "framework/ConfigLoader.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/SdlHaptics.h"
#include "platform/device/UrlOpener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/AdScenario.h"
#include "platform/sdk/SdkServices.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "scene/loader/LoaderScene.h"
#include "scene/promo/PromoWindow.h"

namespace scene
{
namespace
{
// Services that do not join the frame by themselves join it where they are made.
template <class T>
std::unique_ptr<T> Joining(engine::Engine& i_Engine, std::unique_ptr<T> i_Service)
{
    // The engine is given a reference to the heap object, whose address stays the same when the
    // pointer moves into its member.
    i_Engine.AddService(*i_Service);
    return i_Service;
}

engine::MixerSettings AudioSettings(const GameSessionOptions& i_Options)
{
    engine::MixerSettings audio;
    // Headless wins: such a run leaves the device closed even if openAudioDevice is set.
    audio.openDevice = i_Options.openAudioDevice && !i_Options.headless;
    // The first frame makes no sound a player could miss: its picture comes first.
    audio.openDeviceAfterFirstFrame = true;
    return audio;
}
}  // namespace

// Keeps a service that the session does not own in the engine for the lifetime of this object.
// Null is allowed and makes both constructor and destructor do nothing.
GameSession::Joined::Joined(engine::Engine& i_Engine, engine::EngineService* i_Service)
    : m_Engine(i_Engine), m_Service(i_Service)
{
    if (m_Service != nullptr)
    {
        m_Engine.AddService(*m_Service);
    }
}

GameSession::Joined::~Joined()
{
    if (m_Service != nullptr)
    {
        m_Engine.RemoveService(*m_Service);
    }
}

GameSession::Drawing::Drawing(engine::Engine& i_Engine, engine::Renderer* i_Renderer, engine::UiSystem& i_Ui)
    : m_Engine(i_Engine), m_Renderer(i_Renderer)
{
    if (m_Renderer != nullptr)
    {
        // The UI is set before the renderer joins, so it is in place for the first frame the
        // renderer takes part in.
        m_Renderer->SetUiSource(&i_Ui);
        m_Engine.AddService(*m_Renderer);
    }
}

GameSession::Drawing::~Drawing()
{
    if (m_Renderer != nullptr)
    {
        // The reverse of the constructor: the renderer leaves the engine first and then drops its
        // pointer to the UI. It is not deleted, as it belongs to the caller.
        m_Engine.RemoveService(*m_Renderer);
        m_Renderer->SetUiSource(nullptr);
    }
}

// Puts the addresses of its two members into global slots, which is why it cannot be copied.
class GameSession::DesktopDevice
{
  public:
    explicit DesktopDevice(engine::Engine& i_Engine) : m_Haptics(i_Engine)
    {
        engine::Application::SetUrlOpener(&m_UrlOpener);
        engine::Haptics::SetService(&m_Haptics);
    }
    ~DesktopDevice()
    {
        // A destructor's body runs before the members are destroyed, so both slots are cleared
        // while the objects still exist.
        engine::Haptics::SetService(nullptr);
        engine::Application::SetUrlOpener(nullptr);
    }
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

  private:
    engine::DesktopUrlOpener m_UrlOpener;
    engine::SdlHaptics m_Haptics;
};

// Expects Start to have set the data folder, which the preference store and the SDK services read
// here. Members are initialised in the order the class declares them, and m_Ui has to come before
// m_Renderer, which dereferences it.
GameSession::GameSession(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                         engine::sdk::AdScenario i_Scenario)
    : m_Engine(i_Engine),
      m_Platform(i_Engine, i_Options.platform),
      m_Store(Joining(i_Engine, std::make_unique<engine::PreferenceStore>(engine::Application::DataDir()))),
      m_Ui(Joining(i_Engine, std::make_unique<engine::UiSystem>())),
      m_Events(Joining(i_Engine, std::make_unique<engine::EventSystem>())),
      m_Physics(std::make_unique<engine::PhysicsWorld>(i_Engine)),
      m_Mixer(std::make_unique<engine::Mixer>(i_Engine, AudioSettings(i_Options))),
      m_AdNetwork(std::make_unique<engine::sdk::SimulatedMediationNetwork>(i_Engine, std::move(i_Scenario))),
      m_Tweens(std::make_unique<engine::TweenEngine>(i_Engine)),
      m_Sdk(std::make_unique<engine::sdk::SdkServices>(i_Engine, engine::Application::DataDir())),
      m_Desktop(i_Options.desktopDevice ? std::make_unique<DesktopDevice>(i_Engine) : nullptr),
      m_Renderer(i_Engine, i_Options.renderer, *m_Ui)
{
    // Set before Start loads the first scene, so the scenes find the ad network in place.
    engine::sdk::SetMediationSdk(m_AdNetwork.get());
}

// Defined here, where DesktopDevice is a complete type, as the unique_ptr needs in order to delete
// it.
GameSession::~GameSession() = default;

std::unique_ptr<GameSession> GameSession::Start(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                                                std::string& o_Error)
{
    // Every input is read and checked before anything starts or is written.
    std::optional<TorvinSDKSlim::ConfigAssets> assets =
        TorvinSDKSlim::LoadConfigAssets(i_Options.configDir, o_Error);
    if (!assets)
    {
        return nullptr;
    }
    std::optional<engine::sdk::AdScenario> scenario =
        i_Options.adScenarioPath.empty()
            ? engine::sdk::ParseAdScenario(engine::sdk::DefaultAdScenarioText(), "built-in ad scenario",
                                           o_Error)
            : engine::sdk::LoadAdScenarioFile(i_Options.adScenarioPath.string(), o_Error);
    if (!scenario)
    {
        return nullptr;
    }
    // Nobody can answer an ad in a headless run, so a scenario that expects a person is switched
    // to Watch unless keepAdsOpen is set. Other viewers stay as the scenario has them.
    if (i_Options.headless && !i_Options.keepAdsOpen && scenario->viewer == engine::sdk::eAdViewer::Person)
    {
        scenario->viewer = engine::sdk::eAdViewer::Watch;
    }
    std::filesystem::path dataDir = i_Options.dataDir;
    // A given folder wins, and makeDataDir is asked only without one. If there is neither,
    // SetDataDir is not called and Application keeps the folder it has.
    if (dataDir.empty() && i_Options.makeDataDir)
    {
        dataDir = i_Options.makeDataDir(o_Error);
        if (dataDir.empty())
        {
            return nullptr;
        }
    }
    if (!dataDir.empty() && !engine::Application::SetDataDir(dataDir))
    {
        o_Error = "the data folder " + dataDir.string() + " cannot be created";
        return nullptr;
    }

    // Seeding comes before the session is constructed, so random draws made while it is built
    // follow the seed too.
    if (i_Options.seed)
    {
        engine::Random::InitState(*i_Options.seed);
    }
    // One line that says what runs on what, before the framework quietens the log.
    LOG_INFO("Game", "Start", engine::Application::ProductName(), " ", engine::Application::Version(),
             "; data folder ", engine::Application::DataDir().string(), "; configuration ", assets->Origin);
    // These have to be installed before a scene is built: BuildPromoWindow, for one, reads
    // GameSettings::Instance().
    TorvinSDKSlim::GameConfig::SetInstance(std::move(assets->Config));
    TorvinSDKSlim::GameSettings::SetInstance(std::move(assets->Settings));

    std::unique_ptr<GameSession> session(new GameSession(i_Engine, i_Options, std::move(*scenario)));
    session->RegisterScenes(i_Options);
    // The scenes are loaded by name, so they are registered first. The loader goes on to the game
    // scene by itself.
    i_Engine.LoadScene(i_Options.skipLoader ? k_GameSceneName : k_LoaderSceneName);
    return session;
}

void GameSession::RegisterScenes(const GameSessionOptions& i_Options)
{
    GameSceneOptions game;
    game.ShowSplash = !i_Options.headless;
    game.AddAdsManager = i_Options.addAdsManager;
    // A builder from the caller replaces the whole default, so neither the level part nor the
    // promotion window is built and m_Level is not set here.
    if (i_Options.buildLevel)
    {
        game.BuildLevel = i_Options.buildLevel;
    }
    else
    {
        // The builder keeps a pointer to this session, so the game scene must not be built after
        // the session is gone.
        game.BuildLevel = [this](engine::Engine&, engine::Scene&)
        {
            m_Level = TorvinSDKSlim::level::BuildLevelPart(m_Physics.get());
            scene::promo::BuildPromoWindow();
        };
    }
    RegisterGameScene(m_Engine, std::move(game));
    RegisterLoaderScene(m_Engine, k_GameSceneName);
}
}  // namespace scene
