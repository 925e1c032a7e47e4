#pragma once
// A headless scene with the framework managers (analytics recording the rate-us answers) and the
// authored rate-us popup. Addresses go to a recording opener; log lines are kept.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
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
class RecordingAnalytics : public TorvinSDKSlim::AnalyticsManager
{
  public:
    std::vector<std::string> Answers;
    void LogRateUsEvent(std::string_view i_Result, int i_Stars) override
    {
        Answers.push_back(std::string(i_Result) + " " + std::to_string(i_Stars));
    }
    void LogRateUsEvent(std::string_view i_Result) override { Answers.emplace_back(i_Result); }
};

// The data folder of a test; emptied first unless the test is a second launch on it.
inline std::filesystem::path Dir(const std::string& i_Name, bool i_Fresh)
{
    const std::filesystem::path dir = testsupport::ProcessTempDir() / ("rateus-" + i_Name);
    if (i_Fresh)
    {
        std::filesystem::remove_all(dir);
    }
    std::filesystem::create_directories(dir);
    return dir;
}

class SettingsScene
{
  public:
    explicit SettingsScene(const std::string& i_Name, bool i_Fresh = true) : m_Store(Dir(i_Name, i_Fresh))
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
        engine::SceneObject& root = m_Engine.CreateObject("Managers");
        Managers& registry = root.AddComponent<Managers>();
        auto child = [&](const char* i_Name) -> engine::SceneObject&
        { return m_Engine.CreateObject(i_Name, &root.GetTransform()); };
        registry.Storage = &child("Storage").AddComponent<StorageManager>();
        m_Analytics = &child("Analytics").AddComponent<RecordingAnalytics>();
        registry.Analytics = m_Analytics;
        registry.GameManager = &child("GameManager").AddComponent<GameManager>();
        registry.RemoteSettings = &child("RemoteSettings").AddComponent<RemoteSettingsManager>();
        m_Interaction = &child("InteractionManager").AddComponent<InteractionManager>();
        registry.InteractionManager = m_Interaction;
        m_Popup = &settingspart::BuildRateUsPopup();
    }

    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    engine::TweenEngine m_Tweens{m_Engine};
    engine::RecordingUrlOpener m_Opener;
    RecordingAnalytics* m_Analytics = nullptr;
    TorvinSDKSlim::InteractionManager* m_Interaction = nullptr;
    TorvinSDKSlim::RateUsPopUp* m_Popup = nullptr;
};
}  // namespace settingstest
