// The simulated network's scenario files: validation and repeatability.
#include <gtest/gtest.h>

#include "platform/sdk/AdScenario.h"
#include "platform/sdk/MediationSdk.h"

namespace
{
using namespace engine::sdk;

// Keeps the built-in scenario text in step with the member defaults of AdScenario: a default
// changed on one side only fails here, for the fields compared.
TEST(AdScenarioTest, TheBuiltInScenarioParsesToTheCodeDefaults)
{
    std::string error;
    const std::optional<AdScenario> scenario = ParseAdScenario(DefaultAdScenarioText(), "built-in", error);
    // Has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(scenario) << error;
    const AdScenario defaults;
    EXPECT_EQ(scenario->fillRate, defaults.fillRate);
    EXPECT_EQ(scenario->loadLatency.max, defaults.loadLatency.max);
    EXPECT_EQ(scenario->showFailCodes, defaults.showFailCodes);
    EXPECT_EQ(scenario->viewer, eAdViewer::Person);
    // The seed is optional and the built-in text sets none, so it must stay empty and not turn
    // into 0.
    EXPECT_FALSE(scenario->seed);
}

TEST(AdScenarioTest, ValuesAreReadAndBadOnesRefusedWithTheFileTheKeyAndTheExpectation)
{
    std::string error;
    const auto read = ParseAdScenario(
        R"({"seed": 42, "fillRate": 0.25, "rewardTiming": "afterClose", "showFailCodes": [500, 503],
            "viewer": "skip", "loadLatency": [1, 2]})",
        "a.json", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read->seed, 42u);
    // Exact comparison is fine here, since 0.25 has an exact float representation.
    EXPECT_EQ(read->fillRate, 0.25f);
    EXPECT_EQ(read->rewardTiming, eRewardTiming::AfterClose);
    EXPECT_EQ(read->showFailCodes, (std::vector<int>{500, 503}));
    EXPECT_EQ(read->viewer, eAdViewer::Skip);

    // Each text breaks one rule, and the message names the file, the key and what was expected.
    // The first entry differs from a valid key only in the case of one letter, so keys are
    // case-sensitive.
    const struct
    {
        const char* text;
        const char* message;
    } k_Refused[] = {
        {R"({"fillrate": 1})", "s.json: fillrate: unknown key; expected one of: seed,"},
        {R"({"fillRate": "high"})", "s.json: fillRate: expected a number, got a string"},
        {R"({"fillRate": 1.5})", "s.json: fillRate: expected a number in [0, 1], got 1.5"},
        {R"({"loadLatency": [2, 1]})", "s.json: loadLatency: expected min <= max, got [2,1]"},
        {R"({"loadLatency": 1})", "s.json: loadLatency: expected [min, max] seconds, got 1"},
        {R"({"consentDialogState": 3})", "s.json: consentDialogState: expected an integer in [0, 2], got 3"},
        {R"({"showFailCodes": []})", "s.json: showFailCodes: expected a non-empty array of integers"},
        {R"({"rewardTiming": "never"})",
         "s.json: rewardTiming: expected one of \"beforeClose\", \"afterClose\""},
        {R"({"seed": -1})", "s.json: seed: expected a whole number >= 0"},
        {R"([1])", "s.json: (root): expected an object, got an array"},
        {R"({"fillRate": )", "s.json: not valid JSON"},
    };
    for (const auto& c : k_Refused)
    {
        // Cleared so that a message left by the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(ParseAdScenario(c.text, "s.json", error)) << c.text;
        // rfind from position 0 tests for a prefix, so the tail of a message, such as the rest of
        // the key list after "seed,", may change freely.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave: " << error;
    }
    // The error still holds the last case's message here, so the exact comparison below also shows
    // that the loader replaces the text and does not append to it.
    EXPECT_FALSE(LoadAdScenarioFile("/nonexistent/ads.json", error));
    EXPECT_EQ(error, "/nonexistent/ads.json: cannot be read");
}

TEST(AdScenarioTest, KeysAdUnitsAndBannerHeightsFollowTheNetworksRules)
{
    EXPECT_FALSE(IsWellFormedSdkKey("[Please Set]"));
    EXPECT_FALSE(IsWellFormedSdkKey(""));
    // The length decides here: 85 letters are refused, while 84 letters plus "-_", 86 in all, are
    // accepted further down.
    EXPECT_FALSE(IsWellFormedSdkKey(std::string(85, 'a')));
    // The right length of 86, but '!' is not an accepted character, unlike '-' and '_'.
    EXPECT_FALSE(IsWellFormedSdkKey(std::string(85, 'a') + "!"));
    EXPECT_TRUE(IsWellFormedSdkKey(std::string(84, 'a') + "-_"));
    EXPECT_FALSE(IsWellFormedAdUnitId("[Please Set]"));
    EXPECT_FALSE(IsWellFormedAdUnitId(""));
    EXPECT_TRUE(IsWellFormedAdUnitId("test-banner-ios"));

    // 480 dpi is 3 pixels per unit: 2400 > 2160 gives 90 units, 2000 gives 50, 1200 (= 400 x 3) gives 32.
    EXPECT_EQ(BannerHeightPixels(2400, 480.0f), 270);
    // 2000 pixels are about 667 units, between the two limits of 400 and 720, so the height is 50
    // x 3 = 150.
    EXPECT_EQ(BannerHeightPixels(2000, 480.0f), 150);
    // Exactly 400 units still belongs to the smallest size, which pins the limit as inclusive: 32
    // x 3 = 96.
    EXPECT_EQ(BannerHeightPixels(1200, 480.0f), 96);
    // An unknown density counts as 160 dpi instead of giving a banner of no height.
    EXPECT_EQ(BannerHeightPixels(960, 0.0f), 90);
    // At 160 dpi a unit is one pixel, so 600 falls in the middle size with 50 pixels, while the
    // 960 above exceeds 720 and gets 90.
    EXPECT_EQ(BannerHeightPixels(600, 0.0f), 50);
}
}  // namespace
