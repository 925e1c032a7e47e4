#pragma once
// The program around the engine: picks the display (a window, an offscreen context, or none),
// hands its platform and renderer to the game session (which starts every service in the order
// the frame needs them), and runs the loop. Windowed, the loop measures real time and caps the frame rate at
// Time::TargetFrameRate(); headless it advances by a fixed 1 / target frame rate, so a headless
// run repeats exactly.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Options.h"
#include "StartupSteps.h"

namespace engine
{
class Engine;
class EventSystem;
class Mixer;
class Renderer;
class SdlPlatform;
class UiSystem;
class Window;
}  // namespace engine

namespace scene
{
class GameSession;
}

namespace app
{
class Program
{
  public:
    // i_Started: when the process started, for the start-up report.
    explicit Program(Options i_Options, std::chrono::steady_clock::time_point i_Started = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Exit code: 0 on success; k_ExitSaveFailed when the run went well but the player's progress
    // could not be saved at its end.
    int Run();

    static constexpr int k_ExitSaveFailed = 4;

  private:
    enum class eDisplay
    {
        Window,
        Offscreen,
        None,
    };

    eDisplay ChooseDisplay();
    bool OpenDisplay(eDisplay i_Display);
    void AddSampleServices(bool i_Headless);
    bool StartGame();
    int RunLoop(bool i_RealTime);
    // Opens the screen of --open once the game has it.
    void OpenRequestedScreen();
    int RunBench();
    int RunAutoplay();
    int WriteScreenshot();
    void Shutdown();
    int RunGame();

    void ReportStartup();
    // Ends a step of start-up when --report-startup asked for them.
    void MarkStartupStep(std::string_view i_Step);
    // True once a quit signal arrived; the first call after it asks the engine to quit.
    bool CheckQuitSignal();

    Options m_Options;
    std::chrono::steady_clock::time_point m_Started;
    std::unique_ptr<StartupSteps> m_StartupSteps;  // with --report-startup
    std::unique_ptr<engine::Engine> m_Engine;
    std::unique_ptr<engine::Window> m_Window;
    std::unique_ptr<engine::Renderer> m_Renderer;
    std::unique_ptr<engine::SdlPlatform> m_Platform;
    std::unique_ptr<engine::UiSystem> m_Ui;
    std::unique_ptr<engine::EventSystem> m_Events;
    std::unique_ptr<engine::Mixer> m_Mixer;
    std::unique_ptr<scene::GameSession> m_Session;
    bool m_SaveFailed = false;
    bool m_OpenRefused = false;             // --open named no screen of the game
    std::filesystem::path m_ThrowawayData;  // the autoplay's own data folder, removed at exit
    bool m_QuitNotified = false;
};
}  // namespace app
