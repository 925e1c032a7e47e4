// The game installed without its video codec: the promotion window, which would show at the
// second launch, stays closed for the run, and the log says why in one line; the game plays on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../video/VideoTestClips.h"
#include "ads/promo/CrossPromoVid.h"
#include "framework/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/video/VideoCodecLoader.h"
#include "scene/session/GameSession.h"

namespace
{
std::unique_ptr<scene::GameSession> Start(engine::Engine& io_Engine, const std::filesystem::path& i_Data)
{
    engine::Input::Instance().Reset();
    engine::Input::Instance().SetScreen(1080, 1920, 0.0f);
    scene::GameSessionOptions options;
    options.dataDir = i_Data;
    options.headless = true;
    options.skipLoader = true;
    options.seed = 5;
    std::string error;
    auto session = scene::GameSession::Start(io_Engine, options, error);
    EXPECT_NE(session, nullptr) << error;
    return session;
}

TEST(PromoWithoutCodecTest, TheWindowStaysClosedAtTheSecondLaunchAndTheLogSaysWhy)
{
    videotest::TempDir data;
    {
        engine::Engine first;
        auto session = Start(first, data.path);
        first.Frame(1.0f / 60.0f);
    }
    // As with --log warning: the game switches its log off outside debug mode.
    std::vector<std::string> lines;
    engine::Log::Pin(engine::eLogLevel::Warning);
    engine::Log::SetSink([&](engine::eLogLevel, const std::string& i_Line) { lines.push_back(i_Line); });
    engine::Engine second;
    auto session = Start(second, data.path);
    TorvinSDKSlim::CrossPromoVid* window = engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>(true);
    ASSERT_NE(window, nullptr);
    // The first showing asks the player for the clip; its worker finds no codec.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine::video::CodecState() == engine::video::eCodecState::NotLoaded &&
           std::chrono::steady_clock::now() < deadline)
    {
        second.Frame(1.0f / 60.0f);
        std::this_thread::yield();
    }
    for (int i = 0; i < 10; ++i)
    {
        second.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(engine::video::CodecState(), engine::video::eCodecState::Missing);
    EXPECT_FALSE(window->Object().ActiveInHierarchy());

    // Nor at the next level load.
    TorvinSDKSlim::GameManager::Instance().StartGame();
    TorvinSDKSlim::GameManager::Instance().ResetGame();
    second.Frame(1.0f / 60.0f);
    EXPECT_FALSE(window->Object().ActiveInHierarchy());
    engine::Log::SetSink({});
    engine::Log::Unpin();

    int told = 0;
    for (const std::string& line : lines)
    {
        if (line.find("the promotion window stays closed: no video codec: the module " +
                      std::string(engine::video::CodecModuleFileName()) + " is not installed") !=
            std::string::npos)
        {
            ++told;
        }
    }
    EXPECT_EQ(told, 1);
}
}  // namespace
