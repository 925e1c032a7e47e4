// The promotion window in the real game scene with the embedded clip: hidden on the first launch,
// playing the game's own clip at the next launch's first level load, hidden when the level starts
// and back at the next load.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../video/VideoTestClips.h"
#include "ads/promo/CrossPromoVid.h"
#include "framework/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "scene/promo/PromoClip.h"
#include "scene/session/GameSession.h"

namespace
{
TEST(PromoClipTest, TheEmbeddedClipIsAFewSecondsOfPortraitVideo)
{
    const engine::VideoClip& clip = scene::promo::PromoClip();
    ASSERT_TRUE(clip) << "the embedded text decodes";
    engine::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(*clip.bytes, error)) << error;
    EXPECT_EQ(decoder.Info().width, 270);
    EXPECT_EQ(decoder.Info().height, 480);
    EXPECT_GE(decoder.Info().duration, 2.0);
    EXPECT_LE(decoder.Info().duration, 10.0);
}

struct Launch
{
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
    explicit Launch(const std::filesystem::path& i_Data)
    {
        engine::Input::Instance().Reset();
        scene::GameSessionOptions options;
        options.dataDir = i_Data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = 5;
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
    }
    TorvinSDKSlim::CrossPromoVid* Window() { return engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>(true); }
    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
    }
};

TEST(PromoSceneTest, TheSecondLaunchShowsTheWindowPlayingTheGamesOwnClipUntilTheLevelStarts)
{
    videotest::TempDir data;
    {
        Launch first(data.path);
        first.Frames(3);
        ASSERT_NE(first.Window(), nullptr);
        EXPECT_FALSE(first.Window()->Object().ActiveInHierarchy()) << "hidden on the first launch";
    }
    Launch second(data.path);
    second.Frames(3);
    TorvinSDKSlim::CrossPromoVid* window = second.Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Object().ActiveInHierarchy());
    engine::VideoPlayer& player = *window->m_VideoPlayer.Get();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!player.IsPlaying() && std::chrono::steady_clock::now() < deadline)
    {
        second.Frames(1);
        std::this_thread::yield();
    }
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Clip(), scene::promo::PromoClip());
    EXPECT_EQ(window->CurrentAd()->AndroidAppID, "com.studio.twerksmash");

    TorvinSDKSlim::GameManager::Instance().StartGame();
    EXPECT_FALSE(window->Object().ActiveInHierarchy());
    EXPECT_EQ(player.State(), engine::VideoPlayer::eState::Idle) << "a hidden window decodes nothing";
    TorvinSDKSlim::GameManager::Instance().ResetGame();
    EXPECT_TRUE(window->Object().ActiveInHierarchy());
}
}  // namespace
