// The game around the player leaving and coming back, driven by SDL's window and application
// events in a headless game: a level in play is paused with time stopped and progress saved while
// the game is away, and goes on where it stood on return; quitting saves.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "framework/GameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/render/SdlPlatform.h"
#include "scene/session/GameSession.h"

namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::GameManager;
using TorvinSDKSlim::PlayerController;

constexpr float k_Dt = 1.0f / 60.0f;

SDL_Event WindowEvent(SDL_WindowEventID i_Id)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(i_Id);
    return e;
}

SDL_Event AppEvent(Uint32 i_Type)
{
    SDL_Event e{};
    e.type = i_Type;
    return e;
}

struct Game
{
    engine::Engine engine;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<scene::GameSession> session;
    std::filesystem::path data;

    explicit Game(const std::string& i_Name) : data(testsupport::FreshPath("lifecycle-" + i_Name))
    {
        engine::Input::Instance().Reset();
        // The platform comes first, as in the program.
        platform = std::make_unique<engine::SdlPlatform>(engine, nullptr, nullptr);
        scene::GameSessionOptions options;
        options.dataDir = data;
        options.headless = true;
        options.skipLoader = true;
        options.seed = 11;
        std::string error;
        session = scene::GameSession::Start(engine, options, error);
        EXPECT_NE(session, nullptr) << error;
    }
    ~Game()
    {
        session.reset();
        std::filesystem::remove_all(data);
    }

    void Frames(int i_Count)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(k_Dt);
        }
    }
    // Plays until the character has walked a little into a started level.
    void StartLevel()
    {
        Frames(5);
        GameManager::Instance().StartGame();
        Frames(60);
        ASSERT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    }
    void Send(const std::vector<SDL_Event>& i_Events)
    {
        for (const SDL_Event& e : i_Events)
        {
            platform->HandleEvent(e);
        }
    }
    float CharacterZ() const { return PlayerController::Instance().GetPlayer()->GetTransform().Position().z; }
};

struct AwayCase
{
    const char* name;
    std::vector<SDL_Event> leave;
    std::vector<SDL_Event> back;
};

void PrintTo(const AwayCase& i_Case, std::ostream* o_Stream)
{
    *o_Stream << i_Case.name;
}

class AwayTest : public ::testing::TestWithParam<AwayCase>
{
};

// Whatever takes the game away, the level stops where it stands, and goes on from there.
TEST_P(AwayTest, ALevelInPlayPausesWithTimeStoppedAndProgressSavedThenGoesOn)
{
    Game game(GetParam().name);
    ASSERT_NE(game.session, nullptr);
    game.StartLevel();
    const float walked = game.CharacterZ();
    ASSERT_GT(walked, 0.1f) << "the character walks before the game goes away";
    engine::PreferenceStore& store = game.session->Store();
    store.SetInt("Probe", 1);
    const auto snapshots = store.SnapshotCount();

    game.Send(GetParam().leave);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Paused);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_GT(store.SnapshotCount(), snapshots) << "progress is handed to the disk on the pause";
    EXPECT_FALSE(store.IsDirty());
    game.Frames(300);
    EXPECT_EQ(game.CharacterZ(), walked) << "five seconds away move nothing";
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Paused);

    game.Send(GetParam().back);
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    game.Frames(30);
    EXPECT_GT(game.CharacterZ(), walked) << "the level goes on where it stood";
}

INSTANTIATE_TEST_SUITE_P(
    Events, AwayTest,
    ::testing::Values(
        AwayCase{
            "focus", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        AwayCase{"minimise",
                 {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
                 {WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        AwayCase{"hidden", {WindowEvent(SDL_WINDOWEVENT_HIDDEN)}, {WindowEvent(SDL_WINDOWEVENT_SHOWN)}},
        AwayCase{"background",
                 {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND)},
                 {AppEvent(SDL_APP_WILLENTERFOREGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)}}),
    [](const ::testing::TestParamInfo<AwayCase>& i_Info) { return std::string(i_Info.param.name); });

TEST(AwayTest, TheGameStaysPausedUntilNoReasonToBeAwayIsLeft)
{
    Game game("reasons");
    ASSERT_NE(game.session, nullptr);
    game.StartLevel();
    game.Send({WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
               WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Paused) << "restored but behind another window";
    game.Send({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Playing);

    // A game that is not in play only has its time stopped, and a watched window ignores focus.
    GameManager::Instance().ResetGame();
    game.Frames(3);
    game.Send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Idle);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    game.Send({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    game.platform->SetPauseOnWindowEvents(false);
    game.Send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the bot's window plays on behind others";
    game.Send({AppEvent(SDL_APP_WILLENTERBACKGROUND)});
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the background always stops the game";
}

// Closing the window asks the engine to quit; the program's shutdown then tells every part and
// the store writes what is unsaved before the run ends.
TEST(QuitTest, AQuitEventEndsTheRunWithEverythingSaved)
{
    Game game("quit");
    ASSERT_NE(game.session, nullptr);
    game.StartLevel();
    game.session->Store().SetInt("Probe", 42);
    game.Send({AppEvent(SDL_QUIT)});
    EXPECT_TRUE(game.engine.QuitRequested());
    game.platform->NotifyQuitOnce();
    EXPECT_FALSE(game.session->Store().IsDirty());
    engine::PreferenceStore reread(game.data);
    EXPECT_EQ(reread.GetInt("Probe", 0), 42);
}
}  // namespace
