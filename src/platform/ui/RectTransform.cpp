/*
 * Turns anchors, pivot and size delta into rectangles and keeps the Transform's local position in
 * step with them. The anchored position is not stored: it is the local position minus a cached
 * anchor reference, so AnchoredPosition and its setter first call Sync to refresh that cache. The
 * setters for anchors, pivot and size go through ApplyChange, which moves the Transform and then
 * walks down the hierarchy with RefreshChildren and Replace. Rectangles are computed on demand:
 * Rect climbs the parents until a canvas, a plain object or the root ends the climb.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine
{
namespace
{
// The rectangle that children of this transform lay out in: its own rect, a canvas rect, or the
// rect of the canvas above a plain object.
UiRect ChildSpaceRect(const Transform& i_Parent)
{
    const SceneObject& object = i_Parent.Object();
    // The canvas is tested first because an object can carry both components, and then the canvas
    // rectangle wins, as it does in Rect.
    if (const Canvas* canvas = object.GetComponent<Canvas>())
    {
        return canvas->LocalRect();
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>())
    {
        return rect->Rect();
    }
    // Below a plain object the nearest canvas counts directly; rect transforms between the two are
    // skipped.
    if (const Canvas* canvas = object.GetComponentInParent<Canvas>(true))
    {
        return canvas->LocalRect();
    }
    return {};
}
}  // namespace

UiRect RectTransform::RectFrom(const UiRect& i_Parent, Vector2 i_AnchorMin, Vector2 i_AnchorMax,
                               Vector2 i_Pivot, Vector2 i_SizeDelta)
{
    // When both anchors coincide the parent term is zero and the size delta is the size itself:
    // the default 100 with pivot 0.5 gives -50..50. With anchors 0 and 1, a parent 800 wide and a
    // delta of -20, the width is 780.
    const Vector2 size = i_Parent.Size() * (i_AnchorMax - i_AnchorMin) + i_SizeDelta;
    return {-i_Pivot * size, (Vector2(1.0f) - i_Pivot) * size};
}

Vector2 RectTransform::AnchorReferenceFrom(const UiRect& i_ParentRect) const
{
    // Anchors 0.25 and 0.75 with pivot 0.5 give 0.5; in a parent spanning -400..400 the reference
    // is then -400 + 800 * 0.5 = 0.
    const Vector2 anchor = m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot;
    return i_ParentRect.min + i_ParentRect.Size() * anchor;
}

UiRect RectTransform::ParentRect() const
{
    const Transform* parent = GetTransform().Parent();
    if (parent == nullptr)
    {
        return {};
    }
    return ChildSpaceRect(*parent);
}

UiRect RectTransform::Rect() const
{
    if (const Canvas* canvas = GetComponent<Canvas>())
    {
        return canvas->LocalRect();
    }
    return RectWithin(ParentRect());
}

void RectTransform::Sync() const
{
    const Transform* parent = GetTransform().Parent();
    // Notices only first use and a changed parent pointer. A parent that merely changes its
    // rectangle reaches this element through RefreshChildren and Replace.
    if (m_Synced && parent == m_SyncedParent)
    {
        return;
    }
    // On a re-parent only this reference changes: with local x 100 and a reference going from 0 to
    // 40, the anchored x reads 60 afterwards.
    m_AnchorReference = AnchorReferenceFrom(ParentRect());
    if (!m_Synced)
    {
        // A new element starts at its anchor reference point.
        Transform& transform = GetTransform();
        const Vector3 local = transform.LocalPosition();
        transform.SetLocalPosition(Vector3(m_AnchorReference, local.z));
    }
    // After a re-parent the Transform kept the position; the anchored position follows it.
    m_Synced = true;
    m_SyncedParent = parent;
}

void RectTransform::Awake()
{
    Sync();
}

Vector2 RectTransform::AnchoredPosition() const
{
    Sync();
    return Vector2(GetTransform().LocalPosition()) - m_AnchorReference;
}

void RectTransform::SetAnchoredPosition(Vector2 i_Position)
{
    Sync();
    Transform& transform = GetTransform();
    transform.SetLocalPosition(Vector3(m_AnchorReference + i_Position, transform.LocalPosition().z));
}

void RectTransform::ApplyChange(Vector2 i_AnchorMin, Vector2 i_AnchorMax, Vector2 i_Pivot,
                                Vector2 i_SizeDelta)
{
    // Must be read before the members change, while the cached reference still matches the old
    // anchors. With reference 100 and local x 130 it is 30; if the new reference is 200, the
    // element moves to 230.
    const Vector2 anchored = AnchoredPosition();
    m_AnchorMin = i_AnchorMin;
    m_AnchorMax = i_AnchorMax;
    m_Pivot = i_Pivot;
    m_SizeDelta = i_SizeDelta;
    m_AnchorReference = AnchorReferenceFrom(ParentRect());
    Transform& transform = GetTransform();
    transform.SetLocalPosition(Vector3(m_AnchorReference + anchored, transform.LocalPosition().z));
    // Comes last, since the children's rectangles derive from the values stored above.
    RefreshChildren(transform);
}

void RectTransform::SetAnchorMin(Vector2 i_Anchor)
{
    ApplyChange(i_Anchor, m_AnchorMax, m_Pivot, m_SizeDelta);
}
void RectTransform::SetAnchorMax(Vector2 i_Anchor)
{
    ApplyChange(m_AnchorMin, i_Anchor, m_Pivot, m_SizeDelta);
}
void RectTransform::SetAnchors(Vector2 i_Min, Vector2 i_Max)
{
    ApplyChange(i_Min, i_Max, m_Pivot, m_SizeDelta);
}
void RectTransform::SetPivot(Vector2 i_Pivot)
{
    ApplyChange(m_AnchorMin, m_AnchorMax, i_Pivot, m_SizeDelta);
}
void RectTransform::SetSizeDelta(Vector2 i_SizeDelta)
{
    ApplyChange(m_AnchorMin, m_AnchorMax, m_Pivot, i_SizeDelta);
}

void RectTransform::SetSizeWithCurrentAnchors(eAxis i_Axis, float i_Size)
{
    const int axis = static_cast<int>(i_Axis);
    Vector2 sizeDelta = m_SizeDelta;
    // Solves the size formula for the delta: a size of 500 in a parent of 800 with anchors 0 and 1
    // needs 500 - 800 = -300.
    sizeDelta[axis] = i_Size - ParentRect().Size()[axis] * (m_AnchorMax[axis] - m_AnchorMin[axis]);
    ApplyChange(m_AnchorMin, m_AnchorMax, m_Pivot, sizeDelta);
}

void RectTransform::Replace(const UiRect& i_ParentRect)
{
    Transform& transform = GetTransform();
    const Vector2 newReference = AnchorReferenceFrom(i_ParentRect);
    if (!m_Synced || transform.Parent() != m_SyncedParent)
    {
        // Not laid out against this parent yet: adopt the new reference, as Sync would.
        Sync();
        return;
    }
    // The check above proved the cache current for this parent, so the old reference can be
    // subtracted without another Sync.
    const Vector2 anchored = Vector2(transform.LocalPosition()) - m_AnchorReference;
    m_AnchorReference = newReference;
    transform.SetLocalPosition(Vector3(newReference + anchored, transform.LocalPosition().z));
}

void RectTransform::RefreshChildren(Transform& i_Parent)
{
    const auto& children = i_Parent.Children();
    if (children.empty())
    {
        return;
    }
    const UiRect parentRect = ChildSpaceRect(i_Parent);
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        Transform& child = *children[i];
        if (RectTransform* rect = child.Object().GetComponent<RectTransform>())
        {
            // A child canvas supplies its own rectangle and is not re-placed, but the walk still
            // continues below it.
            if (child.Object().GetComponent<Canvas>() == nullptr)
            {
                rect->Replace(parentRect);
            }
        }
        RefreshChildren(child);
    }
}

std::array<Vector3, 4> RectTransform::WorldCorners() const
{
    const UiRect rect = Rect();
    const Transform& transform = GetTransform();
    return {transform.TransformPoint(Vector3(rect.min.x, rect.min.y, 0.0f)),
            transform.TransformPoint(Vector3(rect.min.x, rect.max.y, 0.0f)),
            transform.TransformPoint(Vector3(rect.max.x, rect.max.y, 0.0f)),
            transform.TransformPoint(Vector3(rect.max.x, rect.min.y, 0.0f))};
}

UiRect RectTransform::ScreenRect() const
{
    const Canvas* canvas = GetCanvas();
    const float screenHeight = canvas != nullptr ? static_cast<float>(canvas->ScreenHeight())
                                                 : static_cast<float>(Input::ScreenHeight());
    const std::array<Vector3, 4> corners = WorldCorners();
    // Starting from a real corner keeps the origin out of the bounds. Taking the minimum and
    // maximum over all four also covers rotated elements, whose corners change order.
    UiRect bounds{Vector2(corners[0]), Vector2(corners[0])};
    for (const Vector3& corner : corners)
    {
        bounds.min = glm::min(bounds.min, Vector2(corner));
        bounds.max = glm::max(bounds.max, Vector2(corner));
    }
    // Flip to y down: the top edge (largest world y) becomes the smallest screen y.
    return {Vector2(bounds.min.x, screenHeight - bounds.max.y),
            Vector2(bounds.max.x, screenHeight - bounds.min.y)};
}

Canvas* RectTransform::GetCanvas() const
{
    return GetComponentInParent<Canvas>(true);
}
}  // namespace engine
