#pragma once
// Pieces the settings and rate-us fixtures share: an analytics manager that records the rate-us
// answers, the managers both stand on, and a test's data folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ManagerObjects.h"
#include "TempFolder.h"
#include "framework/AnalyticsManager.h"
#include "framework/GameManager.h"
#include "framework/InteractionManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"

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

// Storage, analytics recording the rate-us answers, the game flow, the remote values and the
// interaction manager, entered in the registry.
struct SettingsManagers
{
    RecordingAnalytics* analytics = nullptr;
    TorvinSDKSlim::InteractionManager* interaction = nullptr;
};

inline SettingsManagers AddSettingsManagers(testsupport::ManagerObjects& io_Managers)
{
    using namespace TorvinSDKSlim;
    Managers& registry = io_Managers.Registry();
    SettingsManagers added;
    registry.Storage = &io_Managers.Add<StorageManager>("Storage");
    added.analytics = &io_Managers.Add<RecordingAnalytics>("Analytics");
    registry.Analytics = added.analytics;
    registry.GameManager = &io_Managers.Add<GameManager>("GameManager");
    registry.RemoteSettings = &io_Managers.Add<RemoteSettingsManager>("RemoteSettings");
    added.interaction = &io_Managers.Add<InteractionManager>("InteractionManager");
    registry.InteractionManager = added.interaction;
    return added;
}

// The data folder of a test; emptied first unless the test is a second launch on it.
inline std::filesystem::path DataDir(const std::string& i_Name, bool i_Fresh)
{
    const std::filesystem::path dir = testsupport::ProcessTempDir() / i_Name;
    if (i_Fresh)
    {
        std::filesystem::remove_all(dir);
    }
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace settingstest
