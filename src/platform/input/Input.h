#pragma once
// The one pointer (the mouse or the first finger) and the screen metrics.
//
// Platform adapters (SDL, tests) queue pointer events; during the platform phase of the frame
// the event consumer (the UI event system) drains them in order, and the pointer state below
// follows each drained event. Positions are in screen pixels, origin at the top-left corner,
// y growing downward.
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
enum class ePointerEventType
{
    Down,
    Move,
    Up,
};

struct PointerEvent
{
    ePointerEventType type = ePointerEventType::Move;
    Vector2 position{0.0f};
};

class Input
{
  public:
    static Input& Instance();

    // Readers.
    static Vector2 PointerPosition() { return Instance().m_Position; }
    static bool IsPointerPressed() { return Instance().m_Pressed; }
    static int ScreenWidth() { return Instance().m_ScreenWidth; }
    static int ScreenHeight() { return Instance().m_ScreenHeight; }
    // Dots per inch, 0 when the platform does not know.
    static float ScreenDpi() { return Instance().m_Dpi; }

    // Feeding side.
    void SetScreen(int i_Width, int i_Height, float i_Dpi)
    {
        m_ScreenWidth = i_Width;
        m_ScreenHeight = i_Height;
        m_Dpi = i_Dpi;
    }
    void Queue(const PointerEvent& i_Event) { m_Queue.push_back(i_Event); }
    void QueueDown(Vector2 i_Position) { Queue({ePointerEventType::Down, i_Position}); }
    void QueueMove(Vector2 i_Position) { Queue({ePointerEventType::Move, i_Position}); }
    void QueueUp(Vector2 i_Position) { Queue({ePointerEventType::Up, i_Position}); }

    // Consumer side: takes the queued events in order and applies each to the pointer state.
    // o_Events is reused by the caller, so steady input allocates nothing.
    void Drain(std::vector<PointerEvent>& o_Events)
    {
        o_Events.clear();
        o_Events.swap(m_Queue);
        for (const PointerEvent& e : o_Events)
        {
            m_Position = e.position;
            if (e.type == ePointerEventType::Down)
            {
                m_Pressed = true;
            }
            else if (e.type == ePointerEventType::Up)
            {
                m_Pressed = false;
            }
        }
    }
    bool HasQueued() const { return !m_Queue.empty(); }

    // Back to a fresh state (tests).
    void Reset()
    {
        m_Queue.clear();
        m_Position = Vector2(0.0f);
        m_Pressed = false;
    }

  private:
    Input() { m_Queue.reserve(32); }
    std::vector<PointerEvent> m_Queue;
    Vector2 m_Position{0.0f};
    bool m_Pressed = false;
    int m_ScreenWidth = 540;
    int m_ScreenHeight = 960;
    float m_Dpi = 0.0f;
};

inline Input& Input::Instance()
{
    static Input s_Input;
    return s_Input;
}
}  // namespace engine
