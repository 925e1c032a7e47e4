// The revive offer on the game's own ads manager, its adapter and the simulated network: a video
// the player closes before its end (or the dummy ad's FAIL button) grants nothing, and the revive
// button then follows what the network really has ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameLaunch.h"
#include "TempFolder.h"
#include "ads/AdsScreensDummy.h"
#include "framework/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdTestCreatives.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"
#include "ui/LevelScreens.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace
{
using TorvinSDKSlim::AdsManagerBase;
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;
using TorvinSDKSlim::Screen_LevelFailedwithRevive;

using scenariotest::k_Dt;

// The game on the ad scenario given, lost up to its revive offer by a player who never presses.
class ReviveScene
{
  protected:
    void Start(const std::string& i_Name, const std::string& i_AdScenario)
    {
        const std::filesystem::path dir = testsupport::FreshPath("revive-video-" + i_Name);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "ads.json") << i_AdScenario;
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = dir / "data";
        options.adScenarioPath = dir / "ads.json";
        options.headless = true;
        options.skipLoader = true;
        options.seed = 7;
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        ASSERT_NE(session, nullptr) << error;
    }
    void Stop()
    {
        if (auto* config = TorvinSDKSlim::GameConfig::Instance())
        {
            config->AdsMediation.SetForceUseDummyAdsOnDevice(false);
        }
        session.reset();
        engine::Input::Instance().Reset();
    }

    // Waits for the first video to load, then loses the level; the revive screen is shown.
    Screen_LevelFailedwithRevive* LoseToTheReviveOffer()
    {
        AdsManagerBase& ads = AdsManagerBase::Instance();
        if (!RunUntil([&] { return ads.IsInit() && ads.IsRewardVideoLoaded(); }, 10.0f))
        {
            ADD_FAILURE() << "no video loaded";
            return nullptr;
        }
        scene::AutoplayOptions bot;
        bot.player = scene::ePlayerKind::NeverPress;
        scene::AutoplayBot player(engine, *session, bot);
        for (int i = 0; i < 60 * 60 && GameManager::Instance().GameState != eGameState::GamePreOver; ++i)
        {
            player.Step();
        }
        auto* revive =
            TorvinSDKSlim::MenuManagerBase::Instance().GetMenuScreen<Screen_LevelFailedwithRevive>();
        if (GameManager::Instance().GameState != eGameState::GamePreOver || revive == nullptr ||
            !revive->IsShown())
        {
            ADD_FAILURE() << "the level did not end on the revive offer";
            return nullptr;
        }
        return revive;
    }
    template <class F>
    bool RunUntil(F&& i_Condition, float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds && !i_Condition(); t += k_Dt)
        {
            engine.Frame(k_Dt);
        }
        return i_Condition();
    }
    void RunFor(float i_Seconds)
    {
        RunUntil([] { return false; }, i_Seconds);
    }
    void Tap(const engine::Component& i_Target)
    {
        const engine::Vector2 point = i_Target.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::Input::Instance().QueueDown(point);
        engine::Input::Instance().QueueUp(point);
        engine.Frame(k_Dt);
    }

    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
};

struct SkipCase
{
    const char* name;
    // Seconds the revive screen is up before the tap; the two-second availability check stands
    // at a different point of its cycle for each.
    float lookBeforeTap;
    bool dummyAds;  // the dummy ad's FAIL button instead of the network's SKIP
};

class ReviveAfterSkipTest : public ::testing::TestWithParam<SkipCase>, protected ReviveScene
{
  protected:
    // Nobody watches: every video is closed as soon as it shows, without its reward.
    void SetUp() override
    {
        Start(std::string("skip-") + GetParam().name, R"({"seed": 7, "viewer": "skip"})");
    }
    void TearDown() override { Stop(); }
};

TEST_P(ReviveAfterSkipTest, TheReviveButtonTurnsNormalOnceTheNextVideoIsReady)
{
    const SkipCase& c = GetParam();
    AdsManagerBase& ads = AdsManagerBase::Instance();
    if (c.dummyAds)
    {
        TorvinSDKSlim::GameConfig::Instance()->AdsMediation.SetForceUseDummyAdsOnDevice(true);
    }
    Screen_LevelFailedwithRevive* revive = LoseToTheReviveOffer();
    ASSERT_NE(revive, nullptr);
    TorvinSDKSlim::ExtendedButton_RV& button = *revive->m_ReviveButton;
    RunFor(c.lookBeforeTap);
    ASSERT_TRUE(button.Interactable()) << "a video is ready when the screen opens";

    Tap(button);
    ASSERT_TRUE(button.IsShowingVideo());
    if (c.dummyAds)
    {
        auto* dummy = engine::FindObjectOfType<TorvinSDKSlim::AdsScreensDummy>();
        ASSERT_NE(dummy, nullptr);
        ASSERT_TRUE(RunUntil([&] { return dummy->RewardVideoScreen->ActiveSelf(); }, 1.0f));
        Tap(*dummy->RewardVideoScreenFailButton);
    }
    ASSERT_TRUE(RunUntil([&] { return !button.IsShowingVideo(); }, 5.0f)) << "the video never closed";
    ASSERT_TRUE(revive->IsShown());
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::GamePreOver) << "a closed video revived nobody";
    EXPECT_EQ(GameManager::Instance().CurrContinueAmount, 0);

    // The next video loads behind the screen; one availability check later the button shows it.
    ASSERT_TRUE(RunUntil([&] { return ads.IsRewardVideoLoaded(); }, 5.0f));
    RunFor(AdsManagerBase::k_RVAvailbilityCounterCheckerTimer + 0.1f);
    ASSERT_TRUE(revive->IsShown()) << "the countdown ran out before the check";
    EXPECT_TRUE(button.Interactable()) << "a video is ready, the button is still grey";
}

INSTANTIATE_TEST_SUITE_P(Closes, ReviveAfterSkipTest,
                         ::testing::Values(SkipCase{"SkipEarly", 0.4f, false},
                                           SkipCase{"SkipLater", 0.9f, false},
                                           SkipCase{"SkipLate", 1.4f, false},
                                           SkipCase{"SkipLatest", 1.9f, false},
                                           SkipCase{"DummyFail", 0.4f, true}),
                         [](const auto& i_Info) { return std::string(i_Info.param.name); });

// The test video's own button, tapped through the pointer: "SKIP" until the video has run to its
// end. A skip grants nothing, whatever the order in which the network rewards; the same video
// watched to its end revives.
struct SkipButtonCase
{
    const char* name;
    const char* rewardTiming;
    float tapAfter;  // seconds after the video shows (it runs for 3 s); below 0: no tap
    bool revived;
};

class SkipButtonTest : public ::testing::TestWithParam<SkipButtonCase>, protected ReviveScene
{
  protected:
    // The viewer watches to the end and closes, unless the test taps first.
    void SetUp() override
    {
        Start(std::string("button-") + GetParam().name, std::string(R"({"seed": 7, "viewer": "watch", )") +
                                                            R"("rewardedDuration": 3.0, "rewardTiming": ")" +
                                                            GetParam().rewardTiming + R"("})");
    }
    void TearDown() override { Stop(); }
};

TEST_P(SkipButtonTest, ASkipBeforeTheEndGrantsNothing)
{
    const SkipButtonCase& c = GetParam();
    Screen_LevelFailedwithRevive* revive = LoseToTheReviveOffer();
    ASSERT_NE(revive, nullptr);
    RunFor(0.5f);
    Tap(*revive->m_ReviveButton);
    engine::sdk::SimulatedMediationNetwork& network = session->AdNetwork();
    ASSERT_TRUE(RunUntil([&] { return network.Fullscreen().visible; }, 1.0f));
    if (c.tapAfter >= 0.0f)
    {
        RunFor(c.tapAfter);
        engine::Button* button = network.Creatives().CloseButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Object().ActiveInHierarchy()) << "a video can be skipped at any time";
        EXPECT_EQ(button->GetComponentInChildren<engine::Text>()->GetText(), "SKIP");
        Tap(*button);
        EXPECT_FALSE(network.Fullscreen().visible) << "the tap closed the video";
    }
    ASSERT_TRUE(RunUntil([&] { return !revive->m_ReviveButton->IsShowingVideo(); }, 5.0f));
    RunFor(1.0f);

    EXPECT_EQ(network.Stats().rewards, c.revived ? 1 : 0);
    EXPECT_EQ(GameManager::Instance().CurrContinueAmount, c.revived ? 1 : 0);
    EXPECT_EQ(GameManager::Instance().GameState, c.revived ? eGameState::Playing : eGameState::GamePreOver);
    EXPECT_EQ(revive->IsShown(), !c.revived);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, SkipButtonTest,
    ::testing::Values(SkipButtonCase{"SkipAtOnce", "beforeClose", 0.1f, false},
                      SkipButtonCase{"SkipJustBeforeTheEnd", "beforeClose", 2.8f, false},
                      SkipButtonCase{"SkipWhenTheRewardFollowsTheClose", "afterClose", 2.8f, false},
                      SkipButtonCase{"WatchedToTheEnd", "beforeClose", -1.0f, true},
                      SkipButtonCase{"WatchedWhenTheRewardFollowsTheClose", "afterClose", -1.0f, true}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });
}  // namespace
