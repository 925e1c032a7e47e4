/*
 * Builds a small game scene in its constructor, so that a test can use the popup as soon as the
 * fixture exists. The preference store and opener are installed first, then fresh configuration
 * and settings, and only then is the scene loaded, which runs Build and fills the pointers handed
 * out by the accessors. The store, opener and settings are process-wide, so one fixture must be
 * gone before the next is made.
 */
#pragma once
// A headless scene with the framework managers (analytics recording the rate-us answers) and the
// authored rate-us popup. Addresses go to a recording opener; log lines are kept.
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
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/TweenEngine.h"
#include "scene/settings/RateUsPart.h"
#include "ui/settings/RateUsPopUp.h"

namespace settingstest
{
class SettingsScene
{
  public:
    // Passing false for i_Fresh keeps the folder of an earlier fixture with the same name, which
    // plays a second launch.
    explicit SettingsScene(const std::string& i_Name, bool i_Fresh = true)
        : m_Store(DataDir("rateus-" + i_Name, i_Fresh))
    {
        m_Store.MakeCurrent();
        engine::Application::SetUrlOpener(&m_Opener);
        TorvinSDKSlim::GameConfig::SetInstance(std::make_unique<TorvinSDKSlim::GameConfig>());
        TorvinSDKSlim::GameSettings::SetInstance(TorvinSDKSlim::GameSettings::LoadBuiltIn());
        m_Engine.RegisterScene("Game", [this](engine::Scene&) { Build(); });
        m_Engine.LoadScene("Game");
        m_Engine.Frame(1.0f / 60.0f);
    }
    ~SettingsScene()
    {
        // The opener is a member, so the application must let go of it before it is destroyed.
        engine::Application::SetUrlOpener(nullptr);
        engine::Log::SetEnabled(true);
    }

    engine::PreferenceStore& Store() { return m_Store; }
    engine::RecordingUrlOpener& Opener() { return m_Opener; }
    RecordingAnalytics& Analytics() { return *m_Analytics; }
    TorvinSDKSlim::RateUsPopUp& Popup() { return *m_Popup; }
    TorvinSDKSlim::InteractionManager& Interaction() { return *m_Interaction; }

  private:
    void Build()
    {
        using namespace TorvinSDKSlim;
        testsupport::ManagerObjects managers(m_Engine);
        const SettingsManagers added = AddSettingsManagers(managers);
        m_Analytics = added.analytics;
        m_Interaction = added.interaction;
        m_Popup = &settingspart::BuildRateUsPopup();
    }

    // Order matters: the tween engine is constructed on m_Engine and so must come after it. The
    // raw pointers below own nothing.
    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    engine::TweenEngine m_Tweens{m_Engine};
    engine::RecordingUrlOpener m_Opener;
    RecordingAnalytics* m_Analytics = nullptr;
    TorvinSDKSlim::InteractionManager* m_Interaction = nullptr;
    TorvinSDKSlim::RateUsPopUp* m_Popup = nullptr;
};
}  // namespace settingstest
