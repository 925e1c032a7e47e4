#pragma once
// The whole game on a data folder, with the stand-in ads manager of MenuFixture.h in place of the
// game's own, played through the pointer: the bot plays a level to its end, the test taps the
// screens' buttons at their rectangles on screen.
#include <filesystem>
#include <memory>
#include <string>

#include "MenuFixture.h"
#include "TempFolder.h"
#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "hud/HUDManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "scene/bot/Autoplay.h"
#include "scene/bot/ScreenAnswers.h"
#include "scene/session/GameSession.h"
#include "ui/LevelScreens.h"

namespace menutest
{
inline std::filesystem::path FreshDir(const std::string& i_Name)
{
    return testsupport::FreshPath("screens-" + i_Name);
}

class Game
{
  public:
    static constexpr float k_Frame = 1.0f / 60.0f;
    static constexpr int k_MaxFrames = 60 * 40;

    explicit Game(const std::filesystem::path& i_Data, int i_Width = 1080, int i_Height = 1920)
    {
        engine::Input::Instance().Reset();
        engine::Input::Instance().SetScreen(i_Width, i_Height, 0.0f);
        scene::GameSessionOptions options;
        options.dataDir = i_Data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = 7;
        options.addAdsManager = [](engine::SceneObject& i_Object) -> TorvinSDKSlim::AdsManagerBase&
        { return i_Object.AddComponent<TestAds>(); };
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
    }
    ~Game()
    {
        session.reset();
        engine::Input::Instance().Reset();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    TorvinSDKSlim::GameManager& Manager() { return TorvinSDKSlim::GameManager::Instance(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }
    TorvinSDKSlim::HUDManager& Hud() { return TorvinSDKSlim::HUDManager::Instance(); }
    template <class T>
    T& Screen()
    {
        return *TorvinSDKSlim::MenuManagerBase::Instance().GetMenuScreen<T>();
    }
    TorvinSDKSlim::eGameState State() { return Manager().GameState; }

    void Frame() { engine.Frame(k_Frame); }
    void Run(float i_Seconds)
    {
        for (float t = 0.0f; t < i_Seconds - 1e-4f; t += k_Frame)
        {
            Frame();
        }
    }
    // Runs frames until the condition holds (or the frame budget is spent); true when it held.
    template <class F>
    bool RunUntil(F&& i_Condition, int i_MaxFrames = k_MaxFrames)
    {
        for (int i = 0; i < i_MaxFrames && !i_Condition(); ++i)
        {
            Frame();
        }
        return i_Condition();
    }

    // Taps the middle of the button's rectangle, if a tap there reaches it; false otherwise.
    bool Tap(const engine::Component& i_Button, int i_Times = 1)
    {
        const engine::Vector2 point = MenuWorld::CentreOf(i_Button);
        if (!scene::TapReaches(i_Button, point))
        {
            return false;
        }
        for (int i = 0; i < i_Times; ++i)
        {
            engine::Input::Instance().QueueDown(point);
            engine::Input::Instance().QueueUp(point);
        }
        Frame();
        return true;
    }

    // The bot plays until the game reaches the state (the level's end); it answers no screen.
    bool PlayUntil(TorvinSDKSlim::eGameState i_State, scene::ePlayerKind i_Player)
    {
        scene::AutoplayOptions options;
        options.player = i_Player;
        options.levels = 1;
        scene::AutoplayBot bot(engine, *session, options);
        for (int i = 0; i < k_MaxFrames && State() != i_State; ++i)
        {
            bot.Step();
        }
        // The bot may have left the finger down.
        engine::Input::Instance().QueueUp({0.0f, 0.0f});
        Frame();
        return State() == i_State;
    }
    bool WinLevel() { return PlayUntil(TorvinSDKSlim::eGameState::Finished, scene::ePlayerKind::Good); }
    bool LoseLevel()
    {
        return PlayUntil(TorvinSDKSlim::eGameState::GamePreOver, scene::ePlayerKind::NeverPress);
    }

    engine::Engine engine;
    std::unique_ptr<scene::GameSession> session;
};
}  // namespace menutest
