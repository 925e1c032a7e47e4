// The promotion window in the real game scene with the embedded clip: hidden on the first launch,
// playing the game's own clip at the next launch's first level load, hidden when the level starts
// and back at the next load; with a clip address configured, the downloaded clip takes over.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "../video/VideoTestClips.h"
#include "DevServer.h"
#include "ads/promo/CrossPromoVid.h"
#include "ads/promo/VideoAdPlayer.h"
#include "framework/GameManager.h"
#include "platform/core/Base64.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/GameViewport.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "scene/promo/PromoClip.h"
#include "scene/session/GameSession.h"

namespace
{
TEST(PromoClipTest, TheEmbeddedClipIsAFewSecondsOfPortraitVideo)
{
    const engine::VideoClip& clip = scene::promo::PromoClip();
    // Fatal on failure, because the clip's bytes are dereferenced a few lines below.
    ASSERT_TRUE(clip) << "the embedded text decodes";
    engine::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(*clip.bytes, error)) << error;
    // 270 by 480 is 9:16, a quarter of the 1080 by 1920 screen the launches here use by default.
    EXPECT_EQ(decoder.Info().width, 270);
    EXPECT_EQ(decoder.Info().height, 480);
    EXPECT_GE(decoder.Info().duration, 2.0);
    EXPECT_LE(decoder.Info().duration, 10.0);
}

// One run of the game, from start to the end of the object's scope. Two of them in turn on the
// same data folder act as a first and a second launch, since the launch count is carried over in
// that folder.
struct Launch
{
    // Declared before the session, so the session is destroyed first, while the engine it was
    // started on still exists.
    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
    explicit Launch(const std::filesystem::path& i_Data, std::optional<std::filesystem::path> i_Config = {},
                    std::pair<int, int> i_Screen = {1080, 1920})
    {
        // The input object is shared by the whole process. It is cleared of what an earlier launch
        // left before the screen size is set.
        engine::Input::Instance().Reset();
        engine::Input::Instance().SetScreen(i_Screen.first, i_Screen.second, 0.0f);
        scene::GameSessionOptions options;
        options.dataDir = i_Data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = 5;
        options.configDir = std::move(i_Config);
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        // A non-fatal check, because the fatal kind returns from the function and cannot be used
        // in a constructor. After a failed start the session stays null.
        EXPECT_NE(session, nullptr) << error;
    }
    TorvinSDKSlim::CrossPromoVid* Window()
    {
        // The argument includes inactive objects; without it the hidden window of a first launch
        // would not be found.
        return engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>(true);
    }
    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(1.0f / 60.0f);
        }
    }
    // Frames until i_Done holds; the player and the download work on threads of their own.
    bool FramesUntil(const std::function<bool()>& i_Done)
    {
        // Measured in real time, not in frames, because the work waited for runs on other threads.
        // After 20 seconds the wait gives up, so a clip that never plays fails the test instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!i_Done() && std::chrono::steady_clock::now() < deadline)
        {
            Frames(1);
            std::this_thread::yield();
        }
        // Asked once more after the loop, so a condition that came true with the last frame still
        // counts.
        return i_Done();
    }
};

TEST(PromoSceneTest, TheSecondLaunchShowsTheWindowPlayingTheGamesOwnClipUntilTheLevelStarts)
{
    videotest::TempDir data;
    {
        // In a scope of its own, so this launch and its engine are gone before the next one opens
        // the same data folder.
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
    // Preparing the clip happens on another thread, so the number of frames before it plays is not
    // fixed.
    while (!player.IsPlaying() && std::chrono::steady_clock::now() < deadline)
    {
        second.Frames(1);
        std::this_thread::yield();
    }
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Clip(), scene::promo::PromoClip());
    EXPECT_EQ(player.Source(), engine::VideoPlayer::eSource::VideoClip);
    EXPECT_FALSE(engine::FindObjectOfType<TorvinSDKSlim::VideoAdPlayer>(true)->IsDownloading())
        << "no address is configured, so nothing is downloaded";
    EXPECT_EQ(window->CurrentAd()->AndroidAppID, "com.studio.twerksmash");

    // Starting the level hides the window, and the player must drop back to idle at once, with no
    // frame run in between.
    TorvinSDKSlim::GameManager::Instance().StartGame();
    EXPECT_FALSE(window->Object().ActiveInHierarchy());
    EXPECT_EQ(player.State(), engine::VideoPlayer::eState::Idle) << "a hidden window decodes nothing";
    TorvinSDKSlim::GameManager::Instance().ResetGame();
    EXPECT_TRUE(window->Object().ActiveInHierarchy());
}

TEST(PromoSceneTest, AConfiguredClipAddressIsDownloadedIntoTheDataFolderAndPlaysInTheWindowFromThenOn)
{
    const std::vector<uint8_t> clip = videotest::MakeClip(6, 10);
    videotest::TempDir served;
    const std::string text = engine::EncodeBase64(clip);
    // The server hands out base64 text, not the raw clip, so the encoded form is written to the
    // served file.
    videotest::WriteFile(served.path / "clip.b64", std::vector<uint8_t>(text.begin(), text.end()));
    devserver::DevServer server({served.path / "clip.b64", {}, 0});
    ASSERT_TRUE(server.Start());
    videotest::TempDir config;
    // Put together after the server has started, because the settings contain the address it
    // answers on.
    const std::string settings =
        R"({"CrossPromo": {"VideoAdUrlBase64": ")" + server.Url("/config") + R"("}})";
    videotest::WriteFile(config.path / "GameSettings.json",
                         std::vector<uint8_t>(settings.begin(), settings.end()));

    videotest::TempDir data;
    {
        Launch first(data.path, config.path);
        first.Frames(3);
    }
    // The address is configured for this launch too, so a count of zero shows that the download
    // waits for the window to show.
    EXPECT_EQ(server.ConfigRequests(), 0u) << "the window, hidden on the first launch, downloads nothing";
    Launch second(data.path, config.path);
    TorvinSDKSlim::CrossPromoVid* window = second.Window();
    ASSERT_NE(window, nullptr);
    engine::VideoPlayer& player = *window->m_VideoPlayer.Get();
    const std::filesystem::path file = data.path / TorvinSDKSlim::VideoAdPlayer::k_AdName;
    // Waits for the source to change before waiting for playback. The built-in clip may already be
    // playing, so IsPlaying alone would not prove that the downloaded one took over.
    ASSERT_TRUE(second.FramesUntil([&] { return player.Source() == engine::VideoPlayer::eSource::Url; }));
    ASSERT_TRUE(second.FramesUntil([&] { return player.IsPlaying(); }));
    EXPECT_EQ(server.ConfigRequests(), 1u);
    // The file holds the decoded bytes, equal to the clip before it was encoded for the server.
    EXPECT_EQ(videotest::ReadFile(file), clip);
    EXPECT_EQ(std::filesystem::path(player.Url().substr(7)), std::filesystem::absolute(file));
    EXPECT_EQ(player.Info().frameRate, 10.0) << "the downloaded clip, not the built-in one, plays";

    TorvinSDKSlim::GameManager::Instance().StartGame();
    EXPECT_EQ(player.State(), engine::VideoPlayer::eState::Idle);
    TorvinSDKSlim::GameManager::Instance().ResetGame();
    ASSERT_TRUE(window->Object().ActiveInHierarchy());
    // Hiding sent the player back to idle, so it needs frames to prepare the clip again.
    ASSERT_TRUE(second.FramesUntil([&] { return player.IsPlaying(); }));
    EXPECT_EQ(player.Source(), engine::VideoPlayer::eSource::Url)
        << "the next showing keeps the downloaded clip";
    EXPECT_EQ(server.ConfigRequests(), 1u) << "downloaded once per launch";
    server.Stop();
}

// The object must have a RectTransform, as the result of the lookup is used without a check.
engine::UiRect ScreenRectOf(const engine::SceneObject& i_Object)
{
    return i_Object.GetComponent<engine::RectTransform>()->ScreenRect();
}

// What a player reads or taps on the start screen: its children, and those of its full-screen tap
// surface.
std::vector<const engine::SceneObject*> WelcomePieces(const engine::SceneObject& i_Screen)
{
    std::vector<const engine::SceneObject*> pieces;
    for (const engine::Transform* child : i_Screen.GetTransform().Children())
    {
        const engine::SceneObject& object = child->Object();
        // Hidden pieces cannot be covered, and the window is allowed to lie over the background.
        if (!object.ActiveInHierarchy() || object.Name() == "Background")
        {
            continue;
        }
        // This surface fills the screen, so it would overlap the window wherever that stood. Its
        // direct children are collected in its place, active or not.
        if (object.Name() == "Tap To Start")
        {
            for (const engine::Transform* inner : child->Children())
            {
                pieces.push_back(&inner->Object());
            }
            continue;
        }
        pieces.push_back(&object);
    }
    return pieces;
}

TEST(PromoSceneTest, TheWindowLeavesTheStartScreensTitleInstructionsAndPromptClearOnEveryDevice)
{
    // Three shapes of screen: 9:16, the narrower 9:20 and the much wider 3:4.
    const struct
    {
        const char* name;
        int width, height;
    } devices[] = {{"phone", 540, 960}, {"tall phone", 1080, 2400}, {"tablet", 1536, 2048}};
    // The game's picture inside the window, bars and all, as the program fits it.
    engine::GameViewport::SetAspectRange(scene::k_NarrowestAspect, scene::k_WidestAspect);
    for (const auto& device : devices)
    {
        SCOPED_TRACE(device.name);
        // The launches get the size of the fitted picture, not of the device, because bars may
        // take up part of the screen.
        const engine::ScreenRect picture = engine::GameViewport::Fit(device.width, device.height);
        // A fresh folder for each device, so that the first launch below really is a first one and
        // the second shows the window.
        videotest::TempDir data;
        {
            Launch first(data.path, {}, {picture.width, picture.height});
            first.Frames(2);
        }
        Launch second(data.path, {}, {picture.width, picture.height});
        second.Frames(30);  // past the slide-in
        TorvinSDKSlim::CrossPromoVid* window = second.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->Object().ActiveInHierarchy());
        const engine::UiRect panel = window->m_Parent.Get()->ScreenRect();
        engine::SceneObject* welcome = nullptr;
        // The callback returns false once the screen is found, which ends the walk. Inactive
        // objects are included, and the check below then insists that the screen is active.
        second.engine.ForEachObject(
            [&](engine::SceneObject& i_Object)
            {
                if (i_Object.Name() == "Screen_Welcome")
                {
                    welcome = &i_Object;
                }
                return welcome == nullptr;
            },
            true);
        ASSERT_NE(welcome, nullptr);
        ASSERT_TRUE(welcome->ActiveInHierarchy());
        const std::vector<const engine::SceneObject*> pieces = WelcomePieces(*welcome);
        // Title, instructions and prompt make at least three. Without this check an empty list
        // would let the loop below pass without comparing anything.
        ASSERT_GE(pieces.size(), 3u);
        for (const engine::SceneObject* piece : pieces)
        {
            const engine::UiRect rect = ScreenRectOf(*piece);
            // Two rectangles overlap when their ranges cross on both axes. One unit is taken off
            // so that touching edges do not count: with the panel ending at x 500, a piece
            // starting at 499.5 is still clear, since 499.5 is not below 499.
            const bool overlap = rect.min.x < panel.max.x - 1.0f && panel.min.x < rect.max.x - 1.0f &&
                                 rect.min.y < panel.max.y - 1.0f && panel.min.y < rect.max.y - 1.0f;
            EXPECT_FALSE(overlap) << "the window covers " << piece->Name() << ": window " << panel.min.x
                                  << "," << panel.min.y << " - " << panel.max.x << "," << panel.max.y
                                  << "; piece " << rect.min.x << "," << rect.min.y << " - " << rect.max.x
                                  << "," << rect.max.y;
        }
    }
    engine::GameViewport::ResetAspectRange();
}
}  // namespace
