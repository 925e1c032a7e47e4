#pragma once
// Turns SDL mouse and touch events into the one pointer of engine::Input. The mouse and the
// first finger share that pointer: a finger that lands while another is down is ignored until
// the first one lifts. SDL's synthetic duplicates (mouse events made from touches, touch events
// made from the mouse) are dropped so one press never counts twice. Mouse coordinates are
// scaled from window points to drawable pixels; finger coordinates (0..1) are multiplied by
// the window size in pixels. Positions are then taken relative to the game's rectangle inside the
// window (SetGameOrigin), so a window with bars around the game reports game coordinates.
#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/Keyboard.h"

namespace engine
{
class SdlInputAdapter
{
  public:
    // Screen size in pixels and the ratio pixels / window points (above 1 on high-DPI screens).
    void SetScreen(int i_PixelWidth, int i_PixelHeight, float i_PixelsPerPoint);
    // Top-left corner of the game's rectangle in window pixels (0, 0 without bars).
    void SetGameOrigin(Vector2 i_Origin) { m_Origin = i_Origin; }

    // Queues what the event means for the pointer; true when it was a pointer event.
    bool Translate(const SDL_Event& i_Event, Input& io_Input);
    // Reports key presses and releases (by SDL's key name) to the keyboard; true for key events.
    // Key repeats are dropped. The event stays available to other handlers.
    static bool TranslateKey(const SDL_Event& i_Event, Keyboard& io_Keyboard);

    bool FingerDown() const { return m_FingerDown; }
    bool MouseDown() const { return m_MouseDown; }

  private:
    Vector2 FingerPosition(float i_X, float i_Y) const;

    int m_Width = 540;
    int m_Height = 960;
    float m_PixelsPerPoint = 1.0f;
    Vector2 m_Origin{0.0f, 0.0f};
    bool m_MouseDown = false;
    bool m_FingerDown = false;
    SDL_TouchID m_Touch = 0;
    SDL_FingerID m_Finger = 0;
};
}  // namespace engine
