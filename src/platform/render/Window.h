#pragma once
// An SDL window with a GL context: GL 3.3 core on desktop, GLES 3.0 where that is what the
// platform has (or when asked). Offscreen mode uses SDL's offscreen video driver (EGL, no
// display) for headless renders. Environment GAME_GL_PROFILE=core|es forces the profile.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine
{
struct CpuImage;

enum class eWindowMode
{
    Visible,
    Offscreen,
};

enum class eGlProfile
{
    Auto,  // core 3.3, else ES 3.0
    Core,
    Es,
};

struct WindowConfig
{
    std::string title = "Game";
    int width = 540;
    int height = 960;
    eWindowMode mode = eWindowMode::Visible;
    eGlProfile profile = eGlProfile::Auto;
    bool resizable = true;
    bool vsync = false;
};

class Window
{
  public:
    // nullptr and o_Error when no window or no context can be had.
    static std::unique_ptr<Window> Create(const WindowConfig& i_Config, std::string& o_Error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsEs() const { return m_Es; }
    bool IsOffscreen() const { return m_Offscreen; }
    // Drawable size in pixels.
    int Width() const;
    int Height() const;
    uint32_t SdlWindowId() const;
    // The window's icon (RGBA, row 0 at the top); ignored by offscreen windows.
    void SetIcon(const CpuImage& i_Image);
    // Makes the context current on the calling thread; false when the driver refuses.
    bool MakeCurrent();
    // Leaves the calling thread without a current context, so another thread can take it.
    void ReleaseCurrent();
    // A thread of ours (not made by SDL) that made a context current calls this before it
    // ends: SDL keeps the thread's current context in storage it frees only for its own threads.
    static void ForgetThread();
    void Swap();
    SDL_Window* Handle() const { return m_Window; }

  private:
    Window() = default;
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Es = false;
    bool m_Offscreen = false;
};
}  // namespace engine
