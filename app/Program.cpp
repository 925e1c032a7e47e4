// The program's set-up and loops. The game's services, with the program's platform first and
// its renderer last, are started and stopped by the game session; only the engine's sample scene
// is set up here.
#include "Program.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include <SDL.h>

#include "QuitSignals.h"
#include "RemoteReport.h"
#include "framework/ConfigLoader.h"
#include "framework/InteractionManager.h"
#include "framework/MenuManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/render/GameViewport.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlPlatform.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"
#include "scene/art/AppIcon.h"
#include "scene/bot/Autoplay.h"
#include "scene/game/AdsLook.h"
#include "scene/promo/PromoClip.h"
#include "scene/sample/SampleScene.h"
#include "scene/session/GameSession.h"
#include "scene/session/ScreenLook.h"
#include "scene/sound/SoundRecipes.h"

namespace app
{
namespace
{
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

engine::eLogLevel ToLogLevel(eLogChoice i_Choice)
{
    switch (i_Choice)
    {
        case eLogChoice::Debug:
            return engine::eLogLevel::Debug;
        case eLogChoice::Info:
            return engine::eLogLevel::Info;
        case eLogChoice::Warning:
            return engine::eLogLevel::Warning;
        case eLogChoice::Error:
            return engine::eLogLevel::Error;
        case eLogChoice::Off:
            break;
    }
    return engine::eLogLevel::Fault;
}

// A fresh private folder under the system's temporary folder.
std::filesystem::path MakeThrowawayFolder(std::string& o_Error)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
    {
        o_Error = "no temporary folder (" + error.message() + ")";
        return {};
    }
    std::string pattern = (base / "twerk-smash-autoplay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        o_Error = "cannot create a folder in " + base.string() + " (" + std::strerror(errno) + ")";
        return {};
    }
    return pattern;
}

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The debug keys of the built-in settings (a --config folder may bind others).
std::string ShortcutsUsage()
{
    std::string error;
    const auto settings = TorvinSDKSlim::ParseGameSettings(TorvinSDKSlim::BuiltInGameSettingsText(), error);
    if (settings == nullptr)
    {
        return {};
    }
    return "debug keys (development builds with debug mode on):\n" +
           TorvinSDKSlim::DescribeShortcuts(settings->Shortcuts);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Program::Program(Options i_Options, std::chrono::steady_clock::time_point i_Started)
    : m_Options(std::move(i_Options)), m_Started(i_Started)
{
    // A screenshot without --frames is of the first frame, except in autoplay, where it is of the
    // run's last frame.
    if (!m_Options.screenshot.empty() && m_Options.frames == 0 && !m_Options.autoplay)
    {
        m_Options.frames = 1;
    }
    if (m_Options.reportStartup)
    {
        m_StartupSteps = std::make_unique<StartupSteps>(m_Started);
    }
}

Program::~Program()
{
    Shutdown();
}

Program::eDisplay Program::ChooseDisplay()
{
    const bool needsPicture = !m_Options.screenshot.empty() || m_Options.benchFrames > 0;
    if (m_Options.benchFrames > 0)
    {
        return eDisplay::Offscreen;
    }
    if (!m_Options.headless && !HasDisplay())
    {
        std::fprintf(stderr, "game: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless\n");
        m_Options.headless = true;
        m_Options.autoplay = true;
    }
    if (m_Options.headless)
    {
        return needsPicture ? eDisplay::Offscreen : eDisplay::None;
    }
    return eDisplay::Window;
}

bool Program::OpenDisplay(eDisplay i_Display)
{
    if (i_Display == eDisplay::None)
    {
        m_Renderer = std::make_unique<engine::NullRenderer>(m_Options.width, m_Options.height);
        return true;
    }
    engine::WindowConfig config;
    config.title = "Twerk Smash";
    config.width = m_Options.width;
    config.height = m_Options.height;
    config.mode =
        i_Display == eDisplay::Window ? engine::eWindowMode::Visible : engine::eWindowMode::Offscreen;
    std::string error;
    m_Window = engine::Window::Create(config, error);
    if (m_Window == nullptr && i_Display == eDisplay::Window)
    {
        std::fprintf(stderr, "game: cannot open a window: %s; running headless\n", error.c_str());
        m_Options.headless = true;
        m_Options.autoplay = true;
        return OpenDisplay(m_Options.screenshot.empty() ? eDisplay::None : eDisplay::Offscreen);
    }
    if (m_Window == nullptr)
    {
        std::fprintf(stderr, "game: no offscreen GL context: %s\n", error.c_str());
        return false;
    }
    MarkStartupStep("window");
    m_Renderer = engine::CreateGlRenderer(*m_Window, error);
    MarkStartupStep("renderer");
    if (m_Renderer == nullptr)
    {
        std::fprintf(stderr, "game: the GL context cannot run the renderer: %s\n", error.c_str());
        return false;
    }
    return true;
}

void Program::AddSampleServices(bool i_Headless)
{
    engine::Engine& engine = *m_Engine;
    // The platform pumps events before anything that reads the pointer queue.
    if (m_Platform != nullptr)
    {
        engine.AddService(*m_Platform);
    }
    m_Ui = std::make_unique<engine::UiSystem>();
    m_Events = std::make_unique<engine::EventSystem>();
    engine.AddService(*m_Ui);
    engine.AddService(*m_Events);
    engine::MixerSettings audio;
    audio.openDevice = !i_Headless;
    m_Mixer = std::make_unique<engine::Mixer>(engine, audio);
    m_Renderer->SetUiSource(m_Ui.get());
    engine.AddService(*m_Renderer);
}

int Program::Run()
{
    const int result = RunGame();
    // The store has already said why on standard error.
    return result == 0 && m_SaveFailed ? k_ExitSaveFailed : result;
}

int Program::RunGame()
{
    if (m_Options.help)
    {
        std::fputs(Usage().c_str(), stdout);
        std::fputs(ShortcutsUsage().c_str(), stdout);
        return 0;
    }
    if (m_Options.version)
    {
        std::printf("%.*s %.*s\n", static_cast<int>(engine::Application::ProductName().size()),
                    engine::Application::ProductName().data(),
                    static_cast<int>(engine::Application::Version().size()),
                    engine::Application::Version().data());
        return 0;
    }
    if (m_Options.licences)
    {
        const std::string_view licence = engine::Font::DefaultLicence();
        std::printf("The game's text is set in DejaVu Sans Bold, embedded under this licence:\n\n%.*s",
                    static_cast<int>(licence.size()), licence.data());
        return 0;
    }
    if (!m_Options.writeIcon.empty())
    {
        if (!engine::WritePng(scene::DrawAppIcon(256), m_Options.writeIcon))
        {
            std::fprintf(stderr, "game: cannot write %s\n", m_Options.writeIcon.c_str());
            return 1;
        }
        return 0;
    }
    if (m_Options.log)
    {
        engine::Log::Pin(ToLogLevel(*m_Options.log));
    }
    engine::GameViewport::SetAspectRange(scene::k_NarrowestAspect, scene::k_WidestAspect);
    // Our handlers, not SDL's: they work without SDL's event queue (headless runs) as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallQuitSignals();
    // The sprite and glyph atlases are pure CPU work: when something will draw, rasterise them
    // while the window and its GL context come up, so the first frame waits for neither. A run
    // without a picture never rasterises them. The window's icon and the promotion window's clip
    // (which the game's first frame decodes otherwise) are made there too.
    const eDisplay display = ChooseDisplay();
    const bool game = !m_Options.sample && m_Options.benchFrames == 0;
    // So are the game's sounds: made ahead only when someone may hear them; a run without an audio
    // device makes each on its first use.
    if (game && !m_Options.headless)
    {
        scene::PrepareGameSoundBank();
    }
    std::thread atlases;
    engine::CpuImage icon;
    if (display != eDisplay::None)
    {
        atlases = std::thread(
            [&icon, window = display == eDisplay::Window, game]
            {
                if (window)
                {
                    icon = scene::DrawAppIcon(64);
                }
                engine::SpriteAtlas::Default().Image();
                engine::Font::Default().Atlas();
                if (game)
                {
                    scene::promo::PromoClip();
                }
            });
    }
    const bool opened = OpenDisplay(display);
    if (atlases.joinable())
    {
        atlases.join();
        if (opened && m_Window != nullptr)
        {
            m_Window->SetIcon(icon);
        }
        MarkStartupStep("atlases");
    }
    if (!opened)
    {
        return 1;
    }
    if (m_Window != nullptr && !m_Options.sample && m_Options.benchFrames == 0)
    {
        // The renderer readies the loading screen's drawing on its context while the game is built;
        // the loading screen shows sprites, the text comes later.
        m_Renderer->PrepareFirstFrames({&engine::SpriteAtlas::Default().Image()},
                                       {&engine::Font::Default().Atlas()}, true);
    }
    m_Engine = std::make_unique<engine::Engine>();
    // Frames of a fixed length (the bot, a headless or offscreen run) give the same pictures on
    // every run; only the windowed game follows the wall clock.
    engine::Time::SetLockstep(m_Options.autoplay || display != eDisplay::Window);
    if (m_Options.seed)
    {
        engine::Random::InitState(*m_Options.seed);
    }
    if (m_Window != nullptr)
    {
        m_Platform = std::make_unique<engine::SdlPlatform>(*m_Engine, m_Window.get(), m_Renderer.get());
        // The bot plays on while its window is behind another: someone watches it while working.
        m_Platform->SetPauseOnWindowEvents(!m_Options.autoplay);
    }
    else
    {
        const engine::ScreenRect game = engine::GameViewport::Fit(m_Options.width, m_Options.height);
        engine::Input::Instance().SetScreen(game.width, game.height, 0.0f);
    }

    // The render benchmark measures the engine's sample scene against an empty frame.
    if (m_Options.sample || m_Options.benchFrames > 0)
    {
        AddSampleServices(m_Options.headless || m_Options.benchFrames > 0);
        TorvinSDKSlim::sample::RegisterSampleScenes(*m_Engine);
        if (m_Options.benchFrames > 0)
        {
            return RunBench();
        }
        m_Engine->LoadScene(TorvinSDKSlim::sample::k_SampleSceneName);
        return RunLoop(m_Window != nullptr && !m_Window->IsOffscreen());
    }
    if (!StartGame())
    {
        return 1;
    }
    MarkStartupStep("game");
    if (m_Options.printRemote)
    {
        return app::PrintRemoteValues(*m_Engine, stdout);
    }
    if (m_Options.autoplay)
    {
        return RunAutoplay();
    }
    return RunLoop(m_Window != nullptr && !m_Window->IsOffscreen());
}

bool Program::StartGame()
{
    scene::GameSessionOptions options;
    options.dataDir = m_Options.dataDir;
    if (m_Options.autoplay && options.dataDir.empty())
    {
        // The bot's levels must not count as the player's: it plays in a folder of its own, made
        // once the session has accepted the configuration.
        options.makeDataDir = [this](std::string& o_Error)
        {
            std::string error;
            m_ThrowawayData = MakeThrowawayFolder(error);
            if (m_ThrowawayData.empty())
            {
                o_Error = "--autoplay needs a data folder: " + error + "; give one with --data DIR";
                return std::filesystem::path();
            }
            std::fprintf(
                stderr,
                "game: --autoplay without --data plays in the throwaway folder %s (removed at exit)\n",
                m_ThrowawayData.string().c_str());
            return m_ThrowawayData;
        };
    }
    if (!m_Options.configDir.empty())
    {
        options.configDir = m_Options.configDir;
    }
    options.skipLoader = m_Options.skipLoader;
    options.headless = m_Options.headless;
    options.seed = m_Options.seed;
    options.adScenarioPath = m_Options.adsScenario;
    options.keepAdsOpen = scene::IsAdsLookName(m_Options.openScreen);
    options.platform = m_Platform.get();
    options.renderer = m_Renderer.get();
    // Store pages and links open in the desktop browser, and vibrations rumble a controller, only in
    // the windowed game; other runs keep the recording services.
    options.desktopDevice = m_Window != nullptr && !m_Window->IsOffscreen();
    std::string error;
    m_Session = scene::GameSession::Start(*m_Engine, options, error);
    if (m_Session == nullptr)
    {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return false;
    }
    return true;
}

int Program::RunAutoplay()
{
    scene::AutoplayOptions options;
    // Without a level count a headless bot plays a short session; in a window it plays on.
    options.levels = m_Options.levels > 0 ? m_Options.levels : (m_Options.headless ? 5 : 1000000);
    scene::ParsePlayerKind(m_Options.bot, options.player);
    options.screens.revive = m_Options.revive.value_or(false);
    options.screens.triple = m_Options.triple.value_or(false);
    if (m_Options.seed)
    {
        options.seed = *m_Options.seed;
    }
    const bool window = m_Window != nullptr && !m_Window->IsOffscreen();
    const bool capture = !m_Options.screenshot.empty();
    // The screenshot is of the run's last frame: frame --frames when given, else the frame after
    // the bot's last level, so a run that ends before --frames still has its picture.
    int capturedFrame = 0;
    int frame = 0;
    auto requestCapture = [&](int i_Frame)
    {
        if (capture && i_Frame == m_Options.frames)
        {
            m_Renderer->CaptureNextFrame();
            capturedFrame = i_Frame;
        }
    };
    requestCapture(1);
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    const int result = scene::RunAutoplay(*m_Engine, *m_Session, options, std::cout,
                                          [&](const scene::AutoplayBot&)
                                          {
                                              ++frame;
                                              if (frame == 1)
                                              {
                                                  ReportStartup();
                                              }
                                              if (CheckQuitSignal() || m_Engine->QuitRequested() ||
                                                  (m_Options.frames > 0 && frame >= m_Options.frames))
                                              {
                                                  return false;
                                              }
                                              requestCapture(frame + 1);
                                              if (window)
                                              {
                                                  // A watcher sees the bot play in real time.
                                                  next += std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<float>(options.frameTime));
                                                  std::this_thread::sleep_until(next);
                                              }
                                              return true;
                                          });
    std::cout.flush();
    if (capture && (capturedFrame == 0 || capturedFrame > frame))
    {
        m_Renderer->CaptureNextFrame();
        m_Engine->Frame(options.frameTime);
    }
    const int written = capture ? WriteScreenshot() : 0;
    Shutdown();
    return result != 0 ? result : written;
}

bool Program::CheckQuitSignal()
{
    const int signal = QuitSignal();
    if (signal == 0)
    {
        return false;
    }
    if (!m_Engine->QuitRequested())
    {
        std::fprintf(stderr, "game: %s received; saving and quitting\n", QuitSignalName(signal));
        m_Engine->RequestQuit();
    }
    return true;
}

void Program::ReportStartup()
{
    if (!m_Options.reportStartup)
    {
        return;
    }
    MarkStartupStep("first frame");
    m_Renderer->Finish();  // the first frame's pixels are done
    MarkStartupStep("its pixels");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_Started).count();
    std::printf("startup: first frame rendered %.1f ms after the process started (%s)\n", ms,
                m_Renderer->Description().c_str());
    if (m_StartupSteps != nullptr)
    {
        std::printf("startup: %s\n", m_StartupSteps->Describe().c_str());
    }
    std::fflush(stdout);
}

void Program::MarkStartupStep(std::string_view i_Step)
{
    if (m_StartupSteps != nullptr)
    {
        m_StartupSteps->Mark(i_Step);
    }
}

int Program::WriteScreenshot()
{
    engine::CpuImage image;
    if (!m_Renderer->TakeCapture(image))
    {
        std::fprintf(stderr, "game: no frame was rendered for %s\n", m_Options.screenshot.c_str());
        return 1;
    }
    if (!engine::WritePng(image, m_Options.screenshot))
    {
        std::fprintf(stderr, "game: cannot write %s\n", m_Options.screenshot.c_str());
        return 1;
    }
    return 0;
}

void Program::OpenRequestedScreen()
{
    if (m_Options.openScreen.empty())
    {
        return;
    }
    if (scene::IsAdsLookName(m_Options.openScreen))
    {
        if (scene::OpenAdsLook(m_Options.openScreen))
        {
            m_Options.openScreen.clear();
        }
        return;
    }
    if (m_Options.openScreen == "RateUsPopup")
    {
        if (const auto* interaction = engine::FindObjectOfType<TorvinSDKSlim::InteractionManager>();
            interaction != nullptr && interaction->Popup() != nullptr)
        {
            interaction->ShowRateUsPopup();
            m_Options.openScreen.clear();
        }
        return;
    }
    auto* menus = engine::FindObjectOfType<TorvinSDKSlim::MenuManagerBase>();
    if (menus == nullptr)
    {
        return;
    }
    if (scene::OpenScreenLook(*menus, m_Options.openScreen))
    {
        m_Options.openScreen.clear();
    }
    else if (const std::string unknown = scene::UnknownScreenLook(*menus, m_Options.openScreen);
             !unknown.empty())
    {
        // A mistyped name would otherwise show the start screen as if it were the one asked for.
        std::fprintf(stderr, "game: %s\n", unknown.c_str());
        m_OpenRefused = true;
        m_Options.openScreen.clear();
        m_Engine->RequestQuit();
    }
}

int Program::RunLoop(bool i_RealTime)
{
    engine::Engine& engine = *m_Engine;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int frame = 1; !engine.QuitRequested(); ++frame)
    {
        if (CheckQuitSignal())
        {
            break;
        }
        const Clock::time_point start = Clock::now();
        const bool lastFrame = m_Options.frames > 0 && frame == m_Options.frames;
        if (lastFrame && !m_Options.screenshot.empty())
        {
            m_Renderer->CaptureNextFrame();
        }
        const int fps = engine::Time::TargetFrameRate() > 0 ? engine::Time::TargetFrameRate() : 60;
        const float delta =
            i_RealTime ? std::chrono::duration<float>(start - last).count() : 1.0f / static_cast<float>(fps);
        last = start;
        engine.Frame(delta);
        if (frame == 1)
        {
            ReportStartup();
        }
        OpenRequestedScreen();
        if (lastFrame)
        {
            break;
        }
        if (i_RealTime && m_Platform != nullptr && m_Platform->Paused())
        {
            // Away: time stands still, so a few frames a second keep the window drawn and the
            // events read without spending a core on it.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
            continue;
        }
        if (i_RealTime && engine::Time::TargetFrameRate() > 0)
        {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(1.0 / engine::Time::TargetFrameRate())));
        }
    }

    if (!m_Options.openScreen.empty() && m_Options.frames > 0)
    {
        // Too few frames for the game scene (or the ad) to be there: the picture lacks it.
        std::fprintf(stderr, "game: --open %s did not open within %d frames; give more --frames\n",
                     m_Options.openScreen.c_str(), m_Options.frames);
    }
    const int result = m_OpenRefused ? 2 : (m_Options.screenshot.empty() ? 0 : WriteScreenshot());
    Shutdown();
    return result;
}

int Program::RunBench()
{
    engine::Engine& engine = *m_Engine;
    constexpr int k_WarmUp = 10;
    constexpr float k_Delta = 1.0f / 60.0f;
    struct Timing
    {
        double cpu;
        double wall;
    };
    auto measure = [&](const char* i_Scene)
    {
        engine.LoadScene(i_Scene);
        for (int i = 0; i < k_WarmUp; ++i)
        {
            engine.Frame(k_Delta);
        }
        m_Renderer->Finish();
        const double cpu = CpuSeconds();
        const double wall = WallSeconds();
        // An offscreen swap presents nothing, so each frame waits for its pixels as a
        // presented frame would.
        for (int i = 0; i < m_Options.benchFrames; ++i)
        {
            engine.Frame(k_Delta);
            m_Renderer->Finish();
        }
        m_Renderer->Finish();
        const double frames = static_cast<double>(m_Options.benchFrames);
        return Timing{(CpuSeconds() - cpu) / frames * 1000.0, (WallSeconds() - wall) / frames * 1000.0};
    };
    const Timing scene = measure(TorvinSDKSlim::sample::k_SampleSceneName);
    const int drawCalls = m_Renderer->Stats().drawCalls;
    const int instances = m_Renderer->Stats().meshInstances;
    const int particles = m_Renderer->Stats().particles;
    const Timing empty = measure(TorvinSDKSlim::sample::k_EmptySceneName);
    std::printf("bench: %dx%d, %d frames after %d warm-up, %s\n", m_Options.width, m_Options.height,
                m_Options.benchFrames, k_WarmUp, m_Renderer->Description().c_str());
    std::printf(
        "bench: sample scene   %.3f ms CPU/frame, %.3f ms wall/frame (%d draw calls, %d meshes, %d "
        "particles)\n",
        scene.cpu, scene.wall, drawCalls, instances, particles);
    std::printf("bench: empty clear+swap %.3f ms CPU/frame, %.3f ms wall/frame\n", empty.cpu, empty.wall);
    Shutdown();
    return 0;
}

void Program::Shutdown()
{
    if (m_Engine != nullptr && !m_QuitNotified)
    {
        m_QuitNotified = true;
        if (m_Platform != nullptr)
        {
            m_Platform->NotifyQuitOnce();
        }
        else
        {
            m_Engine->NotifyQuit();
        }
    }
    // The quit above saved the preferences: a store that still fails has lost progress.
    if (const engine::PreferenceStore* store = engine::PreferenceStore::Current())
    {
        m_SaveFailed = m_SaveFailed || store->IsSaveFailing();
    }
    // The session's services leave the engine in reverse start order; the store saves last.
    m_Session.reset();
    if (!m_ThrowawayData.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(m_ThrowawayData, error);
        m_ThrowawayData.clear();
    }
}
}  // namespace app
