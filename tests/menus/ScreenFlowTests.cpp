// The whole loop through the pointer on the real screens: win and collect, win and triple, lose
// and revive, lose and decline, restart, progress kept across launches, and coins conserved
// whatever the timing of taps, resets and videos.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "ads/promo/CrossPromoVid.h"
#include "framework/GameConfig.h"
#include "gameplay/PoolManager.h"
#include "hud/CoinGroup.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/session/ScreenLook.h"
#include "ui/buttons/ExtendedButton.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"
#include "ui/settings/RateUsPopUp.h"
#include "ui/settings/SettingsScreens.h"

namespace
{
using namespace menutest;
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::Screen_LevelCompleted;
using TorvinSDKSlim::Screen_LevelFailed;
using TorvinSDKSlim::Screen_LevelFailedwithRevive;
using TorvinSDKSlim::Screen_Welcome;

std::string TextOf(const engine::Component* i_Component)
{
    const engine::Text* text = i_Component != nullptr ? i_Component->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none>");
}

// This is the number the player sees. It is compared separately from the stored amount, because
// the two could drift apart.
std::string HudCoins(Game& i_Game)
{
    return i_Game.Hud().m_CoinUpdater->CoinText()->GetText();
}

// Waits out the coin flights and the pause after them; true when the game is back at the start.
bool SettleToNextLevel(Game& i_Game)
{
    // The bound turns a flow that never returns to Idle into a false result, not an endless loop.
    // Call it while the level is still ending: a game that is already Idle meets the condition at
    // once.
    return i_Game.RunUntil([&] { return i_Game.State() == eGameState::Idle; }, 60 * 6);
}

TEST(ScreenFlowTest, TheFirstFrameShowsHowToPlayTheLevelAndTheCoins)
{
    Game game(FreshDir("first-frame"));
    game.Frame();
    Screen_Welcome& welcome = game.Screen<Screen_Welcome>();
    EXPECT_TRUE(welcome.IsShown());
    EXPECT_EQ(TextOf(game.Hud().m_LevelText.Get()), "Level 1");
    EXPECT_EQ(HudCoins(game), "0");
    std::string words;
    std::vector<engine::Text*> texts;
    welcome.Object().GetComponentsInChildren<engine::Text>(texts);
    for (const engine::Text* text : texts)
    {
        // The separator keeps a phrase from matching across the end of one text and the start of
        // the next.
        words += text->GetText() + "|";
    }
    EXPECT_NE(words.find("Hold to twerk"), std::string::npos) << words;
    EXPECT_NE(words.find("dangerous ones pass"), std::string::npos) << words;
}

TEST(ScreenFlowTest, WinAndCollectCreditsNinetyCoinsAsTheyLandThenStartsTheNextLevel)
{
    Game game(FreshDir("collect"));
    ASSERT_TRUE(game.WinLevel());
    Screen_LevelCompleted& completed = game.Screen<Screen_LevelCompleted>();
    ASSERT_TRUE(completed.IsShown());
    EXPECT_EQ(TextOf(completed.m_CoinGroup->CoinText()), "90");
    // This tap comes too early on purpose: the button appears only after about two seconds, so no
    // grant may start. The wait of 2.05 s below ends just after that.
    game.Tap(*completed.m_NoThanks);
    EXPECT_EQ(game.Hud().ActiveGrants(), 0) << "no thanks cannot be tapped before it shows";
    game.Run(2.05f);
    ASSERT_TRUE(game.Tap(*completed.m_NoThanks));

    std::vector<int> totals;
    game.RunUntil(
        [&]
        {
            // The first call records the amount before any coin lands, which is where the leading
            // 0 comes from. After that only changes are recorded, so each entry stands for one
            // landing.
            if (totals.empty() || totals.back() != game.Storage().CoinsAmount())
            {
                totals.push_back(game.Storage().CoinsAmount());
            }
            return game.Storage().CoinsAmount() >= 90;
        },
        60 * 4);
    EXPECT_EQ(totals, (std::vector<int>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90}))
        << "ten coins of nine land one by one";
    EXPECT_EQ(HudCoins(game), "90");
    ASSERT_TRUE(SettleToNextLevel(game));
    // The amount is read again after the reset to the next level, so a late or repeated credit
    // would show up here.
    EXPECT_EQ(game.Storage().CoinsAmount(), 90);
    EXPECT_EQ(game.Storage().CurrentLevel(), 2);
    EXPECT_TRUE(game.Screen<Screen_Welcome>().IsShown());
    EXPECT_FALSE(completed.IsShown());
    EXPECT_EQ(TextOf(game.Hud().m_LevelText.Get()), "Level 2");
}

TEST(ScreenFlowTest, WinAndTripleLocksTheScreenDuringTheVideoAndCreditsTwoHundredSeventy)
{
    Game game(FreshDir("triple"));
    ASSERT_TRUE(game.WinLevel());
    Screen_LevelCompleted& completed = game.Screen<Screen_LevelCompleted>();
    EXPECT_FALSE(completed.m_ClaimRV->Interactable()) << "no video is ready";
    // Raising the availability event after the screen is already open checks that the claim button
    // follows it, since the button was disabled a moment ago.
    Ads().SetLoaded(true);
    game.Run(2.1f);
    ASSERT_TRUE(game.Tap(*completed.m_ClaimRV));
    ASSERT_TRUE(Ads().IsShowing());
    EXPECT_EQ(Ads().lastPlacement, "LevelCompleted_ClaimRV");
    EXPECT_FALSE(game.Tap(*completed.m_NoThanks) && game.Storage().CoinsAmount() > 0);
    EXPECT_FALSE(completed.m_NoThanks->Interactable()) << "both buttons are locked while the video plays";

    // The reward replaces the plain win and is not added to it: three times 90 is 270, where
    // paying both would give 360.
    Ads().Close(true);
    EXPECT_EQ(TextOf(completed.m_CoinGroup->CoinText()), "270") << "from the moment the reward arrives";
    ASSERT_TRUE(SettleToNextLevel(game));
    EXPECT_EQ(game.Storage().CoinsAmount(), 270);
    EXPECT_EQ(game.Storage().CurrentLevel(), 2);
}

TEST(ScreenFlowTest, AVideoClosedWithoutItsRewardUnlocksTheScreenForNoThanks)
{
    Game game(FreshDir("triple-failed"));
    ASSERT_TRUE(game.WinLevel());
    Screen_LevelCompleted& completed = game.Screen<Screen_LevelCompleted>();
    Ads().SetLoaded(true);
    game.Run(2.1f);
    ASSERT_TRUE(game.Tap(*completed.m_ClaimRV));
    // A close without the reward must give the buttons back without granting anything, so the
    // later no thanks pays the plain 90.
    Ads().Close(false);
    ASSERT_TRUE(game.Tap(*completed.m_NoThanks));
    ASSERT_TRUE(SettleToNextLevel(game));
    EXPECT_EQ(game.Storage().CoinsAmount(), 90);
}

TEST(ScreenFlowTest, LoseAndReviveContinuesTheLevelAndTheCountdownStandsStillDuringTheVideo)
{
    Game game(FreshDir("revive"));
    ASSERT_TRUE(game.LoseLevel());
    Screen_LevelFailedwithRevive& revive = game.Screen<Screen_LevelFailedwithRevive>();
    ASSERT_TRUE(revive.IsShown());
    Ads().SetLoaded(true);
    game.Run(1.0f);
    const float before = revive.m_RVCircle->FillAmount();
    EXPECT_LT(before, 1.0f) << "the countdown runs";
    ASSERT_TRUE(game.Tap(*revive.m_ReviveButton));
    EXPECT_EQ(Ads().lastPlacement, "LevelFailedRevive_ReviveRV");
    const float paused = revive.m_RVCircle->FillAmount();
    // Twelve seconds is longer than the whole ten-second countdown, so one that kept running would
    // have expired and left GamePreOver.
    game.Run(12.0f);
    EXPECT_FLOAT_EQ(revive.m_RVCircle->FillAmount(), paused) << "the countdown stood still";
    EXPECT_EQ(game.State(), eGameState::GamePreOver);

    Ads().Close(true);
    EXPECT_EQ(game.State(), eGameState::Playing);
    EXPECT_EQ(game.Manager().CurrContinueAmount, 1);
    EXPECT_FALSE(revive.IsShown());
    // Hiding the screen is not enough: a tween left alive would reach its end during the resumed
    // level and decline the revive there.
    EXPECT_FALSE(revive.m_CircleTween.IsActive()) << "the countdown is gone and cannot fail the level later";
}

TEST(ScreenFlowTest, AFailedReviveVideoLetsTheCountdownRunOnFromWhereItStood)
{
    Game game(FreshDir("revive-failed"));
    ASSERT_TRUE(game.LoseLevel());
    Screen_LevelFailedwithRevive& revive = game.Screen<Screen_LevelFailedwithRevive>();
    Ads().SetLoaded(true);
    game.Run(2.0f);
    ASSERT_TRUE(game.Tap(*revive.m_ReviveButton));
    // These three seconds pass while the video is open and must not count. If they did, about five
    // seconds would be left and the 7.5 s below would run past the end.
    game.Run(3.0f);
    Ads().Close(false);
    EXPECT_TRUE(revive.m_NoThanks->Interactable());
    // About eight of the ten seconds were left when the video started.
    game.Run(7.5f);
    EXPECT_EQ(game.State(), eGameState::GamePreOver);
    // About half a second is left at this point, so one more second takes the countdown past its
    // end.
    game.Run(1.0f);
    EXPECT_EQ(game.State(), eGameState::Idle) << "the countdown ran out and declined";
}

struct DeclineCase
{
    // The name only tells the data directories of the cases apart; the two flags choose the path
    // through the test.
    const char* name;
    bool byTimeout;
    bool showFailedScreen;
};

class DeclineTest : public ::testing::TestWithParam<DeclineCase>
{
};

TEST_P(DeclineTest, DecliningTheReviveRestartsTheSameLevelDirectlyOrThroughTheFailedScreen)
{
    const DeclineCase& c = GetParam();
    Game game(FreshDir(std::string("decline-") + c.name));
    // This has to be in place before the revive is declined, since it decides whether the decline
    // goes to the failed screen or straight back to the start.
    TorvinSDKSlim::GameConfig::Instance()->Menus.OpenLevelFailedScreenAfterReviveScreen = c.showFailedScreen;
    ASSERT_TRUE(game.LoseLevel());
    Screen_LevelFailedwithRevive& revive = game.Screen<Screen_LevelFailedwithRevive>();
    if (c.byTimeout)
    {
        // Just past the ten-second countdown, with no tap at all.
        game.Run(10.1f);
    }
    else
    {
        game.Tap(*revive.m_NoThanks);
        EXPECT_EQ(game.State(), eGameState::GamePreOver) << "no thanks cannot be tapped before it shows";
        game.Run(2.05f);
        ASSERT_TRUE(game.Tap(*revive.m_NoThanks));
    }
    EXPECT_FALSE(revive.IsShown());
    Screen_LevelFailed& failed = game.Screen<Screen_LevelFailed>();
    if (c.showFailedScreen)
    {
        ASSERT_TRUE(failed.IsShown());
        EXPECT_EQ(game.State(), eGameState::GameOver);
        // A screen that has just appeared holds its taps for a moment, so an immediate tap on
        // restart would be ignored.
        game.Run(1.0f);
        ASSERT_TRUE(game.Tap(*failed.m_TapToRestart));
    }
    // All four paths end here in the same state: the same level again, no coins, and the start
    // screen in front.
    EXPECT_FALSE(failed.IsShown());
    EXPECT_EQ(game.State(), eGameState::Idle);
    EXPECT_TRUE(game.Screen<Screen_Welcome>().IsShown());
    EXPECT_EQ(game.Storage().CurrentLevel(), 1);
    EXPECT_EQ(game.Storage().CoinsAmount(), 0);
    TorvinSDKSlim::GameConfig::Instance()->Menus.OpenLevelFailedScreenAfterReviveScreen = false;
}

INSTANTIATE_TEST_SUITE_P(Ways, DeclineTest,
                         ::testing::Values(DeclineCase{"tap", false, false},
                                           DeclineCase{"timeout", true, false},
                                           DeclineCase{"tap-failed-screen", false, true},
                                           DeclineCase{"timeout-failed-screen", true, true}),
                         [](const auto& i_Info)
                         {
                             // The test name is put together from the flags because GoogleTest
                             // accepts only letters, digits and underscores in it, while case
                             // names such as "tap-failed-screen" contain hyphens.
                             return std::string(i_Info.param.byTimeout ? "Timeout" : "Tap") +
                                    (i_Info.param.showFailedScreen ? "ThenFailedScreen" : "Direct");
                         });

// The second tap of a double tap lands on the screen that the first one brought up, at the same
// point: it must not act there.
struct DoubleTapCase
{
    const char* name;
    // This can be true while the double tap is on the revive screen: then the first tap opens the
    // failed screen and the second one lands there.
    bool failedScreenAfterRevive;
    bool onFailedScreen;  // the double tap is on "tap to restart", else on the revive's no thanks
    eGameState expected;  // the state the first tap leads to, where the second leaves the game
};

class DoubleTapTest : public ::testing::TestWithParam<DoubleTapCase>
{
};

TEST_P(DoubleTapTest, TheSecondTapDoesNotActOnTheScreenTheFirstOneOpened)
{
    const DoubleTapCase& c = GetParam();
    Game game(FreshDir(std::string("double-tap-") + c.name));
    TorvinSDKSlim::GameConfig::Instance()->Menus.OpenLevelFailedScreenAfterReviveScreen =
        c.failedScreenAfterRevive;
    ASSERT_TRUE(game.LoseLevel());
    Screen_LevelFailedwithRevive& revive = game.Screen<Screen_LevelFailedwithRevive>();
    // Waits until the revive's no thanks can be tapped, yet stays far from the ten seconds at
    // which the countdown would decline by itself.
    game.Run(2.05f);
    const engine::Component* target = revive.m_NoThanks.Get();
    // To double tap on the failed screen the test first has to get there, with a single decline
    // and a wait for that screen's own guard to pass.
    if (c.onFailedScreen)
    {
        ASSERT_TRUE(game.Tap(*revive.m_NoThanks));
        game.Run(1.0f);
        target = game.Screen<Screen_LevelFailed>().m_TapToRestart.Get();
    }
    // The point is taken before the first tap, because that tap closes the screen the target
    // belongs to.
    const engine::Vector2 point = MenuWorld::CentreOf(*target);
    ASSERT_TRUE(game.Tap(*target));
    game.Run(0.15f);
    // The second press goes straight to the input queue at the remembered point, not at a button,
    // as a finger would. It begins 0.15 s after the first tap and is lifted at 0.4 s, so a press
    // begun under the guard must not become a click when the guard ends in between.
    engine::Input::Instance().QueueDown(point);
    game.Run(0.25f);  // lifted only after the new screen's guard is over
    engine::Input::Instance().QueueUp(point);
    game.Frame();
    EXPECT_EQ(game.State(), c.expected);
    EXPECT_EQ(game.Storage().CurrentLevel(), 1);

    // A tap of its own, once the screen has been up for a moment, does act.
    game.Run(0.3f);
    // Without this last part the test would also pass if the new screen ignored taps forever.
    const engine::Component* next = nullptr;
    if (c.expected == eGameState::Idle)
    {
        ASSERT_TRUE(game.Screen<Screen_Welcome>().IsShown());
        next = game.Screen<Screen_Welcome>().m_TapToStart.Get();
    }
    else
    {
        ASSERT_TRUE(game.Screen<Screen_LevelFailed>().IsShown());
        next = game.Screen<Screen_LevelFailed>().m_TapToRestart.Get();
    }
    ASSERT_TRUE(game.Tap(*next));
    // From Idle the tap starts the level. From GameOver it restarts, which leads back to Idle.
    EXPECT_EQ(game.State(), c.expected == eGameState::Idle ? eGameState::Playing : eGameState::Idle);
    TorvinSDKSlim::GameConfig::Instance()->Menus.OpenLevelFailedScreenAfterReviveScreen = false;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DoubleTapTest,
    ::testing::Values(DoubleTapCase{"TapToRestart", true, true, eGameState::Idle},
                      DoubleTapCase{"ReviveNoThanksToTheStart", false, false, eGameState::Idle},
                      DoubleTapCase{"ReviveNoThanksToTheFailedScreen", true, false, eGameState::GameOver}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });

// The same for a screen that comes back to the front: a double tap on the settings' close button
// must not start the level on the start screen below it.
TEST(ScreenFlowTest, TheSecondTapOfADoubleTapThatClosesTheSettingsDoesNotStartTheLevel)
{
    Game game(FreshDir("settings-double-tap"));
    game.Run(0.5f);
    Screen_Welcome& welcome = game.Screen<Screen_Welcome>();
    ASSERT_TRUE(game.Tap(*welcome.m_SettingsButton->GetComponent<TorvinSDKSlim::ExtendedButton>()));
    auto& settings = game.Screen<TorvinSDKSlim::Screen_Settings>();
    ASSERT_TRUE(settings.IsShown());
    // The settings have only just opened, so their close button needs the same short wait before
    // it takes a tap.
    game.Run(0.5f);
    // Remembered while the settings are still shown, since the second tap has to land on the same
    // spot once they are gone.
    const engine::Vector2 point = MenuWorld::CentreOf(*settings.m_CloseButton);
    ASSERT_TRUE(game.Tap(*settings.m_CloseButton));
    ASSERT_FALSE(settings.IsShown());
    ASSERT_TRUE(welcome.IsShown());
    game.Run(0.15f);
    engine::Input::Instance().QueueDown(point);
    // This is a quick second tap: pressed 0.15 s and lifted 0.2 s after the close, so it arrives
    // while the uncovered start screen should still be holding its taps.
    game.Run(0.05f);
    engine::Input::Instance().QueueUp(point);
    game.Frame();
    EXPECT_EQ(game.State(), eGameState::Idle) << "the second tap started the level";

    // A tap of its own, once the start screen has been back for a moment, starts it.
    game.Run(0.3f);
    ASSERT_TRUE(game.Tap(*welcome.m_TapToStart));
    EXPECT_EQ(game.State(), eGameState::Playing);
}

// A screen opened by name to be looked at shows as it does in play: the screens of a level's end
// without the start screen or the cross-promotion window under them, the settings over them.
TEST(ScreenFlowTest, AScreenOpenedToBeLookedAtShowsWhatTheFlowShows)
{
    // RateUsPopup and the ads open elsewhere: not through the menus, and yet not unknown.
    const struct
    {
        const char* name;
        // Whether OpenScreenLook returns true. A false result alone does not mean a wrong name,
        // which is why unknown is a separate column.
        bool opens;
        // This covers the cross-promotion window as well: in every case the two stay or go
        // together.
        bool startScreenStays;
        // Lookup is case-sensitive, so "screen_settings" counts as unknown although
        // "Screen_Settings" opens.
        bool unknown;
    } k_Cases[] = {
        {"Screen_LevelCompleted", true, false, false}, {"Screen_LevelFailedwithRevive", true, false, false},
        {"Screen_LevelFailed", true, false, false},    {"Screen_Settings", true, true, false},
        {"RateUsPopup", false, true, false},           {"Interstitial", false, true, false},
        {"Screen_Nowhere", false, true, true},         {"screen_settings", false, true, true},
    };
    // A second launch on the same data: the cross-promotion window comes with the idle level.
    const std::filesystem::path data = FreshDir("look");
    {
        // The inner scope ends this first launch, so its game is gone before the next one uses the
        // same data.
        Game first(data);
        first.Frame();
    }
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own launch, so a screen opened by one case cannot affect the next.
        Game game(data);
        game.Run(0.5f);
        auto* promo = engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>();
        ASSERT_NE(promo, nullptr);
        ASSERT_TRUE(promo->Object().ActiveInHierarchy());
        auto& menus = TorvinSDKSlim::MenuManagerBase::Instance();
        const std::string unknown = scene::UnknownScreenLook(menus, c.name);
        // An empty message means the name is known. Otherwise it has to quote the name that was
        // asked for and list the ones that can be used.
        EXPECT_EQ(!unknown.empty(), c.unknown) << unknown;
        if (c.unknown)
        {
            EXPECT_NE(unknown.find(std::string("'") + c.name + "'"), std::string::npos) << unknown;
            EXPECT_NE(unknown.find("Screen_Settings, "), std::string::npos) << "the names there are";
            EXPECT_NE(unknown.find("RewardedVideo"), std::string::npos) << unknown;
        }
        EXPECT_EQ(scene::OpenScreenLook(menus, c.name), c.opens);
        game.Frame();
        if (c.opens)
        {
            auto* screen = dynamic_cast<TorvinSDKSlim::MenuScreenBase*>(menus.FindScreen(c.name));
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->IsShown());
            EXPECT_TRUE(menus.IsScreenOpened(c.name));
        }
        EXPECT_EQ(game.Screen<Screen_Welcome>().IsShown(), c.startScreenStays);
        EXPECT_EQ(promo->Object().ActiveInHierarchy(), c.startScreenStays);
        // Even the screens of a level's end are only displayed: opening them this way must not
        // move the game out of Idle.
        EXPECT_EQ(game.State(), eGameState::Idle);
    }
}

TEST(ScreenFlowTest, TheRateUsPopupComesWhenTheSixthLevelIsWonNotTheFifth)
{
    Game game(FreshDir("rate-us"));
    game.Frame();
    auto popupOpen = []
    {
        // The popup is looked up on each call, and a missing one counts as closed. The assertion
        // below rules that out beforehand, so a false result on level 5 really means it did not
        // open.
        const auto* popup = engine::FindObjectOfType<TorvinSDKSlim::RateUsPopUp>();
        return popup != nullptr && popup->IsOpen();
    };
    ASSERT_NE(engine::FindObjectOfType<TorvinSDKSlim::RateUsPopUp>(), nullptr);
    for (int level = 5; level <= 6; ++level)
    {
        game.Storage().SetCurrentLevel(level);
        // Setting the stored level is followed by a reset so that the game takes it up. The level
        // text checked below confirms this before the win.
        game.Manager().ResetGame();
        game.Run(0.5f);
        ASSERT_EQ(TextOf(game.Hud().m_LevelText.Get()), "Level " + std::to_string(level));
        ASSERT_TRUE(game.WinLevel()) << level;
        EXPECT_EQ(popupOpen(), level == 6) << "on winning level " << level;
    }
}

TEST(ScreenFlowTest, ANextLaunchOnTheSameDataShowsTheSameCoinsAndLevel)
{
    // Both launches share this directory, and the first game is destroyed at the end of the inner
    // scope before the second starts, so what the second shows can only come from stored data.
    const std::filesystem::path data = FreshDir("relaunch");
    {
        Game first(data);
        ASSERT_TRUE(first.WinLevel());
        first.Run(2.1f);
        ASSERT_TRUE(first.Tap(*first.Screen<Screen_LevelCompleted>().m_NoThanks));
        ASSERT_TRUE(SettleToNextLevel(first));
        ASSERT_EQ(first.Storage().CoinsAmount(), 90);
    }
    Game second(data);
    second.Frame();
    EXPECT_EQ(second.Storage().CoinsAmount(), 90);
    EXPECT_EQ(HudCoins(second), "90");
    EXPECT_EQ(TextOf(second.Hud().m_LevelText.Get()), "Level 2");
}

// Coins are conserved: the stored total after everything settles equals the coins granted.
struct ConservationCase
{
    const char* name;
    // Plays one awkward timing on a level that has just been won. It need not wait for the end,
    // because the test itself lets everything settle afterwards.
    void (*play)(Game&, Screen_LevelCompleted&);
    // 90 for a plain collect, 270 for a rewarded claim, and 0 where the reset came before any
    // grant.
    int expected;
};

// The second tap must not start a second grant, which would store 180.
void DoubleTapNoThanks(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    i_Game.Run(2.05f);
    i_Game.Tap(*i_Screen.m_NoThanks, 2);
}
void TapAgainDuringTheFlight(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    i_Game.Run(2.05f);
    // Taken up front so that the taps below keep hitting the same spot, whatever the button does
    // meanwhile.
    const engine::Vector2 point = MenuWorld::CentreOf(*i_Screen.m_NoThanks);
    i_Game.Tap(*i_Screen.m_NoThanks);
    // One complete tap in each of twenty frames, sent through the input queue and not aimed at the
    // button, while the coins are flying.
    for (int i = 0; i < 20; ++i)
    {
        engine::Input::Instance().QueueDown(point);
        engine::Input::Instance().QueueUp(point);
        i_Game.Frame();
    }
}
void ResetDuringTheFlight(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    i_Game.Run(2.05f);
    i_Game.Tap(*i_Screen.m_NoThanks);
    i_Game.Run(0.4f);
    // This makes sure the reset really hits a running flight; otherwise the case would prove
    // nothing. In a helper a failed ASSERT returns only from the helper, so the calling test still
    // runs its own checks.
    ASSERT_GT(i_Game.Hud().PendingCoins(), 0) << "coins are still in the air";
    // Coins already granted must survive the reset: those still in the air are owed to the player,
    // and the total has to reach 90.
    i_Game.Manager().SimulateResetGame();
}
// Nothing is tapped before the reset, so nothing was granted. The expected total is 0, although
// the level still counts as won.
void ResetWhileNoThanksFadesIn(Game& i_Game, Screen_LevelCompleted&)
{
    i_Game.Run(2.4f);
    i_Game.Manager().SimulateResetGame();
}
void DoubleTapClaim(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    Ads().SetLoaded(true);
    i_Game.Run(2.05f);
    i_Game.Tap(*i_Screen.m_ClaimRV, 2);
    // Two taps on the claim may request one video only, since a second request could pay its
    // reward again.
    EXPECT_EQ(Ads().shows, 1);
    Ads().Close(true);
    // After the reward no thanks must have no effect, or the total would be 360 and not 270.
    i_Game.Tap(*i_Screen.m_NoThanks);
}
void VideoClosesAfterTheScreenWentAway(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    Ads().SetLoaded(true);
    i_Game.Run(2.05f);
    i_Game.Tap(*i_Screen.m_ClaimRV);
    // The reset takes the screen away while the video is open, so the reward that arrives
    // afterwards has no grant left to trigger and the total stays 0.
    i_Game.Manager().SimulateResetGame();
    Ads().Close(true);
}
void TapClaimDuringTheFlight(Game& i_Game, Screen_LevelCompleted& i_Screen)
{
    i_Game.Run(2.05f);
    i_Game.Tap(*i_Screen.m_NoThanks);
    // The video becomes ready only after the plain coins were collected, so a claim button that is
    // enabled again at this moment could pay a second time.
    Ads().SetLoaded(true);
    i_Game.Tap(*i_Screen.m_ClaimRV);
    // If the tap was ignored, as it should be, no close callback is pending and this does nothing.
    // If a video did open, its reward would push the total above 90.
    Ads().Close(true);
}

class CoinConservationTest : public ::testing::TestWithParam<ConservationCase>
{
};

TEST_P(CoinConservationTest, TheStoredTotalEqualsTheCoinsGranted)
{
    const ConservationCase& c = GetParam();
    Game game(FreshDir(std::string("coins-") + c.name));
    ASSERT_TRUE(game.WinLevel());
    c.play(game, game.Screen<Screen_LevelCompleted>());
    // A fixed wait is used, not one that stops at Idle, so credits arriving after the next level
    // is ready are counted too.
    game.Run(4.0f);
    // With nothing left in flight the stored amount is final, which makes the comparison below
    // meaningful.
    EXPECT_EQ(game.Hud().PendingCoins(), 0);
    EXPECT_EQ(game.Storage().CoinsAmount(), c.expected);
    EXPECT_EQ(game.State(), eGameState::Idle);
    EXPECT_EQ(game.Storage().CurrentLevel(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, CoinConservationTest,
    ::testing::Values(ConservationCase{"DoubleTapOnNoThanks", DoubleTapNoThanks, 90},
                      ConservationCase{"TapsDuringTheCoinFlight", TapAgainDuringTheFlight, 90},
                      ConservationCase{"ResetDuringTheCoinFlight", ResetDuringTheFlight, 90},
                      ConservationCase{"ResetWhileNoThanksFadesIn", ResetWhileNoThanksFadesIn, 0},
                      ConservationCase{"DoubleTapOnClaim", DoubleTapClaim, 270},
                      ConservationCase{"VideoClosingAfterTheScreenWentAway",
                                       VideoClosesAfterTheScreenWentAway, 0},
                      ConservationCase{"ClaimTappedDuringTheFlight", TapClaimDuringTheFlight, 90}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });
}  // namespace

namespace
{
struct GrantCase
{
    int amount;
    // The share of every image but the last, rounded up when the amount does not divide evenly: 95
    // over ten images gives 10 each, and the last one carries 5.
    int perImage;
    // Small amounts use fewer images: 7 coins fly as seven images of 1.
    int images;
};

class CoinGrantTest : public ::testing::TestWithParam<GrantCase>
{
};

engine::RectTransform& Spawn(Game& i_Game)
{
    // The grants start from the completed screen's coin target, the same element in every grant
    // test, even though that screen has not been opened here.
    return *i_Game.Screen<Screen_LevelCompleted>().m_CoinGroup->CoinTarget();
}

TEST_P(CoinGrantTest, AGrantSplitsIntoImagesThatCreditTheirShareAsTheyLandAndTheLastCarriesTheRest)
{
    const GrantCase& c = GetParam();
    Game game(FreshDir("grant-" + std::to_string(c.amount)));
    game.Frame();
    int callbacks = 0;
    // A value no total can have, so a callback that never ran is not mistaken for one that saw 0
    // coins.
    int creditedAtCallback = -1;
    game.Hud().AnimateCoins(c.amount, Spawn(game),
                            [&]
                            {
                                ++callbacks;
                                creditedAtCallback = game.Storage().CoinsAmount();
                            });
    // The share is already set when AnimateCoins returns, before any image has landed.
    EXPECT_EQ(game.Hud().m_AmountCoinsReceivedPerAnim, c.perImage);
    std::vector<int> steps;
    game.RunUntil(
        [&]
        {
            // An empty list compares with 0, so the starting amount is not recorded and the number
            // of steps equals the number of landings. For 95 the steps are 10, 20 and so on up to
            // 90, then 95.
            if (game.Storage().CoinsAmount() != (steps.empty() ? 0 : steps.back()))
            {
                steps.push_back(game.Storage().CoinsAmount());
            }
            return callbacks > 0;
        },
        60 * 4);
    // The loop above stops at the first callback. This extra time lets a second callback or a
    // surplus credit show itself.
    game.Run(0.5f);
    ASSERT_EQ(static_cast<int>(steps.size()), c.images);
    EXPECT_EQ(steps.front(), c.perImage);
    EXPECT_EQ(steps.back(), c.amount);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(creditedAtCallback, c.amount) << "the callback runs after the last image";
    EXPECT_EQ(game.Storage().CoinsAmount(), c.amount);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinGrantTest,
                         ::testing::Values(GrantCase{90, 9, 10}, GrantCase{95, 10, 10}, GrantCase{7, 1, 7}),
                         [](const auto& i_Info) { return "Coins" + std::to_string(i_Info.param.amount); });

TEST(CoinGrantTest, WithNoDelayBetweenCoinsEveryImageLeavesAtOnce)
{
    Game game(FreshDir("grant-together"));
    game.Frame();
    // Changed after the game is built and before the grant starts, so the grant is the first thing
    // to see the new delay.
    TorvinSDKSlim::GameConfig::Instance()->HUD.CoinUIAnimData.DelayBetweenCoins = 0.0f;
    game.Hud().AnimateCoins(90, Spawn(game), {});
    game.Frame();
    game.Frame();
    const auto& active = TorvinSDKSlim::PoolManager::Instance().ActiveCount(TorvinSDKSlim::ePoolType::CoinUI);
    // All ten images of 9 coins are in use at the same time, where a delay would have released
    // them one after another.
    EXPECT_EQ(active, 10);
    TorvinSDKSlim::GameConfig::Instance()->HUD.CoinUIAnimData.DelayBetweenCoins = 0.05f;
}

TEST(CoinGrantTest, AGrantStartedWhileAnotherLandsKeepsBothCountsAndBothCallbacks)
{
    Game game(FreshDir("grant-overlap"));
    game.Frame();
    int first = 0;
    int second = 0;
    game.Hud().AnimateCoins(90, Spawn(game), [&] { ++first; });
    // Long enough for the first grant to be under way but not finished, so the second one overlaps
    // it. The count of two active grants below confirms that.
    game.Run(0.5f);
    game.Hud().AnimateCoins(45, Spawn(game), [&] { ++second; });
    EXPECT_EQ(game.Hud().ActiveGrants(), 2);
    game.Run(3.0f);
    // 90 and 45 both arrive in full. If the second grant replaced the first one's share or
    // remaining count, the sum would differ from 135.
    EXPECT_EQ(game.Storage().CoinsAmount(), 135);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(game.Hud().PendingCoins(), 0);
}

TEST(CoinGrantTest, AGrantOfNothingCreditsNothingAndStillAnswers)
{
    Game game(FreshDir("grant-zero"));
    game.Frame();
    int callbacks = 0;
    game.Hud().AnimateCoins(0, Spawn(game), [&] { ++callbacks; });
    // No frame has run since the call, so the callback comes from inside AnimateCoins itself. A
    // caller that waits for it to continue the flow is not left hanging when there is nothing to
    // fly.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(game.Storage().CoinsAmount(), 0);
    EXPECT_EQ(game.Hud().ActiveGrants(), 0);
}
}  // namespace
