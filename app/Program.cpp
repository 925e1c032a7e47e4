// The program's set-up and loops. Service order matters within a phase: the SDL platform pumps
// events (filling the pointer queue) before the UI event system drains it, and the renderer comes
// last so that it draws what every other service left behind.
#include "Program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlPlatform.h"
#include "platform/render/Window.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"
#include "platform/device/Application.h"
#include "platform/device/UrlOpener.h"
#include "scene/sample/SampleScene.h"
#include "scene/bot/Autoplay.h"
#include "scene/session/GameSession.h"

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

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Program::Program(Options i_Options, std::chrono::steady_clock::time_point i_Started)
    : m_Options(std::move(i_Options)), m_Started(i_Started)
{
    if (!m_Options.screenshot.empty() && m_Options.frames == 0)
    {
        m_Options.frames = 1;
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
        std::fprintf(stderr, "game: cannot open a window (%s); running headless\n", error.c_str());
        m_Options.headless = true;
        m_Options.autoplay = true;
        return OpenDisplay(m_Options.screenshot.empty() ? eDisplay::None : eDisplay::Offscreen);
    }
    if (m_Window == nullptr)
    {
        std::fprintf(stderr, "game: no offscreen GL context: %s\n", error.c_str());
        return false;
    }
    m_Renderer = engine::CreateGlRenderer(*m_Window, error);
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
    if (m_Options.help)
    {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // The sprite and glyph atlases are pure CPU work: when something will draw, rasterise them
    // while the window and its GL context come up, so the first frame waits for neither. A run
    // without a picture never rasterises them.
    const eDisplay display = ChooseDisplay();
    std::thread atlases;
    if (display != eDisplay::None)
    {
        atlases = std::thread(
            []
            {
                engine::SpriteAtlas::Default().Image();
                engine::Font::Default().Atlas();
            });
    }
    const bool opened = OpenDisplay(display);
    if (atlases.joinable())
    {
        atlases.join();
    }
    if (!opened)
    {
        return 1;
    }
    m_Engine = std::make_unique<engine::Engine>();
    if (m_Options.seed)
    {
        engine::Random::InitState(*m_Options.seed);
    }
    // The platform pumps events before anything that reads the pointer queue.
    if (m_Window != nullptr)
    {
        m_Platform = std::make_unique<engine::SdlPlatform>(*m_Engine, m_Window.get(), m_Renderer.get());
        m_Engine->AddService(*m_Platform);
    }
    else
    {
        engine::Input::Instance().SetScreen(m_Options.width, m_Options.height, 0.0f);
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
    if (!m_Options.configDir.empty())
    {
        options.configDir = m_Options.configDir;
    }
    options.skipLoader = m_Options.skipLoader;
    options.headless = m_Options.headless;
    options.seed = m_Options.seed;
    std::string error;
    m_Session = scene::GameSession::Start(*m_Engine, options, error);
    if (m_Session == nullptr)
    {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return false;
    }
    if (m_Window != nullptr && !m_Window->IsOffscreen())
    {
        // Store pages and links open in the desktop browser only in the windowed game.
        m_UrlOpener = std::make_unique<engine::DesktopUrlOpener>();
        engine::Application::SetUrlOpener(m_UrlOpener.get());
    }
    m_Renderer->SetUiSource(&m_Session->Ui());
    m_Engine->AddService(*m_Renderer);
    return true;
}

int Program::RunAutoplay()
{
    scene::AutoplayOptions options;
    // Without a level count a headless bot plays a short session; in a window it plays on.
    options.levels = m_Options.levels > 0 ? m_Options.levels : (m_Options.headless ? 5 : 1000000);
    if (m_Options.frames == 0)
    {
        const int result = scene::RunAutoplay(*m_Engine, *m_Session, options, std::cout);
        std::cout.flush();
        Shutdown();
        return result;
    }
    // A bounded run: the bot plays for the given frames, then the last one can be captured.
    scene::AutoplayBot bot(*m_Engine, *m_Session, options);
    for (int frame = 1; frame <= m_Options.frames && !bot.IsDone() && !m_Engine->QuitRequested(); ++frame)
    {
        if (frame == m_Options.frames && !m_Options.screenshot.empty())
        {
            m_Renderer->CaptureNextFrame();
        }
        bot.Step();
        if (frame == 1)
        {
            ReportStartup();
        }
    }
    for (const scene::LevelResult& level : bot.Results())
    {
        std::cout << scene::FormatLevel(level) << '\n';
    }
    std::cout.flush();
    const int result = m_Options.screenshot.empty() ? 0 : WriteScreenshot();
    Shutdown();
    return result;
}

void Program::ReportStartup()
{
    if (!m_Options.reportStartup)
    {
        return;
    }
    m_Renderer->Finish();  // the first frame's pixels are done
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_Started).count();
    std::printf("startup: first frame rendered %.1f ms after the process started (%s)\n", ms,
                m_Renderer->Description().c_str());
    std::fflush(stdout);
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

int Program::RunLoop(bool i_RealTime)
{
    engine::Engine& engine = *m_Engine;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (int frame = 1; !engine.QuitRequested(); ++frame)
    {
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
        if (lastFrame)
        {
            break;
        }
        if (i_RealTime && engine::Time::TargetFrameRate() > 0)
        {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(1.0 / engine::Time::TargetFrameRate())));
        }
    }

    const int result = m_Options.screenshot.empty() ? 0 : WriteScreenshot();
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
    if (m_UrlOpener != nullptr)
    {
        engine::Application::SetUrlOpener(nullptr);
        m_UrlOpener.reset();
    }
    // Services leave the engine before it goes; the session saves the preferences last.
    m_Session.reset();
}
}  // namespace app
