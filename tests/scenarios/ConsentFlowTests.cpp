// The consent screen as the ads start-up opens it in the real game: when the configuration asks
// for consent and the network reports that the consent dialog applies, the mediation start opens
// "Screen_GDPR" over the start screen; the network is told of consent only once the player has
// accepted, and the ads run all along. A later launch on the same data asks no more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameLaunch.h"
#include "framework/AdsManager.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/ui/RectTransform.h"
#include "scene/session/GameSession.h"
#include "ui/settings/Screen_GDPR.h"

namespace
{
using TorvinSDKSlim::Screen_GDPR;

using scenariotest::k_Dt;

struct ConsentLaunch
{
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;

    explicit ConsentLaunch(const std::filesystem::path& i_Dir)
    {
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = i_Dir / "data";
        options.configDir = i_Dir / "config";
        options.adScenarioPath = i_Dir / "ads.json";
        options.headless = true;
        options.skipLoader = true;
        options.seed = 7;
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
    }

    Screen_GDPR* Consent()
    {
        auto* menus = TorvinSDKSlim::MenuManagerBase::Find();
        return menus != nullptr ? menus->GetMenuScreen<Screen_GDPR>() : nullptr;
    }
    bool RunUntil(const auto& i_Condition, float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds && !i_Condition(); t += k_Dt)
        {
            engine.Frame(k_Dt);
        }
        return i_Condition();
    }
};

std::filesystem::path ConsentDir()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("twerk-consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config");
    std::ofstream(dir / "config" / "GameConfig.json") << R"({"Menus": {"GDPR": {"IsGDPRRequired": true}}})";
    std::ofstream(dir / "ads.json") << R"({"seed": 5, "consentDialogState": 1})";
    return dir;
}
}  // namespace

TEST(ConsentFlowTest, TheMediationStartOpensTheConsentScreenAndAcceptingItDeclaresConsent)
{
    const std::filesystem::path dir = ConsentDir();
    {
        ConsentLaunch launch(dir);
        ASSERT_NE(launch.session, nullptr);
        ASSERT_TRUE(launch.RunUntil(
            [&] { return launch.Consent() != nullptr && launch.Consent()->IsShown(); }, 10.0f))
            << "the consent screen did not open";
        engine::sdk::SimulatedMediationNetwork& network = launch.session->AdNetwork();
        EXPECT_FALSE(network.HasUserConsent()) << "consent declared before the player gave it";
        // Nothing waits for the answer: the mediation is up and a video loads behind the screen.
        ASSERT_TRUE(launch.RunUntil(
            [] { return TorvinSDKSlim::AdsManagerBase::Instance().IsRewardVideoLoaded(); }, 5.0f));

        // The player taps Accept once the screen has faded in.
        launch.RunUntil([] { return false; }, 0.5f);
        const engine::Button* accept = launch.Consent()->m_AcceptButton.Get();
        ASSERT_NE(accept, nullptr);
        const engine::Vector2 point = accept->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::Input::Instance().QueueDown(point);
        engine::Input::Instance().QueueUp(point);
        launch.RunUntil([] { return false; }, 0.2f);

        EXPECT_FALSE(launch.Consent()->IsShown());
        EXPECT_TRUE(TorvinSDKSlim::StorageManager::Instance().IsGDPRConsentGiven());
        EXPECT_TRUE(network.HasUserConsent());
        EXPECT_TRUE(TorvinSDKSlim::AdsManagerBase::Instance().IsInit());
    }
    {
        // The next launch finds the answer stored: no screen, consent declared at the start.
        ConsentLaunch again(dir);
        ASSERT_NE(again.session, nullptr);
        ASSERT_TRUE(again.RunUntil([] { return TorvinSDKSlim::AdsManagerBase::Instance().IsInit(); }, 10.0f));
        again.RunUntil([] { return false; }, 0.5f);
        EXPECT_FALSE(again.Consent()->IsShown());
        EXPECT_TRUE(again.session->AdNetwork().HasUserConsent());
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
