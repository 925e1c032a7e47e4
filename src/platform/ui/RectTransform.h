#pragma once
// The rectangle of a UI element: anchors (min, max) as fractions of the parent rectangle, a pivot
// as a fraction of its own rectangle, an anchored position and a size delta.
//
//   size             = parentSize * (anchorMax - anchorMin) + sizeDelta
//   anchor reference = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot)
//   local position   = anchor reference + anchoredPosition   (the object's Transform)
//   Rect()           = {-pivot * size, (1 - pivot) * size}  (in the element's own space)
//
// The Transform is the one truth for the position: setting or tweening the object's position
// moves the element and AnchoredPosition() follows. When a parent rectangle changes (size, anchors,
// pivot, a canvas resize) the children keep their anchored positions. A rect whose parent has no
// RectTransform is relative to its canvas. A freshly added RectTransform starts at its anchor
// reference point (anchored position 0).
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace engine
{
class Canvas;

class RectTransform : public Component
{
  public:
    Vector2 AnchorMin() const { return m_AnchorMin; }
    Vector2 AnchorMax() const { return m_AnchorMax; }
    void SetAnchorMin(Vector2 i_Anchor);
    void SetAnchorMax(Vector2 i_Anchor);
    void SetAnchors(Vector2 i_Min, Vector2 i_Max);
    Vector2 Pivot() const { return m_Pivot; }
    void SetPivot(Vector2 i_Pivot);
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 i_SizeDelta);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 i_Position);
    // Sets the size along one axis, keeping the anchors (changes the size delta).
    void SetSizeWithCurrentAnchors(eAxis i_Axis, float i_Size);

    // Own rectangle in the element's local space (its pivot is the origin).
    UiRect Rect() const;
    // Own rectangle given the parent's rectangle (for walks that carry the parent rect down).
    UiRect RectWithin(const UiRect& i_ParentRect) const
    {
        return RectFrom(i_ParentRect, m_AnchorMin, m_AnchorMax, m_Pivot, m_SizeDelta);
    }
    Vector2 Size() const { return Rect().Size(); }
    // The parent's rectangle in the parent's local space (the canvas rectangle when the parent
    // has no RectTransform).
    UiRect ParentRect() const;
    // The corners in UI world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;
    // Axis-aligned bounds of the corners in screen pixels (origin top-left, y down).
    UiRect ScreenRect() const;
    bool ContainsScreenPoint(Vector2 i_Screen) const { return ScreenRect().Contains(i_Screen); }

    void Awake() override;

    // The canvas this element belongs to (nearest above it, itself included), or nullptr.
    Canvas* GetCanvas() const;

    // Re-places every child rect of i_Parent after its rectangle changed, keeping their anchored
    // positions; recurses into their children.
    static void RefreshChildren(Transform& i_Parent);

  private:
    friend class Canvas;
    // Rect of this element computed from a known parent rect.
    static UiRect RectFrom(const UiRect& i_Parent, Vector2 i_AnchorMin, Vector2 i_AnchorMax, Vector2 i_Pivot,
                           Vector2 i_SizeDelta);
    Vector2 AnchorReferenceFrom(const UiRect& i_ParentRect) const;
    // Brings the cached anchor reference up to date after a re-parent (or on first use).
    void Sync() const;
    // Applies a change of anchors, pivot or size: keeps the anchored position, re-places children.
    void ApplyChange(Vector2 i_AnchorMin, Vector2 i_AnchorMax, Vector2 i_Pivot, Vector2 i_SizeDelta);
    void Replace(const UiRect& i_ParentRect);

    Vector2 m_AnchorMin{0.5f};
    Vector2 m_AnchorMax{0.5f};
    Vector2 m_Pivot{0.5f};
    Vector2 m_SizeDelta{100.0f};
    // Where the anchored position is measured from, in the parent's space, as last laid out.
    mutable Vector2 m_AnchorReference{0.0f};
    mutable const Transform* m_SyncedParent = nullptr;
    mutable bool m_Synced = false;
};
}  // namespace engine
