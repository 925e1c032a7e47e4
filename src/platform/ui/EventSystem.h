#pragma once
// Delivers the one pointer to the UI. In the platform phase of the frame it drains the pointer
// queue of Input and, for each event in order:
//  - raycasts: the top-most live raycast-target graphic under the pointer, in reverse draw order
//    (higher canvases first, later graphics first), skipping subtrees whose canvas group does not
//    block raycasts;
//  - down: the first down handler from the hit object upward receives it and becomes the pressed
//    object (or, with no down handler, the first click handler); the drag target is the first
//    drag handler from the hit upward;
//  - move: enter/exit follow the hovered object; while pressed, once the pointer has moved beyond
//    the drag threshold the drag target receives begin drag, then drag on every move;
//  - up: the pressed object receives up; click follows when the first click handler under the
//    pointer is the pressed object (its handler checks that it is still interactable); a running
//    drag ends.
// Pointer coordinates are screen pixels.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/EventHandlers.h"

namespace engine
{
class Graphic;

class EventSystem : public EngineService
{
  public:
    static constexpr float k_DefaultDragThreshold = 10.0f;

    EventSystem();

    void PollPlatform() override;
    // Handles one pointer event (the platform phase calls this for every queued event).
    void Process(const PointerEvent& i_Event);

    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float i_Pixels) { m_DragThreshold = i_Pixels; }

    const PointerEventData& Pointer() const { return m_Data; }
    SceneObject* PressedObject() const { return m_Data.pointerPress.Get(); }
    SceneObject* HoveredObject() const { return m_Data.pointerEnter.Get(); }
    bool IsPointerOverUi() const { return m_Data.pointerEnter.IsAlive(); }

    // The top-most raycast target under a screen point, or nullptr.
    static Graphic* Raycast(Vector2 i_Screen);

  private:
    void HandleDown(Vector2 i_Position);
    void HandleMove(Vector2 i_Position);
    void HandleUp(Vector2 i_Position);
    void UpdateHover(SceneObject* i_Hit);

    PointerEventData m_Data;
    std::vector<PointerEvent> m_Events;
    float m_DragThreshold = k_DefaultDragThreshold;
    bool m_Pressed = false;
};
}  // namespace engine
