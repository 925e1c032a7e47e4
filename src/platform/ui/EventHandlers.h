#pragma once
// The pointer events of the UI and the interfaces that receive them. A component receives an
// event by implementing the interface; the event system sends each event to the first object, from
// the hit object up through its parents, that has a live component implementing it, and calls
// every live implementing component on that object.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine
{
class SceneObject;

struct PointerEventData
{
    Vector2 position{0.0f};            // screen pixels, origin top-left, y down
    Vector2 delta{0.0f};               // movement since the previous event, screen pixels
    Vector2 pressPosition{0.0f};       // where the pointer went down
    Ref<SceneObject> pointerEnter;     // the object under the pointer that received enter
    Ref<SceneObject> pointerPress;     // the object that received the down
    Ref<SceneObject> rawPointerPress;  // the raycast hit at the down
    Ref<SceneObject> pointerDrag;      // the object receiving drag events
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler
{
  public:
    virtual void OnPointerDown(const PointerEventData& i_Event) = 0;

  protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler
{
  public:
    virtual void OnPointerUp(const PointerEventData& i_Event) = 0;

  protected:
    ~IPointerUpHandler() = default;
};

class IPointerClickHandler
{
  public:
    virtual void OnPointerClick(const PointerEventData& i_Event) = 0;

  protected:
    ~IPointerClickHandler() = default;
};

class IPointerEnterHandler
{
  public:
    virtual void OnPointerEnter(const PointerEventData& i_Event) = 0;

  protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler
{
  public:
    virtual void OnPointerExit(const PointerEventData& i_Event) = 0;

  protected:
    ~IPointerExitHandler() = default;
};

class IBeginDragHandler
{
  public:
    virtual void OnBeginDrag(const PointerEventData& i_Event) = 0;

  protected:
    ~IBeginDragHandler() = default;
};

class IDragHandler
{
  public:
    virtual void OnDrag(const PointerEventData& i_Event) = 0;

  protected:
    ~IDragHandler() = default;
};

class IEndDragHandler
{
  public:
    virtual void OnEndDrag(const PointerEventData& i_Event) = 0;

  protected:
    ~IEndDragHandler() = default;
};
}  // namespace engine
