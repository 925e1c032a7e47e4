#pragma once
// The SDL side of the frame's platform phase: pumps SDL's events, feeds the pointer to
// engine::Input, keeps the screen size and DPI current, and turns window and application events
// into the engine's notifications:
//  - focus gained / lost            -> NotifyFocus(true / false)
//  - the application is away while it is in the background (the phone's will enter background
//    to did enter foreground), minimised or hidden, or out of focus (a desktop window behind another is the
//    phone's app in the background): NotifyPause(true) when it goes away for the first of these
//    reasons, NotifyPause(false) once none is left. Leaving reports focus, then pause; returning,
//    resume, then focus. SetPauseOnWindowEvents(false) counts only the background (a window
//    someone watches while working elsewhere, such as the bot's).
//  - quit request (window closed)   -> RequestQuit(); the program then ends its loop and calls
//    NotifyQuitOnce, so OnApplicationQuit runs once however the run ends
//  - terminating (the OS ends the app) -> NotifyQuitOnce at once, then RequestQuit.
// Add it to the engine before the UI event system: both work in the platform phase, and the
// UI drains in the same phase the queue this fills.
#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/input/SdlInput.h"

namespace engine
{
class Renderer;
class Window;

class SdlPlatform final : public EngineService
{
  public:
    // Both may be null (no window: events are still pumped, the screen keeps its size).
    SdlPlatform(Engine& i_Engine, Window* i_Window, Renderer* i_Renderer);

    void PollPlatform() override;
    // One event, as PollPlatform handles it (tests push events through here).
    void HandleEvent(const SDL_Event& i_Event);
    // Reads the drawable size and DPI again and passes them to Input and the adapter.
    void RefreshScreen();
    void NotifyQuitOnce();

    bool Paused() const { return m_Paused; }
    void SetPauseOnWindowEvents(bool i_Pause);
    SdlInputAdapter& Adapter() { return m_Adapter; }

  private:
    static constexpr unsigned k_AwayInBackground = 1u;
    static constexpr unsigned k_AwayMinimised = 2u;
    static constexpr unsigned k_AwayUnfocused = 4u;
    void SetAway(unsigned i_Reason, bool i_Away);

    Engine& m_Engine;
    Window* m_Window;
    Renderer* m_Renderer;
    SdlInputAdapter m_Adapter;
    unsigned m_Away = 0;
    bool m_PauseOnWindowEvents = true;
    bool m_Paused = false;
    bool m_QuitNotified = false;
};
}  // namespace engine
