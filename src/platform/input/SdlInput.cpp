// SDL pointer translation; see SdlInput.h for the rules.
#include "platform/input/SdlInput.h"

namespace engine
{
// Converts SDL events into pointer and key input. Translate decides which device owns the single
// pointer through m_MouseDown and m_FingerDown, which are never both set, because a press from one
// device is refused while the other is held. Positions use the screen size, ratio and origin
// stored when the event is translated, so those have to be current first. TranslateKey is static
// and touches none of this state.
void SdlInputAdapter::SetScreen(int i_PixelWidth, int i_PixelHeight, float i_PixelsPerPoint)
{
    m_Width = i_PixelWidth;
    m_Height = i_PixelHeight;
    // A ratio of zero or less falls back to 1, which leaves mouse coordinates unscaled.
    m_PixelsPerPoint = i_PixelsPerPoint > 0.0f ? i_PixelsPerPoint : 1.0f;
}

Vector2 SdlInputAdapter::FingerPosition(float i_X, float i_Y) const
{
    // In a window 540 pixels wide with an origin x of 20, a finger at 0.5 lands at 270 - 20 = 250.
    return Vector2(i_X * static_cast<float>(m_Width), i_Y * static_cast<float>(m_Height)) - m_Origin;
}

bool SdlInputAdapter::Translate(const SDL_Event& i_Event, Input& io_Input)
{
    switch (i_Event.type)
    {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const SDL_MouseButtonEvent& e = i_Event.button;
            // Only the touch-made duplicate is reported as handled; another button, or a real
            // mouse while a finger holds the pointer, returns false.
            if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT || m_FingerDown)
            {
                return e.which == SDL_TOUCH_MOUSEID;
            }
            const Vector2 at = Vector2(static_cast<float>(e.x) * m_PixelsPerPoint,
                                       static_cast<float>(e.y) * m_PixelsPerPoint) -
                               m_Origin;
            const bool down = i_Event.type == SDL_MOUSEBUTTONDOWN;
            // A repeated press, or a release whose press was never accepted, queues nothing, so
            // the mouse's Down and Up events alternate.
            if (down == m_MouseDown)
            {
                return true;
            }
            m_MouseDown = down;
            io_Input.Queue({down ? ePointerEventType::Down : ePointerEventType::Up, at});
            return true;
        }
        case SDL_MOUSEMOTION:
        {
            const SDL_MouseMotionEvent& e = i_Event.motion;
            if (e.which == SDL_TOUCH_MOUSEID || m_FingerDown)
            {
                return e.which == SDL_TOUCH_MOUSEID;
            }
            io_Input.QueueMove(Vector2(static_cast<float>(e.x) * m_PixelsPerPoint,
                                       static_cast<float>(e.y) * m_PixelsPerPoint) -
                               m_Origin);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const SDL_TouchFingerEvent& e = i_Event.tfinger;
            if (e.touchId == SDL_MOUSE_TOUCHID)
            {
                return true;
            }
            const Vector2 at = FingerPosition(e.x, e.y);
            if (i_Event.type == SDL_FINGERDOWN)
            {
                if (m_FingerDown || m_MouseDown)
                {
                    return true;
                }
                m_FingerDown = true;
                m_Touch = e.touchId;
                m_Finger = e.fingerId;
                io_Input.QueueDown(at);
                return true;
            }
            // Both ids must match the accepted press, so other fingers can neither move nor
            // release the pointer.
            if (!m_FingerDown || e.touchId != m_Touch || e.fingerId != m_Finger)
            {
                return true;
            }
            if (i_Event.type == SDL_FINGERMOTION)
            {
                io_Input.QueueMove(at);
            }
            else
            {
                m_FingerDown = false;
                io_Input.QueueUp(at);
            }
            return true;
        }
        default:
            return false;
    }
}
bool SdlInputAdapter::TranslateKey(const SDL_Event& i_Event, Keyboard& io_Keyboard)
{
    if (i_Event.type != SDL_KEYDOWN && i_Event.type != SDL_KEYUP)
    {
        return false;
    }
    // Repeats and keys without a name skip SetKey but still return true as key events.
    if (i_Event.key.repeat == 0)
    {
        const char* name = SDL_GetKeyName(i_Event.key.keysym.sym);
        if (name != nullptr && name[0] != '\0')
        {
            io_Keyboard.SetKey(name, i_Event.type == SDL_KEYDOWN);
        }
    }
    return true;
}
}  // namespace engine
