/*
 * Starts a scene in which the real screens, sound manager and storage work together, so that a
 * test can press a button and then compare the screen, the manager and the stored value. The
 * constructor installs the process-wide store, log sink, opener, configuration and settings before
 * it loads the scene, and the load runs Build. After that a test alternates presses with Frame or
 * Frames, since slides, fades and closing advance with the engine's frames. The destructor
 * detaches what points into the fixture.
 */
#pragma once
// A headless scene with the framework managers (analytics recording the rate-us answers), the
// sound part, and the authored settings part: the settings and consent screens under a screens
// root, the start screen's two buttons and the rate-us popup. Addresses go to a recording opener.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/GameSettings.h"
#include "framework/InteractionManager.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "hud/sound/SoundManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scene/settings/RateUsPart.h"
#include "scene/settings/SettingsPart.h"
#include "scene/sound/SoundPart.h"
#include "ui/MenuScreensRefs.h"
#include "ui/buttons/ExtendedButton.h"
#include "ui/settings/RateUsPopUp.h"
#include "ui/settings/Screen_GDPR.h"
#include "ui/settings/SettingsScreens.h"

namespace settingstest
{
class SettingsScreensScene
{
  public:
    // Keeps the data folder when i_Fresh is false (a second launch).
    explicit SettingsScreensScene(const std::string& i_Name, bool i_Fresh = true)
        : m_Store(DataDir("settings-" + i_Name, i_Fresh))
    {
        // Made current before any manager exists, so that the managers work on this test's folder.
        m_Store.MakeCurrent();
        engine::Log::SetEnabled(true);
        // Collects each log line so that tests can count messages. The lambda holds this, which is
        // why the destructor has to replace the sink.
        engine::Log::SetSink([this](engine::eLogLevel, const std::string& i_Line)
                             { m_Lines.push_back(i_Line); });
        engine::Application::SetUrlOpener(&m_Opener);
        TorvinSDKSlim::GameConfig::SetInstance(std::make_unique<TorvinSDKSlim::GameConfig>());
        TorvinSDKSlim::GameSettings::SetInstance(TorvinSDKSlim::GameSettings::LoadBuiltIn());
        // The scene must be registered before LoadScene can find it by name. The frame after the
        // load lets the new objects run once before a test looks at them.
        m_Engine.RegisterScene("Game", [this](engine::Scene&) { Build(); });
        m_Engine.LoadScene("Game");
        Frame();
        engine::Log::SetEnabled(true);  // the registry switched it off
    }
    ~SettingsScreensScene()
    {
        // The application and the log outlive the fixture, while the opener and the list of lines
        // are its members. Both links are cut here, before the members are destroyed.
        engine::Application::SetUrlOpener(nullptr);
        engine::Log::SetSink({});
        engine::Log::SetEnabled(true);
    }

    engine::Engine& Engine() { return m_Engine; }
    engine::PreferenceStore& Store() { return m_Store; }
    engine::RecordingUrlOpener& Opener() { return m_Opener; }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    RecordingAnalytics& Analytics() { return *m_Analytics; }
    TorvinSDKSlim::MenuManagerBase& Menus() { return TorvinSDKSlim::MenuManagerBase::Instance(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }
    TorvinSDKSlim::SoundManager& Sound() { return TorvinSDKSlim::SoundManager::Instance(); }
    // Looked up at each call and dereferenced without a check, so it may only be used once the
    // scene has been built.
    TorvinSDKSlim::Screen_Settings& Settings()
    {
        return *Menus().GetMenuScreen<TorvinSDKSlim::Screen_Settings>();
    }
    TorvinSDKSlim::Screen_GDPR& Consent() { return *Menus().GetMenuScreen<TorvinSDKSlim::Screen_GDPR>(); }
    TorvinSDKSlim::RateUsPopUp& Popup()
    {
        return *engine::FindObjectOfType<TorvinSDKSlim::RateUsPopUp>(true);
    }
    TorvinSDKSlim::InteractionManager& Interaction() { return *m_Interaction; }
    engine::SceneObject& Welcome() { return *m_Welcome; }

    void Frame(float i_Dt = 1.0f / 60.0f) { m_Engine.Frame(i_Dt); }
    // Advances in steps of 1/60 s: 6 frames are 0.1 s and 30 are half a second.
    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            Frame();
        }
    }

  private:
    // Goes from the bottom up: first the managers and the sound objects that the switches act on,
    // then the canvas root with the start screen, then the authored screens. MenuScreensRefs is
    // added last, when everything under the root exists.
    void Build()
    {
        using namespace TorvinSDKSlim;
        testsupport::ManagerObjects managers(m_Engine);
        const SettingsManagers added = AddSettingsManagers(managers);
        m_Analytics = added.analytics;
        m_Interaction = added.interaction;
        managers.Add<MenuManager>("Menus");
        scene::BuildSoundObjects(m_Engine);

        engine::SceneObject& screens = m_Engine.CreateObject("MenuScreens");
        screens.AddComponent<engine::Canvas>();
        // The start screen's two corner buttons, as the screens author them.
        m_Welcome = &m_Engine.CreateObject("Screen_Welcome", &screens.GetTransform());
        m_Welcome->AddComponent<engine::RectTransform>();
        // Tests find these two by name under Screen_Welcome, so the names must stay as they are.
        // They are made before BuildSettingsPart runs.
        for (const char* name : {"SettingsButton", "VibrationButton"})
        {
            engine::SceneObject& button = m_Engine.CreateObject(name, &m_Welcome->GetTransform());
            button.AddComponent<engine::RectTransform>();
            button.AddComponent<ExtendedButton>();
        }
        settingspart::BuildSettingsPart(screens);
        settingspart::BuildRateUsPopup();
        screens.AddComponent<MenuScreensRefs>();
    }

    // Members are built in this order and destroyed in reverse. The mixer and the tween engine are
    // constructed on m_Engine, so they have to stay below it.
    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    // With openDevice false the mixer runs without opening an audio device, so mute states can be
    // tested on a machine that has none.
    engine::Mixer m_Mixer{m_Engine, engine::MixerSettings{.openDevice = false}};
    engine::TweenEngine m_Tweens{m_Engine};
    engine::RecordingUrlOpener m_Opener;
    std::vector<std::string> m_Lines;
    // Filled in by Build and not owned here.
    RecordingAnalytics* m_Analytics = nullptr;
    TorvinSDKSlim::InteractionManager* m_Interaction = nullptr;
    engine::SceneObject* m_Welcome = nullptr;
};
}  // namespace settingstest
