// SDL window and GL context creation. Profiles are tried in order (core 3.3, then ES 3.0 unless
// one is forced) because desktop drivers and phone drivers each offer only one of them.
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/DriverPreload.h"

namespace engine
{
namespace
{
eGlProfile ProfileFromEnvironment(eGlProfile i_Asked)
{
    const char* env = std::getenv("GAME_GL_PROFILE");
    if (env == nullptr)
    {
        return i_Asked;
    }
    if (std::strcmp(env, "es") == 0)
    {
        return eGlProfile::Es;
    }
    if (std::strcmp(env, "core") == 0)
    {
        return eGlProfile::Core;
    }
    return i_Asked;
}
// The GL library loads its driver module itself and unloads it when the last context goes. Once
// unmapped, the driver's own globals no longer point at what it allocated, so every such block
// reads as a leak at exit, in frames that no tool can name any more. Kept mapped until the process
// ends, those blocks stay reachable, and whatever the driver does leak keeps the driver's name,
// which the leak checker's suppressions (cmake/lsan.supp) can match.
void KeepGlDriverLoaded()
{
#if defined(__linux__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* i_Info, size_t, void* i_Found)
        {
            const std::string_view name = i_Info->dlpi_name != nullptr ? i_Info->dlpi_name : "";
            if (name.find("/dri/") != std::string_view::npos && name.ends_with("_dri.so"))
            {
                static_cast<std::vector<std::string>*>(i_Found)->emplace_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
    {
        // RTLD_NOLOAD: only the module already mapped gains the flag; nothing new is loaded.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& i_Config, std::string& o_Error)
{
    const bool offscreen = i_Config.mode == eWindowMode::Offscreen;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool isOffscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
        if (isOffscreen != offscreen)
        {
            o_Error = "video is already running on another driver";
            return nullptr;
        }
    }
    else if (offscreen)
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    else
    {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The GL driver's module loads on a worker while the video setup waits for the display server.
    // SDL's event setup opens its desktop bus library first, since the worker holds the loader's
    // lock; the video subsystem takes its own hold on events, so ours is given back right after.
    std::optional<GlDriverPreload> preload;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
    {
        preload.emplace();
    }
    const bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (preload)
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    if (!videoStarted)
    {
        o_Error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    if (!offscreen)
    {
        // With no display server answering, SDL falls back to a driver that shows nothing; a
        // window there would run unseen until killed.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        {
            const char* display = std::getenv("DISPLAY");
            o_Error =
                std::string("no display server answers") +
                (display != nullptr && display[0] != '\0' ? std::string(" on DISPLAY=") + display : "") +
                " (only SDL's " + driver + " video driver started)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }

    std::vector<eGlProfile> attempts;
    const eGlProfile profile = ProfileFromEnvironment(i_Config.profile);
    if (profile != eGlProfile::Es)
    {
        attempts.push_back(eGlProfile::Core);
    }
    if (profile != eGlProfile::Core)
    {
        attempts.push_back(eGlProfile::Es);
    }

    std::string failures;
    for (eGlProfile attempt : attempts)
    {
        const bool es = attempt == eGlProfile::Es;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (i_Config.resizable && !offscreen)
        {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        SDL_Window* window = SDL_CreateWindow(i_Config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, i_Config.width, i_Config.height, flags);
        if (window == nullptr)
        {
            failures += std::string(es ? " es: " : " core: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        // With a context, the GL library holds the module if it is the one it uses.
        if (preload)
        {
            preload->Finish();
        }
        if (context == nullptr)
        {
            failures += std::string(es ? " es: " : " core: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        const int version = epoxy_gl_version();
        const bool desktop = epoxy_is_desktop_gl();
        if ((desktop && version < 33) || (!desktop && version < 30) || desktop == es)
        {
            failures += std::string(es ? " es" : " core") + ": context version " + std::to_string(version);
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            continue;
        }
        SDL_GL_SetSwapInterval(i_Config.vsync ? 1 : 0);
        KeepGlDriverLoaded();
        std::unique_ptr<Window> result(new Window());
        result->m_Window = window;
        result->m_Context = context;
        result->m_Es = es;
        result->m_Offscreen = offscreen;
        return result;
    }
    o_Error = "no GL context:" + failures;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

Window::~Window()
{
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::Width() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return w;
}

int Window::Height() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return h;
}

uint32_t Window::SdlWindowId() const
{
    return SDL_GetWindowID(m_Window);
}

void Window::SetIcon(const CpuImage& i_Image)
{
    if (m_Offscreen || i_Image.width <= 0 || i_Image.height <= 0 ||
        i_Image.rgba.size() <
            static_cast<std::size_t>(i_Image.width) * static_cast<std::size_t>(i_Image.height) * 4)
    {
        return;
    }
    // The surface borrows the pixels; SDL copies them into the window's icon.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(i_Image.rgba.data()), i_Image.width,
                                           i_Image.height, 32, i_Image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr)
    {
        SDL_SetWindowIcon(m_Window, surface);
        SDL_FreeSurface(surface);
    }
}

bool Window::MakeCurrent()
{
    return SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context)) == 0;
}

void Window::ReleaseCurrent()
{
    SDL_GL_MakeCurrent(m_Window, nullptr);
}

void Window::ForgetThread()
{
    SDL_TLSCleanup();
}

void Window::Swap()
{
    SDL_GL_SwapWindow(m_Window);
}
}  // namespace engine
