// SDL event pump and lifecycle translation; see SdlPlatform.h.
#include "platform/render/SdlPlatform.h"

#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace engine
{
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
    const float pixelsPerPoint =
        pointsWide > 0 ? static_cast<float>(width) / static_cast<float>(pointsWide) : 1.0f;
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(m_Window->Handle());
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0)
    {
        dpi = 0.0f;
    }
    Input::Instance().SetScreen(width, height, dpi);
    m_Adapter.SetScreen(width, height, pixelsPerPoint);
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

void SdlPlatform::SetPaused(bool i_Paused)
{
    if (m_Paused != i_Paused)
    {
        m_Paused = i_Paused;
        m_Engine.NotifyPause(i_Paused);
    }
}

void SdlPlatform::NotifyQuitOnce()
{
    if (!m_QuitNotified)
    {
        m_QuitNotified = true;
        m_Engine.NotifyQuit();
    }
}

void SdlPlatform::HandleEvent(const SDL_Event& i_Event)
{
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
            NotifyQuitOnce();
            m_Engine.RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (i_Event.window.event)
            {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_Engine.NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Keyboard::Instance().ReleaseAll();
                    m_Engine.NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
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
