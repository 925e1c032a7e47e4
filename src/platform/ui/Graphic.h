#pragma once
// Base of everything the UI draws (images, text labels). A graphic has a colour, a tint that
// selectables (buttons) drive for their transitions, and a raycast-target flag: only raycast
// targets are found by the event system. It lays itself out in its RectTransform's rectangle.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

namespace engine
{
class RectTransform;

class Graphic : public Component
{
  public:
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& i_Color) { m_Color = i_Color; }
    float Alpha() const { return m_Color.a; }
    void SetAlpha(float i_Alpha) { m_Color.a = i_Alpha; }

    // Multiplies the colour when drawn; set by a selectable's colour transition.
    const Color& Tint() const { return m_Tint; }
    void SetTint(const Color& i_Tint) { m_Tint = i_Tint; }

    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool i_Value) { m_RaycastTarget = i_Value; }

    RectTransform* GetRectTransform() const;

    // Appends the graphic's quads. i_Rect is its rectangle in local space, i_LocalToScreen maps
    // local points to screen pixels, i_Multiply is the inherited colour factor (tint and the
    // canvas groups' alpha) to apply on top of the graphic's own colours.
    virtual void AppendQuads(const UiRect& i_Rect, const Matrix4& i_LocalToScreen, const Color& i_Multiply,
                             UiDrawList& o_List) const = 0;

  private:
    Color m_Color{1.0f};
    Color m_Tint{1.0f};
    bool m_RaycastTarget = true;
};

// Maps a local point through a local-to-screen matrix.
inline Vector2 MapPoint(const Matrix4& i_Matrix, Vector2 i_Point)
{
    const Vector4 p = i_Matrix * Vector4(i_Point.x, i_Point.y, 0.0f, 1.0f);
    return {p.x, p.y};
}
}  // namespace engine
