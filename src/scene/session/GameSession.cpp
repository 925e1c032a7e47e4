#include "scene/session/GameSession.h"

#include "scene/promo/PromoWindow.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "scene/game/StartGame.h"

namespace scene
{
GameSession::GameSession(engine::Engine& i_Engine) : m_Engine(i_Engine) {}

GameSession::~GameSession()
{
    // The store saves last, after every other service has left the engine.
    m_AdNetwork.reset();
    m_Mixer.reset();
    m_Physics.reset();
    m_Events.reset();
    m_Ui.reset();
    m_Services.reset();
}

std::unique_ptr<GameSession> GameSession::Start(engine::Engine& i_Engine, const GameSessionOptions& i_Options,
                                                std::string& o_Error)
{
    std::unique_ptr<GameSession> session(new GameSession(i_Engine));
    if (i_Options.seed)
    {
        engine::Random::InitState(*i_Options.seed);
    }
    std::optional<engine::sdk::AdScenario> scenario =
        i_Options.adScenarioPath.empty()
            ? engine::sdk::ParseAdScenario(engine::sdk::DefaultAdScenarioText(), "built-in ad scenario", o_Error)
            : engine::sdk::LoadAdScenarioFile(i_Options.adScenarioPath.string(), o_Error);
    if (!scenario)
    {
        return nullptr;
    }
    if (i_Options.headless && scenario->viewer == engine::sdk::eAdViewer::Person)
    {
        scenario->viewer = engine::sdk::eAdViewer::Watch;
    }
    session->m_Ui = std::make_unique<engine::UiSystem>();
    session->m_Events = std::make_unique<engine::EventSystem>();
    i_Engine.AddService(*session->m_Ui);
    i_Engine.AddService(*session->m_Events);
    session->m_Physics = std::make_unique<engine::PhysicsWorld>(i_Engine);
    engine::MixerSettings audio;
    audio.openDevice = i_Options.openAudioDevice && !i_Options.headless;
    session->m_Mixer = std::make_unique<engine::Mixer>(i_Engine, audio);

    session->m_AdNetwork = std::make_unique<engine::sdk::SimulatedMediationNetwork>(i_Engine, std::move(*scenario));
    engine::sdk::SetMediationSdk(session->m_AdNetwork.get());

    StartOptions start;
    start.DataDir = i_Options.dataDir;
    start.ConfigDir = i_Options.configDir;
    start.SkipLoader = i_Options.skipLoader;
    start.Headless = i_Options.headless;
    start.AddAdsManager = i_Options.addAdsManager;
    GameSession* self = session.get();
    start.BuildLevel = [self](engine::Engine&, engine::Scene&)
    {
        self->m_Level = TorvinSDKSlim::level::BuildLevelPart(self->m_Physics.get());
        scene::promo::BuildPromoWindow();
    };
    if (std::optional<std::string> error = StartGame(i_Engine, start, session->m_Services))
    {
        o_Error = *error;
        return nullptr;
    }
    return session;
}
engine::sdk::SimulatedMediationNetwork& GameSession::AdNetwork()
{
    return *m_AdNetwork;
}
}  // namespace scene
