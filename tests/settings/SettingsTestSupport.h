#pragma once
// Pieces the settings and rate-us fixtures share: an analytics manager that records the rate-us
// answers, and a test's data folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "framework/AnalyticsManager.h"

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
