#pragma once
// How the simulated ad network behaves: fill, latencies, failures and their codes, the order of
// reward and close, closes that never come, duplicated callbacks, and who sits in front of the
// full-screen ads. Loaded from JSON and validated like the configuration: an unknown key, a wrong
// type or an out-of-range value is refused with one message naming the file, the key and what
// was expected. Keys left out keep the defaults below (the embedded default scenario).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk
{
struct SecondsRange
{
    float min = 0.0f;
    float max = 0.0f;
};

enum class eRewardTiming
{
    BeforeClose,  // the reward arrives as the video ends, before the close
    AfterClose,   // the reward arrives shortly after the close
};

// Who answers the full-screen test creatives.
enum class eAdViewer
{
    Person,  // the creatives wait for taps on their buttons
    Watch,   // every ad is watched to the end and closed as soon as it allows
    Skip,    // every ad is closed as soon as it allows (rewarded videos without the reward)
};

struct AdScenario
{
    std::optional<uint64_t> seed;  // absent: drawn from the engine's random source
    SecondsRange initLatency{0.2f, 0.5f};
    int consentDialogState = 2;
    float fillRate = 1.0f;
    SecondsRange loadLatency{0.5f, 1.5f};
    int loadFailCode = 204;
    float showFailRate = 0.0f;
    std::vector<int> showFailCodes{500};
    SecondsRange displayLatency{0.05f, 0.15f};
    float interstitialCloseDelay = 3.0f;  // seconds before the close button appears
    float rewardedDuration = 5.0f;        // seconds the test video runs
    eRewardTiming rewardTiming = eRewardTiming::BeforeClose;
    float rewardAfterCloseDelay = 0.02f;  // with AfterClose: seconds from close to reward
    float closeNeverComesRate = 0.0f;     // a dismissed ad that never reports hidden
    float duplicateCallbackRate = 0.0f;   // an event delivered twice
    float bannerFillRate = 1.0f;
    float bannerRefreshSeconds = 30.0f;  // a failed banner tries again after this
    eAdViewer viewer = eAdViewer::Person;
};

// The scenario built into the program.
std::string_view DefaultAdScenarioText();

// nullptr-like empty optional with o_Error "<i_FileName>: <key>: expected ..., got ..." on refusal.
std::optional<AdScenario> ParseAdScenario(std::string_view i_Text, std::string_view i_FileName,
                                          std::string& o_Error);
// Reads and parses a file; a missing or unreadable file is refused with its path.
std::optional<AdScenario> LoadAdScenarioFile(const std::string& i_Path, std::string& o_Error);
}  // namespace engine::sdk
