// Configuration assets: the embedded files validate, every refusal names file, key and
// expectation, and level curves evaluate as authored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "framework/ConfigLoader.h"
#include "platform/device/Application.h"

using namespace TorvinSDKSlim;

namespace
{
// Both parsers return null and fill the error text on refusal, so the text is printed with the
// failed assertion. The rest samples values that differ from type to type: curves, a named enum, a
// nested number and a string.
TEST(ConfigTest, BuiltInAssetsValidateAndCarryTheAuthoredTuning)
{
    std::string error;
    auto config = ParseGameConfig(BuiltInGameConfigText(), error);
    ASSERT_NE(config, nullptr) << error;
    auto settings = ParseGameSettings(BuiltInGameSettingsText(), error);
    ASSERT_NE(settings, nullptr) << error;

    const LevelsVariablesEditor& levels = config->Levels;
    EXPECT_EQ(levels.ObjectCountForLevel(1), 8);
    EXPECT_EQ(levels.ObjectCountForLevel(50), 40);
    // Zero lets level 1 pass its first comparison, while the spacing starts from level 1's own
    // value and so compares equal on the first turn.
    int previous = 0;
    float previousSpacing = levels.DistanceBetweenObjectsForLevel(1);
    // Runs on past level 50, so the later levels are held to the same shape as the ones before.
    for (int level = 1; level <= 70; ++level)
    {
        const int count = levels.ObjectCountForLevel(level);
        EXPECT_GE(count, previous) << "level " << level;
        // The room a strike needs between neighbours is checked against the object models with
        // the level part; here only the shape: the row never loosens as the levels go on.
        const float spacing = levels.DistanceBetweenObjectsForLevel(level);
        // The small allowance absorbs float rounding where the curve is flat.
        EXPECT_LE(spacing, previousSpacing + 1e-4f) << "level " << level;
        previous = count;
        previousSpacing = spacing;
    }
    // The loop also accepts a spacing that never changes, so a real decrease is checked
    // separately.
    EXPECT_LT(levels.DistanceBetweenObjectsForLevel(50), levels.DistanceBetweenObjectsForLevel(1))
        << "spacing tightens";
    EXPECT_EQ(config->GamePlay.BreakableHapticFeedback, eHapticKind::LightImpact) << "enums may be named";
    EXPECT_EQ(config->HUD.CoinUIAnimData.AmountCoins, 10);
    EXPECT_EQ(settings->General.GooglePlayId, "com.studio.twerksmash");
}

// Parsing one key must leave all other groups as their member initialisers set them. The level
// curves have no default keys, so such a configuration parses but cannot be played;
// ValidateForPlay draws that line.
TEST(ConfigTest, MissingKeysKeepTheCodeDefaults)
{
    std::string error;
    auto config = ParseGameConfig(R"({"Menus": {"TimeToAllowRevive": 7}})", error);
    ASSERT_NE(config, nullptr) << error;
    EXPECT_FLOAT_EQ(config->Menus.TimeToAllowRevive, 7.0f);
    EXPECT_FLOAT_EQ(config->Menus.TimeToShowNoThanks, 2.0f);
    EXPECT_EQ(config->Menus.ShowNoThanksEase, engine::eEase::InOutQuad);
    EXPECT_FLOAT_EQ(config->Levels.ObjectStartDistance, 3.0f);
    EXPECT_EQ(config->GamePlay.InitialMultiplierValue, 2);
    EXPECT_EQ(config->Input.DragSensitivity, engine::Vector2(1.0f, 1.0f));
    EXPECT_TRUE(config->Levels.NumberOfObjectToSpawn.IsEmpty());
}

// One refused configuration. The message is checked in two parts, so its wording between them may
// change without breaking the case.
struct BadConfig
{
    const char* json;
    const char* expectedStart;  // the message begins with file and key path
    const char* expectedPart;   // and says what was expected
};

// GoogleTest finds this by its name and uses it to show the parameter of a failing case; without
// it the raw bytes of the struct would be printed.
void PrintTo(const BadConfig& i_Case, std::ostream* o_Stream)
{
    *o_Stream << i_Case.json;
}

class ConfigErrorTest : public ::testing::TestWithParam<BadConfig>
{
};

TEST_P(ConfigErrorTest, RefusalNamesFileKeyAndExpectation)
{
    const BadConfig c = GetParam();
    std::string error;
    EXPECT_EQ(ParseGameConfig(c.json, error), nullptr);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the result is 0 or npos.
    EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error;
    EXPECT_NE(error.find(c.expectedPart), std::string::npos) << error;
}

// The rows go from unknown keys and wrong types through ranges and enums to lists, curves and
// duplicates. 18446744073709551615 is 2^64 - 1, which turns into -1 when forced into a signed
// 64-bit integer; LoopCount accepts -1, so the range has to be checked before any conversion. In
// the duplicate rows the second value would be valid by itself, so silently taking the last one
// would hide the mistake. In the last row the 7 stands at column 25: four spaces, 19 characters of
// quoted key and one space come before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigErrorTest,
    ::testing::Values(
        BadConfig{R"({"Levels": {"ObjectStartDistanse": 3}})", "GameConfig.json: Levels.ObjectStartDistanse:",
                  "unknown key; expected one of: NumberOfObjectToSpawn, ObjectStartDistance"},
        BadConfig{R"({"Bogus": 1})", "GameConfig.json: Bogus:", "unknown key"},
        BadConfig{R"({"Levels": {"ObjectStartDistance": "far"}})",
                  "GameConfig.json: Levels.ObjectStartDistance:", "expected a number, got a string"},
        BadConfig{R"({"GamePlay": {"InitialMultiplierValue": 2.5}})",
                  "GameConfig.json: GamePlay.InitialMultiplierValue:", "expected an integer"},
        BadConfig{R"({"Debug": {"m_DebugMode": 1}})",
                  "GameConfig.json: Debug.m_DebugMode:", "expected true or false"},
        BadConfig{R"({"Menus": {"TimeToAllowRevive": -1}})",
                  "GameConfig.json: Menus.TimeToAllowRevive:", "expected a number in [0, 600], got -1"},
        BadConfig{R"({"GamePlay": {"MultiplierValueDuration": 0}})",
                  "GameConfig.json: GamePlay.MultiplierValueDuration:", "expected a number in [0.01"},
        BadConfig{R"({"Menus": {"ShowNoThanksEase": 32}})",
                  "GameConfig.json: Menus.ShowNoThanksEase:", "Flash"},
        BadConfig{R"({"Menus": {"ShowNoThanksEase": "InOutFlash"}})",
                  "GameConfig.json: Menus.ShowNoThanksEase:", "not supported"},
        BadConfig{R"({"GamePlay": {"BreakableHapticFeedback": 10}})",
                  "GameConfig.json: GamePlay.BreakableHapticFeedback:", "expected one of Selection (0)"},
        BadConfig{R"({"Levels": {"BreakableObjectConfigs": [{"Type": "Apple"}, {"Type": "Banana"}]}})",
                  "GameConfig.json: Levels.BreakableObjectConfigs[1].Type:", "Duck (19)"},
        BadConfig{R"({"Levels": {"NumberOfObjectToSpawn": [{"Time": 1, "Value": 0}]}})",
                  "GameConfig.json: Levels.NumberOfObjectToSpawn[0].Value:", "expected a number in [1"},
        BadConfig{
            R"({"Levels": {"NumberOfObjectToSpawn": [{"Time": 5, "Value": 8}, {"Time": 5, "Value": 9}]}})",
            "GameConfig.json: Levels.NumberOfObjectToSpawn[1].Time:", "increasing time order"},
        BadConfig{R"({"Input": {"DragSensitivity": [1]}})",
                  "GameConfig.json: Input.DragSensitivity:", "an array of 2 numbers"},
        BadConfig{R"({"Player": {"Speed": 1}})",
                  "GameConfig.json: Player.Speed:", "this group takes no keys"},
        BadConfig{R"({"Levels": )", "GameConfig.json:", "not valid JSON"},
        // Faults found by fuzzing the configuration.
        BadConfig{
            R"({"HUD": {"CoinUIAnimData": {"AnimData": {"FinalAnimData": {"LoopCount": 18446744073709551615}}}}})",
            "GameConfig.json: HUD.CoinUIAnimData.AnimData.FinalAnimData.LoopCount:",
            "expected an integer in [-1, 1000], got 18446744073709551615"},
        BadConfig{R"({"Menus": {"ShowNoThanksEase": 18446744073709551615}})",
                  "GameConfig.json: Menus.ShowNoThanksEase:", "ease"},
        BadConfig{R"({"GamePlay": {"BreakableHapticFeedback": 18446744073709551615}})",
                  "GameConfig.json: GamePlay.BreakableHapticFeedback:", "expected one of"},
        BadConfig{R"({"Menus": {"TimeToAllowRevive": -1, "TimeToAllowRevive": 5}})",
                  "GameConfig.json: Menus.TimeToAllowRevive:", "given twice"},
        BadConfig{
            R"({"Levels": {"BreakableObjectConfigs": [{"Type": "Apple"}, {"Type": "Apple", "Type": "Duck"}]}})",
            "GameConfig.json: Levels.BreakableObjectConfigs[1].Type:", "given twice"},
        BadConfig{R"({"Levels": {"NumberOfObjectToSpawn": []}})",
                  "GameConfig.json: Levels.NumberOfObjectToSpawn:", "at least one key"},
        BadConfig{R"({"Levels": {"NumberOfObjectToSpawn": [{"Time": 1, "Value": 8, "OutTangent": 1e5}]}})",
                  "GameConfig.json: Levels.NumberOfObjectToSpawn[0].OutTangent:",
                  "expected a number in [-1000, 1000]"},
        BadConfig{R"({"Levels": {"NumberOfObjectToSpawn": [{"Time": 1, "Value": 8, "InTangent": 1e30}]}})",
                  "GameConfig.json: Levels.NumberOfObjectToSpawn[0].InTangent:",
                  "expected a number in [-1000, 1000]"},
        BadConfig{"{\n  \"Menus\": {\n    \"TimeToAllowRevive\" 7\n  }\n}",
                  "GameConfig.json: not valid JSON at line 3, column 25:", "expected ':'"}));

// ValidateForPlay returns an empty string when the level curves are present, otherwise a message
// about a missing one. Parsing alone does not demand them, because a partial file is legal input.
TEST(ConfigTest, AConfigurationWithoutLevelCurvesIsRefusedForPlay)
{
    std::string error;
    auto config = ParseGameConfig(BuiltInGameConfigText(), error);
    ASSERT_NE(config, nullptr) << error;
    EXPECT_EQ(ValidateForPlay(*config), "");
    // Empties one curve of an otherwise complete configuration, so the message can only be about
    // this key.
    config->Levels.DistanceBetweenObjects = AnimationCurve();
    EXPECT_EQ(ValidateForPlay(*config).rfind("GameConfig.json: Levels.DistanceBetweenObjects: missing", 0),
              0u)
        << ValidateForPlay(*config);
    auto partial = ParseGameConfig(R"({"Menus": {"TimeToAllowRevive": 7}})", error);
    ASSERT_NE(partial, nullptr) << error;
    // Neither curve is present here; the object count is the one reported.
    EXPECT_EQ(ValidateForPlay(*partial).rfind("GameConfig.json: Levels.NumberOfObjectToSpawn: missing", 0),
              0u);
}

// Two halves: first a folder with a single partial file is layered over the built-in assets, then
// a bad second file must stop the installation of both.
TEST(ConfigTest, ConfigFolderOverridesTheBuiltInFilesKeyByKeyAndRefusesBadOnesWithoutInstalling)
{
    const std::filesystem::path dir = testsupport::FreshPath("framework_config_dir");
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the folder is read.
    std::ofstream(dir / "GameConfig.json")
        << R"({"Levels": {"ObjectStartDistance": 9}, "GamePlay": {"CharacterSpeed": 3.5},
              "ResolutionsData": {"m_ResolutionDatas": [{"Name": "Square", "Width": 800, "Height": 800, "DPI": 100}]}})";

    std::string error;
    std::optional<ConfigAssets> assets = LoadConfigAssets(dir, error);
    ASSERT_TRUE(assets) << error;
    const GameConfig& config = *assets->Config;
    // The code default is 3 and the file says 9, so this value can only come from the folder.
    EXPECT_FLOAT_EQ(config.Levels.ObjectStartDistance, 9.0f);
    EXPECT_FLOAT_EQ(config.GamePlay.CharacterSpeed, 3.5f);
    // What the file leaves out keeps the shipped values, not the code defaults: the level curves
    // (empty in code) and the siblings of an overridden key.
    EXPECT_EQ(config.Levels.ObjectCountForLevel(1), 8);
    EXPECT_FALSE(config.Levels.DistanceBetweenObjects.IsEmpty());
    EXPECT_EQ(config.GamePlay.BreakableHapticFeedback, eHapticKind::LightImpact);
    EXPECT_EQ(config.HUD.CoinUIAnimData.AmountCoins, 10);
    ASSERT_EQ(config.ResolutionsData.m_ResolutionDatas.size(), 1u) << "a list is replaced as a whole";
    EXPECT_EQ(config.ResolutionsData.m_ResolutionDatas[0].Name, "Square");
    EXPECT_EQ(assets->Settings->General.GooglePlayId, "com.studio.twerksmash")
        << "missing file: built-in one";
    // The origin names the source of each asset separately, so a log reader can tell which file
    // was overridden.
    EXPECT_EQ(assets->Origin, "GameConfig.json built-in with " + (dir / "GameConfig.json").string() +
                                  " over it, GameSettings.json built-in");

    // Installs plain defaults as a marker. GameConfig.json in the folder is still valid and would
    // set the start distance to 9, so finding 3 afterwards shows that the good file was not
    // installed ahead of the bad one.
    GameConfig::SetInstance(std::make_unique<GameConfig>());
    std::ofstream(dir / "GameSettings.json") << R"({"General": {"GooglePlayId": 5}})";
    // Holds the error message on refusal and is empty on success, the reverse of LoadConfigAssets,
    // whose optional holds the assets.
    const std::optional<std::string> refused = LoadAndInstallConfigAssets(dir);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "GameSettings.json: General.GooglePlayId: expected a string, got the integer 5");
    EXPECT_FLOAT_EQ(GameConfig::Instance()->Levels.ObjectStartDistance, 3.0f) << "nothing was installed";

    // A folder that does not exist is an error, unlike a file missing inside an existing folder,
    // which falls back to the built-in one.
    EXPECT_TRUE(LoadAndInstallConfigAssets(dir / "missing").has_value());
    std::filesystem::remove_all(dir);
}

// Keys are written as time, value, in tangent, out tangent. The first half checks the
// interpolation itself, the second how the level functions turn a curve value into a usable count
// or spacing.
TEST(CurveTest, HermiteBetweenKeysClampedOutsideAndCountsTruncate)
{
    // Flat tangents: a smoothstep from 4 to 6 between t = 0 and t = 10.
    const AnimationCurve smooth({{0.0f, 4.0f, 0.0f, 0.0f}, {10.0f, 6.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(smooth.Evaluate(-3.0f), 4.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.0f), 4.0f);
    // A quarter of the way, the blend weight is 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 =
    // 0.15625, applied to the rise of 2.
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.5f), 4.0f + 2.0f * 0.15625f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(10.0f), 6.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(99.0f), 6.0f);
    // Tangents matching the slope make a straight line.
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 0.0f, 11.0f, 10.0f);
    // The slope is 10 / 10 = 1, so 3.9 past the first key gives 3.9.
    EXPECT_NEAR(line.Evaluate(4.9f), 3.9f, 1e-5f);
    // Out tangent of the left key and in tangent of the right key shape the segment.
    const AnimationCurve steep({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    // Both values are 0, so only the tangents count. Halfway their weights are 0.125 and -0.125,
    // giving 0.125 * 2 + (-0.125) * (-2) = 0.5; swapped tangents would give 0.
    EXPECT_FLOAT_EQ(steep.Evaluate(0.5f), 0.125f * 2.0f + 0.125f * 2.0f);
    // A curve without keys evaluates to 0 instead of failing.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);

    LevelsVariablesEditor levels;
    levels.NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 9.8f);
    EXPECT_EQ(levels.ObjectCountForLevel(5), 4) << "4.9 objects means 4";
    // The curve gives -4.9 at level 5, which truncation alone would turn into -4.
    levels.NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 0.0f, 10.0f, -9.8f);
    EXPECT_EQ(levels.ObjectCountForLevel(5), 0) << "no level has fewer than no objects";
    // The steepest accepted tangents overshoot far between keys; the layout stays bounded.
    const float tangent = static_cast<float>(Keyframe::k_MaxTangent);
    levels.NumberOfObjectToSpawn =
        AnimationCurve({{1.0f, 8.0f, 0.0f, tangent}, {200.0f, 40.0f, -tangent, 0.0f}});
    // The signs are reversed against the count curve, so the spacing dives far below its keys and
    // meets the lower limit.
    levels.DistanceBetweenObjects =
        AnimationCurve({{1.0f, 3.0f, 0.0f, -tangent}, {200.0f, 2.0f, tangent, 0.0f}});
    // Levels 2 and 199 lie just inside the keys at 1 and 200, the others in the stretch where the
    // overshoot is large.
    for (const int level : {2, 50, 100, 150, 199})
    {
        EXPECT_LE(levels.ObjectCountForLevel(level), LevelsVariablesEditor::k_MaxObjectsPerLevel) << level;
        EXPECT_GE(levels.ObjectCountForLevel(level), 0) << level;
        EXPECT_GE(levels.DistanceBetweenObjectsForLevel(level),
                  LevelsVariablesEditor::k_MinDistanceBetweenObjects);
        EXPECT_LE(levels.DistanceBetweenObjectsForLevel(level),
                  LevelsVariablesEditor::k_MaxDistanceBetweenObjects);
    }
    // Halfway along the 199 levels the overshoot is about 199 / 4, or 49.75 times the tangent.
    // Expecting exactly the cap shows that the limit was reached, which the range checks above
    // leave open.
    EXPECT_EQ(levels.ObjectCountForLevel(100), LevelsVariablesEditor::k_MaxObjectsPerLevel);
    // Far outside the int range.
    levels.NumberOfObjectToSpawn =
        AnimationCurve({{1.0f, 8.0f, 0.0f, tangent}, {2.0e6f, 40.0f, -tangent, 0.0f}});
    // With two million levels between the keys, the middle rises by about 500,000 times the
    // tangent, and the result must still be the cap.
    EXPECT_EQ(levels.ObjectCountForLevel(1000000), LevelsVariablesEditor::k_MaxObjectsPerLevel);
}

// Each feature needs its own flag, m_DebugMode and a development build. All flags start on, so the
// first four results can only be false because of the build.
TEST(ConfigTest, DebugFeaturesNeedADevelopmentBuildAndDebugMode)
{
    DebugVariablesEditor debug;
    debug.m_DebugMode = true;
    debug.m_ShowGameLoopButtons = true;
    debug.m_ShowFPSCounter = true;
    debug.m_EmulateLowFPS = true;
    engine::Application::SetDevelopmentBuild(false);
    EXPECT_FALSE(debug.DebugMode());
    EXPECT_FALSE(debug.ShowGameLoopButtons());
    EXPECT_FALSE(debug.ShowFPSCounter());
    EXPECT_FALSE(debug.EmulateLowFPS());
    // The build kind is process-wide; leaving it on development matches what FrameworkScene
    // restores at its end.
    engine::Application::SetDevelopmentBuild(true);
    EXPECT_TRUE(debug.ShowGameLoopButtons());
    // The feature flags stay set, so false now shows that m_DebugMode overrules them.
    debug.m_DebugMode = false;
    EXPECT_FALSE(debug.ShowGameLoopButtons());
    EXPECT_FALSE(debug.ShowFPSCounter());
}
}  // namespace
