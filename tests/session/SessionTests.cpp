// The whole game started the way the program starts it: headless, on a fresh data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "framework/GameManager.h"
#include "gameplay/ObjectSpawner.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/SimulatedMediationNetwork.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"
#include "scene/game/AdsLook.h"
#include "scene/session/GameSession.h"

namespace
{
// Only builds a path: tests that need files in the folder create it themselves, and others rely on
// it being absent until the start makes it.
std::filesystem::path FreshDir(const std::string& i_Name)
{
    return testsupport::FreshPath("session-" + i_Name);
}
}  // namespace

TEST(SessionTest, HeadlessStartLaysOutTheFirstLevelAndWaitsIdle)
{
    // Declared before the session, so it is destroyed after it. The session is started on this
    // engine and must not outlive it.
    engine::Engine engine;
    scene::GameSessionOptions options;
    options.dataDir = FreshDir("start");
    options.headless = true;
    options.skipLoader = true;
    options.seed = 1;
    std::string error;
    std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
    ASSERT_NE(session, nullptr) << error;
    // 120 steps of 1/60 s are two seconds of game time, stepped by hand, so the test never waits
    // on the real clock.
    for (int i = 0; i < 120; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    // An assertion rather than an expectation, because the state and spawner checks below mean
    // nothing without a level.
    ASSERT_TRUE(session->IsLevelBuilt());
    EXPECT_EQ(TorvinSDKSlim::GameManager::Instance().GameState, TorvinSDKSlim::eGameState::Idle);
    EXPECT_GE(TorvinSDKSlim::ObjectSpawner::Instance().ObjectHandlers().size(), 1u);
}

TEST(SessionTest, ABrokenConfigurationStopsTheStartAndTouchesNothing)
{
    // The start must refuse text where the key does not accept it, and the message must name both
    // the file and the dotted path of the key, so that whoever edits the configuration can find
    // the entry.
    const std::filesystem::path config = FreshDir("config");
    std::filesystem::create_directories(config);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Start reads it.
    std::ofstream(config / "GameConfig.json") << R"({"Levels": {"ObjectStartDistance": "far"}})";
    const std::filesystem::path data = FreshDir("untouched");
    engine::Engine engine;
    scene::GameSessionOptions options;
    options.dataDir = data;
    options.configDir = config;
    options.headless = true;
    std::string error;
    EXPECT_EQ(scene::GameSession::Start(engine, options, error), nullptr);
    EXPECT_NE(error.find("GameConfig.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Levels.ObjectStartDistance"), std::string::npos) << error;
    // FreshDir did not create this folder, so finding it here would mean the start wrote something
    // before it had checked its configuration.
    EXPECT_FALSE(std::filesystem::exists(data));
}

// A run without a data folder has one made for it, only once every input was accepted.
TEST(SessionTest, TheDataFolderOfARunIsMadeOnlyWhenTheStartGoesAhead)
{
    const std::filesystem::path broken = FreshDir("maker-config");
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "GameConfig.json") << R"({"Levels": {"ObjectStartDistance": "far"}})";
    // The made column counts calls to the maker, not folders. The third case therefore expects 1
    // although no folder results, while a refused configuration must stop the start before the
    // maker is asked at all.
    const struct
    {
        const char* name;
        bool brokenConfig;
        bool makerFails;
        bool starts;
        int made;
    } k_Cases[] = {
        {"accepted", false, false, true, 1},
        {"configuration refused", true, false, false, 0},
        {"no folder can be made", false, true, false, 1},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = FreshDir(std::string("made-") + c.name);
        int made = 0;
        engine::Engine engine;
        scene::GameSessionOptions options;
        options.headless = true;
        options.skipLoader = true;
        if (c.brokenConfig)
        {
            options.configDir = broken;
        }
        // dataDir stays empty in this test, so the start has to ask this callback. It signals
        // failure with an empty path and puts the reason in o_Error.
        options.makeDataDir = [&](std::string& o_Error)
        {
            ++made;
            if (c.makerFails)
            {
                o_Error = "no room for a folder";
                return std::filesystem::path();
            }
            std::filesystem::create_directories(folder);
            return folder;
        };
        std::string error;
        std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
        EXPECT_EQ(session != nullptr, c.starts) << error;
        EXPECT_EQ(made, c.made);
        if (c.makerFails)
        {
            // The maker's own words must reach the caller unchanged.
            EXPECT_EQ(error, "no room for a folder");
        }
        if (c.starts)
        {
            EXPECT_EQ(engine::Application::DataDir(), folder);
        }
        // The folder exists only where the maker ran and succeeded: the accepted case has made 1
        // and no failure, the refused one has made 0, and the last has made 1 but makerFails set.
        EXPECT_EQ(std::filesystem::exists(folder), c.made == 1 && !c.makerFails);
    }
}

TEST(SessionTest, AHeadlessRunNeverRasterisesTheAtlases)
{
    // In a process of its own, so that no earlier test has drawn them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, and only its exit code comes back: 0 if both flags hold,
    // otherwise 1. HasPixels has to be read before Image and Atlas are called, since asking for
    // the pixels makes them. std::exit does not run the destructors of locals, so the renderer,
    // which points at the session's Ui, is removed by hand first and the session is reset after
    // it.
    EXPECT_EXIT(
        {
            engine::Engine engine;
            scene::GameSessionOptions options;
            options.dataDir = FreshDir("no-atlas");
            options.headless = true;
            options.skipLoader = true;
            options.seed = 2;
            std::string error;
            std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
            engine::NullRenderer renderer;
            renderer.SetUiSource(&session->Ui());
            engine.AddService(renderer);
            for (int i = 0; i < 300; ++i)
            {
                // Five seconds of frames with a renderer attached, so that drawing code which
                // touched an atlas would have had its chance.
                engine.Frame(1.0f / 60.0f);
            }
            const bool untouched =
                !engine::SpriteAtlas::Default().HasPixels() && !engine::Font::Default().HasPixels();
            // Asked for, the pixels are there.
            const bool made = engine::SpriteAtlas::Default().Image().rgba.size() == 1024u * 512u * 4u &&
                              engine::Font::Default().Atlas().rgba.size() == 1024u * 1024u * 4u;
            engine.RemoveService(renderer);
            session.reset();
            std::exit(untouched && made ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Headless, nobody is in front of the ads: they are watched to the end and closed, unless the run
// only looks at one, which then stays up as it would for a person.
TEST(SessionTest, AHeadlessRunKeepsAnAdItLooksAtOnScreen)
{
    const struct
    {
        const char* ad;
        bool keepOpen;
        bool upAfterTenSeconds;
    } k_Cases[] = {
        {"Interstitial", false, false},
        {"Interstitial", true, true},
        {"RewardedVideo", false, false},
        {"RewardedVideo", true, true},
    };
    for (const auto& c : k_Cases)
    {
        SCOPED_TRACE(std::string(c.ad) + (c.keepOpen ? " kept open" : " watched"));
        engine::Engine engine;
        scene::GameSessionOptions options;
        // Each case gets a folder of its own, so nothing stored by one run can change the next.
        options.dataDir = FreshDir(std::string("ad-look-") + c.ad + (c.keepOpen ? "-kept" : "-watched"));
        options.headless = true;
        options.skipLoader = true;
        options.seed = 3;
        options.keepAdsOpen = c.keepOpen;
        std::string error;
        std::unique_ptr<scene::GameSession> session = scene::GameSession::Start(engine, options, error);
        ASSERT_NE(session, nullptr) << error;
        const engine::sdk::SimulatedMediationNetwork& network = session->AdNetwork();
        // As the program asks for it: every frame until the ad is on its way.
        bool asked = false;
        // Gives the ad at most 600 frames, ten seconds of game time, and stops at the first frame
        // that shows it.
        for (int frame = 0; frame < 600 && !network.Fullscreen().visible; ++frame)
        {
            // Once OpenAdsLook has returned true, the short circuit keeps it from being called
            // again.
            asked = asked || scene::OpenAdsLook(c.ad);
            engine.Frame(1.0f / 60.0f);
        }
        // Without this check the watched cases would pass on an ad that never appeared, because
        // they expect it to be gone at the end.
        ASSERT_TRUE(network.Fullscreen().visible) << "the ad never showed";
        // Another ten seconds: long enough for a watched ad to finish and close, while a kept one
        // must still be up.
        for (int i = 0; i < 600; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(network.Fullscreen().visible, c.upAfterTenSeconds);
    }
}
