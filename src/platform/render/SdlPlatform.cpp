// SDL event pump and lifecycle translation; see SdlPlatform.h.
#include "platform/render/SdlPlatform.h"

#include "platform/render/GameViewport.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace engine
{
// Carries what SDL reports into the engine. The screen is read once at construction; after that
// PollPlatform empties SDL's queue through HandleEvent, which offers each event to the keyboard,
// then to the pointer adapter, and acts itself only on those the adapter does not take. Reasons
// for being away gather as bits in m_Away, from which SetAway derives a single paused state. The
// engine, window and renderer are borrowed and must outlive this object.
SdlPlatform::SdlPlatform(Engine& i_Engine, Window* i_Window, Renderer* i_Renderer)
    : m_Engine(i_Engine), m_Window(i_Window), m_Renderer(i_Renderer)
{
    RefreshScreen();
}

void SdlPlatform::RefreshScreen()
{
    if (m_Window == nullptr)
    {
        m_Adapter.SetScreen(Input::ScreenWidth(), Input::ScreenHeight(), 1.0f);
        return;
    }
    const int width = m_Window->Width();
    const int height = m_Window->Height();
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(m_Window->Handle(), &pointsWide, &pointsHigh);
    // A drawable 1080 pixels wide in a window of 540 points gives 2. A width of 0 points falls
    // back to 1 instead of dividing by zero.
    const float pixelsPerPoint =
        pointsWide > 0 ? static_cast<float>(width) / static_cast<float>(pointsWide) : 1.0f;
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(m_Window->Handle());
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0)
    {
        dpi = 0.0f;
    }
    // The game sees its own rectangle as the screen; the bars around it are not part of it.
    const ScreenRect game = GameViewport::Fit(width, height);
    Input::Instance().SetScreen(game.width, game.height, dpi);
    // The adapter gets the whole window and the game's origin within it, while Input gets only the
    // game's rectangle.
    m_Adapter.SetScreen(width, height, pixelsPerPoint);
    m_Adapter.SetGameOrigin(Vector2(static_cast<float>(game.x), static_cast<float>(game.y)));
    if (m_Renderer != nullptr)
    {
        m_Renderer->Resize(width, height);
    }
}

void SdlPlatform::PollPlatform()
{
    Keyboard::Instance().BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        HandleEvent(event);
    }
}

void SdlPlatform::SetAway(unsigned i_Reason, bool i_Away)
{
    // Minimised (2) and then unfocused (4) makes 6 with one pause; clearing 2 leaves 4, still
    // paused, and only clearing 4 resumes.
    m_Away = i_Away ? (m_Away | i_Reason) : (m_Away & ~i_Reason);
    // Reasons that do not count are still recorded, so a later change of the setting finds them.
    const unsigned counted = m_PauseOnWindowEvents ? m_Away : (m_Away & k_AwayInBackground);
    const bool paused = counted != 0;
    if (m_Paused != paused)
    {
        m_Paused = paused;
        m_Engine.NotifyPause(paused);
    }
}

void SdlPlatform::SetPauseOnWindowEvents(bool i_Pause)
{
    m_PauseOnWindowEvents = i_Pause;
    // Reason 0 changes no bit; the call only weighs the recorded ones again, and may pause or
    // resume at once.
    SetAway(0, false);
}

void SdlPlatform::NotifyQuitOnce()
{
    if (!m_QuitNotified)
    {
        // Set before notifying, so a call made from within the notification does not repeat it.
        m_QuitNotified = true;
        m_Engine.NotifyQuit();
    }
}

void SdlPlatform::HandleEvent(const SDL_Event& i_Event)
{
    // The result is not looked at: a key event still goes on to the adapter and the switch.
    SdlInputAdapter::TranslateKey(i_Event, Keyboard::Instance());
    if (m_Adapter.Translate(i_Event, Input::Instance()))
    {
        return;
    }
    switch (i_Event.type)
    {
        case SDL_QUIT:
            m_Engine.RequestQuit();
            break;
        case SDL_APP_TERMINATING:
            // Notified before the loop gets to end, as the OS may not leave the time; the
            // program's own later call then does nothing.
            NotifyQuitOnce();
            m_Engine.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetAway(k_AwayInBackground, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetAway(k_AwayInBackground, false);
            break;
        case SDL_WINDOWEVENT:
            switch (i_Event.window.event)
            {
                // As a phone reports leaving: focus, then pause; and coming back: resume, then focus.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetAway(k_AwayUnfocused, false);
                    // Sent even if another reason keeps the engine paused.
                    m_Engine.NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys let go while another window has the focus are not reported here, so
                    // they would otherwise seem held.
                    Keyboard::Instance().ReleaseAll();
                    m_Engine.NotifyFocus(false);
                    SetAway(k_AwayUnfocused, true);
                    break;
                // A hidden window (unmapped, or minimised by a window manager that only hides
                // it) is as away as a minimised one.
                case SDL_WINDOWEVENT_MINIMIZED:
                // Both share one bit, so either a restore or a show clears it.
                case SDL_WINDOWEVENT_HIDDEN:
                    SetAway(k_AwayMinimised, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetAway(k_AwayMinimised, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Another display can have a different DPI even when the window's size stays the
                // same.
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    RefreshScreen();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}
}  // namespace engine
