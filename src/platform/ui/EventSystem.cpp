/*
 * Turns queued pointer events into calls on the UI handler interfaces. PollPlatform feeds Process,
 * which passes each event to the down, move or up method; these raycast for the graphic under the
 * pointer and walk up its parents to pick the objects to call. m_Data carries the hover, press and
 * drag targets from one event to the next and is also what the handlers receive, so they can see
 * the order in which its fields are set. A press lasts from HandleDown to HandleUp and is tracked
 * by m_Pressed.
 */
#include "platform/ui/EventSystem.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTree.h"

namespace engine
{
namespace
{
template <class H>
bool HasHandler(const SceneObject& i_Object)
{
    for (const auto& component : i_Object.Components())
    {
        if (component->IsLive() && dynamic_cast<H*>(component.get()) != nullptr)
        {
            return true;
        }
    }
    return false;
}

// The first object from i_Object upward with a live handler of kind H.
template <class H>
SceneObject* FindHandlerObject(SceneObject* i_Object)
{
    for (SceneObject* o = i_Object; o != nullptr; o = o->Parent())
    {
        if (HasHandler<H>(*o))
        {
            return o;
        }
    }
    return nullptr;
}

// Calls every live handler of kind H on the object. A handler may destroy anything, the object
// included, so the object is looked up again after each call.
template <class H, class F>
bool Execute(SceneObject* i_Object, F&& i_Call)
{
    if (i_Object == nullptr)
    {
        return false;
    }
    const Ref<SceneObject> object(i_Object);
    bool handled = false;
    // The size is read again on each pass because a handler may add or remove components while the
    // loop runs.
    for (std::size_t i = 0; object.IsAlive() && i < object->Components().size(); ++i)
    {
        Component* component = object->Components()[i].get();
        if (!component->IsLive())
        {
            continue;
        }
        if (H* handler = dynamic_cast<H*>(component))
        {
            handled = true;
            i_Call(*handler);
        }
    }
    return handled;
}

// Executes on the first object from i_Object upward that handles H; returns that object.
template <class H, class F>
SceneObject* ExecuteHierarchy(SceneObject* i_Object, F&& i_Call)
{
    // The target may be null when nothing up the chain handles H; Execute accepts that and does
    // nothing.
    SceneObject* target = FindHandlerObject<H>(i_Object);
    Execute<H>(target, i_Call);
    return target;
}

// Reverse draw order: later children first, each subtree before its root.
Graphic* RaycastNode(SceneObject& i_Object, const UiRect& i_ParentRect, const UiRect& i_CanvasRect,
                     Vector2 i_World)
{
    if (!i_Object.ActiveInHierarchy() || i_Object.IsPendingDestroy())
    {
        return nullptr;
    }
    // A group that does not block raycasts hides its whole subtree from the pointer, so the search
    // goes on with whatever lies behind it.
    if (const CanvasGroup* group = i_Object.GetComponent<CanvasGroup>();
        group != nullptr && group->IsLive() && !group->BlocksRaycasts())
    {
        return nullptr;
    }
    const bool isCanvas = i_Object.GetComponent<Canvas>() != nullptr;
    ui_detail::NodeRects rects;
    if (isCanvas)
    {
        rects.rectTransform = i_Object.GetComponent<RectTransform>();
        rects.own = rects.forChildren = i_CanvasRect;
    }
    else
    {
        rects = ui_detail::RectsOf(i_Object, i_ParentRect, i_CanvasRect);
    }
    const auto& children = i_Object.GetTransform().Children();
    for (std::size_t i = children.size(); i-- > 0;)
    {
        SceneObject& child = children[i]->Object();
        // Raycast visits the live canvases as roots of their own, so descending into a nested one
        // here would test it out of canvas order and against the wrong canvas rectangle.
        if (child.GetComponent<Canvas>() != nullptr)
        {
            continue;
        }
        if (Graphic* hit = RaycastNode(child, rects.forChildren, i_CanvasRect, i_World))
        {
            return hit;
        }
    }
    // An object without a RectTransform has no rectangle to hit, but its children have already
    // been tested above.
    if (rects.rectTransform == nullptr && !isCanvas)
    {
        return nullptr;
    }
    Graphic* graphic = i_Object.GetComponent<Graphic>();
    if (graphic == nullptr || !graphic->IsLive() || !graphic->RaycastTarget())
    {
        return nullptr;
    }
    // The point is taken into the object's local space, so a rotated or scaled object can still be
    // tested against a plain axis-aligned rectangle.
    const Vector3 local = i_Object.GetTransform().InverseTransformPoint(Vector3(i_World, 0.0f));
    return rects.own.Contains(Vector2(local)) ? graphic : nullptr;
}

bool IsSelfOrAncestor(const SceneObject* i_Candidate, const SceneObject* i_Of)
{
    // The walk starts at i_Of itself, so an object counts as its own ancestor. With i_Of null the
    // result is false, which makes UpdateHover exit or enter the whole chain up to the root.
    for (const SceneObject* o = i_Of; o != nullptr; o = o->Parent())
    {
        if (o == i_Candidate)
        {
            return true;
        }
    }
    return false;
}
}  // namespace

EventSystem::EventSystem()
{
    m_Events.reserve(32);
}

Graphic* EventSystem::Raycast(Vector2 i_Screen)
{
    const auto canvases = Canvas::LiveCanvases();
    for (std::size_t i = canvases.size(); i-- > 0;)
    {
        Canvas& canvas = *canvases[i];
        const Vector2 world = canvas.ScreenToWorld(i_Screen);
        if (Graphic* hit = RaycastNode(canvas.Object(), canvas.LocalRect(), canvas.LocalRect(), world))
        {
            return hit;
        }
    }
    return nullptr;
}

void EventSystem::PollPlatform()
{
    // The canvases get the current screen size before any event is processed, since Raycast maps
    // screen points through them.
    Canvas::SetScreenSizeForAll(Input::ScreenWidth(), Input::ScreenHeight());
    Input::Instance().Drain(m_Events);
    for (const PointerEvent& event : m_Events)
    {
        Process(event);
    }
}

void EventSystem::Process(const PointerEvent& i_Event)
{
    switch (i_Event.type)
    {
        case ePointerEventType::Down:
            HandleDown(i_Event.position);
            break;
        case ePointerEventType::Move:
            HandleMove(i_Event.position);
            break;
        case ePointerEventType::Up:
            HandleUp(i_Event.position);
            break;
    }
}

void EventSystem::UpdateHover(SceneObject* i_Hit)
{
    // For example, moving from an icon inside button B to button C, both under panel A, exits the
    // icon and then B, and enters C; A gets no call because the pointer never left it.
    SceneObject* previous = m_Data.pointerEnter.Get();
    if (previous == i_Hit)
    {
        return;
    }
    // Exit from the old object up to (not including) the first ancestor shared with the new one,
    // then enter from the new object up to that same ancestor.
    for (SceneObject* o = previous; o != nullptr && !IsSelfOrAncestor(o, i_Hit); o = o->Parent())
    {
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& i_H) { i_H.OnPointerExit(m_Data); });
    }
    // Switched between the two loops, so exit handlers still read the old object from m_Data and
    // enter handlers read the new one.
    m_Data.pointerEnter = i_Hit;
    for (SceneObject* o = i_Hit; o != nullptr && !IsSelfOrAncestor(o, previous); o = o->Parent())
    {
        Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& i_H) { i_H.OnPointerEnter(m_Data); });
    }
}

void EventSystem::HandleDown(Vector2 i_Position)
{
    if (m_Pressed)
    {
        HandleUp(m_Data.position);  // a lost up: finish the previous press first
    }
    m_Data.delta = i_Position - m_Data.position;
    m_Data.position = i_Position;
    m_Data.pressPosition = i_Position;
    m_Data.dragging = false;
    m_Data.eligibleForClick = true;
    m_Pressed = true;

    Graphic* graphic = Raycast(i_Position);
    SceneObject* hit = graphic != nullptr ? &graphic->Object() : nullptr;
    // Hover is updated before the press, because a touch may arrive with no move before it; enter
    // handlers thus run ahead of down handlers.
    UpdateHover(hit);
    m_Data.rawPointerPress = hit;
    SceneObject* press = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& i_H) { i_H.OnPointerDown(m_Data); });
    // Lets an object that handles only clicks become the pressed object, which HandleUp needs in
    // order to click it.
    if (press == nullptr)
    {
        press = FindHandlerObject<IPointerClickHandler>(hit);
    }
    m_Data.pointerPress = press;
    m_Data.pointerDrag = FindHandlerObject<IDragHandler>(hit);
}

void EventSystem::HandleMove(Vector2 i_Position)
{
    m_Data.delta = i_Position - m_Data.position;
    m_Data.position = i_Position;
    Graphic* graphic = Raycast(i_Position);
    UpdateHover(graphic != nullptr ? &graphic->Object() : nullptr);
    if (!m_Pressed)
    {
        return;
    }
    SceneObject* drag = m_Data.pointerDrag.Get();
    if (drag == nullptr)
    {
        return;
    }
    // The distance is measured from the press position, not from the last move, so slow movement
    // adds up. With the default of 10, a press at (100, 100) starts dragging at (106, 108),
    // exactly 10 pixels away.
    if (!m_Data.dragging && glm::length(i_Position - m_Data.pressPosition) >= m_DragThreshold)
    {
        m_Data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& i_H) { i_H.OnBeginDrag(m_Data); });
    }
    if (m_Data.dragging)
    {
        // The target is fetched again because the begin-drag handler may have destroyed it. The
        // move that starts a drag also delivers the first OnDrag.
        Execute<IDragHandler>(m_Data.pointerDrag.Get(), [&](IDragHandler& i_H) { i_H.OnDrag(m_Data); });
    }
}

void EventSystem::HandleUp(Vector2 i_Position)
{
    if (!m_Pressed)
    {
        return;
    }
    // A release at a new position counts as a final move, so hover and drag catch up first. This
    // must come before m_Pressed is cleared, or HandleMove would skip the drag.
    if (i_Position != m_Data.position)
    {
        HandleMove(i_Position);
    }
    m_Pressed = false;
    m_Data.delta = Vector2(0.0f);

    Graphic* graphic = Raycast(i_Position);
    SceneObject* hit = graphic != nullptr ? &graphic->Object() : nullptr;
    SceneObject* press = m_Data.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& i_H) { i_H.OnPointerUp(m_Data); });
    press = m_Data.pointerPress.Get();  // the up handler may have destroyed it
    // Pressing a button's icon and releasing on its label still clicks, as both lead up to the
    // same button. If an inner object took the press through a down handler and only its parent
    // handles clicks, the two differ and no click is sent.
    if (press != nullptr && m_Data.eligibleForClick && FindHandlerObject<IPointerClickHandler>(hit) == press)
    {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& i_H) { i_H.OnPointerClick(m_Data); });
    }
    if (m_Data.dragging)
    {
        Execute<IEndDragHandler>(m_Data.pointerDrag.Get(),
                                 [&](IEndDragHandler& i_H) { i_H.OnEndDrag(m_Data); });
    }
    // Cleared only after the up, click and end-drag calls, so those handlers can still read the
    // targets from m_Data.
    m_Data.pointerPress = nullptr;
    m_Data.rawPointerPress = nullptr;
    m_Data.pointerDrag = nullptr;
    m_Data.dragging = false;
    m_Data.eligibleForClick = false;
    // A finger leaves the screen on up: nothing stays hovered.
    UpdateHover(nullptr);
}
}  // namespace engine
