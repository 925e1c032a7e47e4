// The rate-us popup: when it shows (configured levels and moment, once per level, never after a
// refusal), its stars, and what each answer reports and opens.
#include <gtest/gtest.h>

#include "RateUsFixture.h"

using namespace TorvinSDKSlim;
using settingstest::SettingsScene;

namespace
{
// The fixture replaces the instance in its constructor, so call this only after the scene has been
// made.
GameSettings& Settings()
{
    return *GameSettings::Instance();
}

// Completes the level with the given stored number, as the game manager does: analytics reports
// it (stored level + 1) before the level advances.
void Complete(int i_StoredLevel)
{
    // Stored level 5 is reported as level 6, so the number has to be set before the completion is
    // reported.
    StorageManager::Instance().SetCurrentLevel(i_StoredLevel);
    AnalyticsManager::Instance().LevelCompleted();
}

TEST(RateUs, WithTheDefaultsItShowsOnCompletingLevelsSixFifteenAndTwentyFiveOnceEach)
{
    SettingsScene scene("defaults");
    RateUsPopUp& popup = scene.Popup();
    std::vector<int> shownAt;
    // Stored levels 1 to 30 are reported as 2 to 31, which covers the three configured levels and
    // many that are not listed.
    for (int stored = 1; stored <= 30; ++stored)
    {
        AnalyticsManager::Instance().LevelLoaded();  // the load moment is not the configured one
        EXPECT_FALSE(popup.IsOpen()) << stored;
        Complete(stored);
        if (popup.IsOpen())
        {
            shownAt.push_back(stored + 1);
            EXPECT_TRUE(popup.IsShownRateUs());
            // The same level is refused a second time even though the level and the moment both
            // match.
            EXPECT_FALSE(popup.TryShowRateUsOnSpecificLevel(stored + 1, ePopupMode::LevelComplete))
                << "asked twice in one level";
            // Later closes the popup but leaves it free to return at the next listed level, unlike
            // Yes and No.
            popup.ButtonLater->Press();
            EXPECT_FALSE(popup.IsOpen());
        }
    }
    EXPECT_EQ(shownAt, (std::vector<int>{6, 15, 25}));
    // Each level is stored between its own underscores, so 6, 15 and 25 join into doubled
    // underscores in the middle.
    EXPECT_EQ(scene.Store().GetString("RateUsLevelsBlackList"), "_6__15__25_");
    EXPECT_EQ(scene.Analytics().Answers, (std::vector<std::string>{"Later", "Later", "Later"}));
    EXPECT_FALSE(popup.TryShowRateUsOnSpecificLevel(7, ePopupMode::LevelComplete)) << "a level not listed";
    EXPECT_FALSE(popup.TryShowRateUsOnSpecificLevel(-6, ePopupMode::LevelComplete));
}

TEST(RateUs, TheLoadModeTheRemoteSwitchAndWholeNumberMatching)
{
    SettingsScene scene("modes");
    RateUsPopUp& popup = scene.Popup();
    Settings().RateUs.RateUsPopupMode = ePopupMode::LevelLoad;
    Settings().RateUs.RateUsLevels = {5, 15};
    // Reports level 15, which is listed, so only the mode can be what keeps the popup closed.
    Complete(14);
    EXPECT_FALSE(popup.IsOpen()) << "not on completion in load mode";
    // Set again so that the load also reports level 15, whatever the completion did to the stored
    // number.
    StorageManager::Instance().SetCurrentLevel(14);
    AnalyticsManager::Instance().LevelLoaded();
    ASSERT_TRUE(popup.IsOpen());
    popup.ButtonLater->Press();
    // The list now holds _15_. A search for a bare 5 would find it there and wrongly refuse level
    // 5, but _5_ does not occur in it.
    EXPECT_TRUE(popup.TryShowRateUsOnSpecificLevel(5, ePopupMode::LevelLoad)) << "_5_ is not part of _15_";
    popup.CloseRateUs();

    // Level 40 is listed and has not been shown yet, so neither the level list nor the stored one
    // can explain the refusal below.
    Settings().RateUs.RateUsLevels = {40};
    Settings().RateUs.SetIsRateUsEnabled(false);
    RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsRateUsEnabled.SetValue(false);
    EXPECT_FALSE(popup.TryShowRateUsOnSpecificLevel(40, ePopupMode::LevelLoad)) << "switched off remotely";
    Settings().RateUs = RateUsEditor{};
    RemoteSettingsManager::Instance().FirebaseRemoteConfig.IsRateUsEnabled.SetValue(true);
}

TEST(RateUs, StarsOffByDefaultKeepYesDisabledUntilATapAndThreeStarsDoNotOpenTheStore)
{
    SettingsScene scene("stars");
    RateUsPopUp& popup = scene.Popup();
    // The component is off while the default changes and the schema is applied again, so it comes
    // back with no stars lit.
    popup.SetEnabled(false);
    popup.StarsOnByDefault = false;
    popup.ApplySchema();
    popup.SetEnabled(true);
    ASSERT_TRUE(popup.TryShowRateUsOnSpecificLevel(6, ePopupMode::LevelComplete));
    EXPECT_EQ(popup.NumberOfStars(), 0);
    popup.ButtonYes->Press();
    EXPECT_TRUE(popup.IsOpen()) << "Yes cannot be pressed before a star";
    EXPECT_TRUE(scene.Analytics().Answers.empty());

    // Index 2 is the third star, and tapping it gives a rating of three.
    popup.StarsButtons[2]->Press();
    EXPECT_EQ(popup.NumberOfStars(), 3);
    EXPECT_FALSE(popup.IsFiveStars());
    const RateUsPopupSchema& schema = popup.Schemas[0];
    for (std::size_t i = 0; i < popup.Stars.size(); ++i)
    {
        // Images 0 to 2 must carry the lit sprite and the later ones must not.
        EXPECT_EQ(popup.Stars[i]->GetSprite() == schema.StarOn, i < 3) << i;
    }
    popup.ButtonYes->Press();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(scene.Analytics().Answers, (std::vector<std::string>{"Yes 3"}));
    EXPECT_TRUE(scene.Opener().Opened().empty());
    // Level 15 is listed and was not shown in this folder, so the refusal can only come from the
    // earlier Yes.
    EXPECT_FALSE(popup.TryShowRateUsOnSpecificLevel(15, ePopupMode::LevelComplete)) << "Yes switches it off";
}

TEST(RateUs, FiveStarsAndYesOpenTheStorePageAndNoStaysSaidAcrossLaunches)
{
    {
        // The inner scopes end each fixture before the next one starts, because they install
        // process-wide objects.
        SettingsScene scene("five");
        RateUsPopUp& popup = scene.Popup();
        ASSERT_TRUE(popup.TryShowRateUsOnSpecificLevel(6, ePopupMode::LevelComplete));
        popup.StarsButtons[4]->Press();
        EXPECT_TRUE(popup.IsFiveStars());
        popup.ButtonYes->Press();
        EXPECT_EQ(scene.Analytics().Answers, (std::vector<std::string>{"Yes 5"}));
        // An assertion, since the next check reads the first entry.
        ASSERT_EQ(scene.Opener().Opened().size(), 1u);
        // Only the part with the configured id is compared, so the rest of the address may vary.
        EXPECT_NE(
            scene.Opener().Opened()[0].find("details?id=" + GameSettings::Instance()->General.GooglePlayId),
            std::string::npos)
            << "the game's store page: " << scene.Opener().Opened()[0];
    }
    {
        // Another name and so another folder, which keeps the Yes given above from affecting this
        // run.
        SettingsScene scene("no");
        ASSERT_TRUE(scene.Popup().TryShowRateUsOnSpecificLevel(6, ePopupMode::LevelComplete));
        scene.Popup().ButtonNo->Press();
        EXPECT_EQ(scene.Analytics().Answers, (std::vector<std::string>{"No"}));
        EXPECT_FALSE(scene.Popup().IsOpen());
        // Written out now, so that the second launch does not depend on when the store saves by
        // itself.
        scene.Store().SaveNow();
    }
    // The same name without emptying the folder: the refusal has to be read back from the stored
    // preferences.
    SettingsScene again("no", false);
    EXPECT_FALSE(again.Popup().TryShowRateUsOnSpecificLevel(15, ePopupMode::LevelComplete))
        << "never again after No, in a later launch too";
    EXPECT_TRUE(again.Interaction().Popup() == &again.Popup()) << "the popup offers itself to the framework";
}

TEST(RateUs, WithoutACanvasItStillRecordsTheLevelAndSaysShown)
{
    SettingsScene scene("nocanvas");
    RateUsPopUp& popup = scene.Popup();
    // With no canvas there is nothing to display, yet the call must still return true and mark
    // level 6 as used.
    popup.CanvasRoot = nullptr;
    EXPECT_TRUE(popup.TryShowRateUsOnSpecificLevel(6, ePopupMode::LevelComplete));
    EXPECT_EQ(scene.Store().GetString("RateUsLevelsBlackList"), "_6_");
    // There is no expectation here: the two calls pass by getting through without a canvas.
    popup.ShowRateUs();
    popup.CloseRateUs();
}
}  // namespace
