#include "platform/ui/Image.h"

#include <cmath>
#include <numbers>

namespace engine
{
namespace
{
// Emits one quad whose four local points (any convex quad, listed around its outline) take their
// texture coordinates from where they sit in the rect, so a fill shows the sprite in place.
void EmitQuad(const UiRect& i_Rect, const Sprite& i_Sprite, const Matrix4& i_LocalToScreen,
              const Color& i_Color, const Vector2 (&i_Points)[4], UiDrawList& o_List)
{
    UiQuad& quad = o_List.quads.emplace_back();
    const Vector2 size = glm::max(i_Rect.Size(), Vector2(1e-6f));
    for (int i = 0; i < 4; ++i)
    {
        const Vector2 p = i_Points[i];
        quad.corners[i] = MapPoint(i_LocalToScreen, p);
        const float u = (p.x - i_Rect.min.x) / size.x;
        const float v = (i_Rect.max.y - p.y) / size.y;  // texture rows run top-down
        quad.uvs[i] =
            Vector2(Lerp(i_Sprite.uvMin.x, i_Sprite.uvMax.x, u), Lerp(i_Sprite.uvMin.y, i_Sprite.uvMax.y, v));
    }
    quad.color = i_Color;
    quad.texture = i_Sprite.texture;
}

void EmitRect(const UiRect& i_Full, const UiRect& i_Part, const Sprite& i_Sprite,
              const Matrix4& i_LocalToScreen, const Color& i_Color, UiDrawList& o_List)
{
    const Vector2 points[4] = {{i_Part.min.x, i_Part.max.y},
                               {i_Part.max.x, i_Part.max.y},
                               {i_Part.max.x, i_Part.min.y},
                               {i_Part.min.x, i_Part.min.y}};
    EmitQuad(i_Full, i_Sprite, i_LocalToScreen, i_Color, points, o_List);
}

// Radial 360: the rect is cut into four quadrants around its centre, each from the middle of one
// edge through a corner to the middle of the next edge. The sweep is uniform in the rect's
// normalised space. Each quadrant is one quad (centre, edge middle, corner, end point); a sweep
// that has not reached the corner yet makes a triangle (the end point repeated).
void EmitRadial(const UiRect& i_Rect, eFillOrigin i_Origin, bool i_Clockwise, float i_Amount,
                const Sprite& i_Sprite, const Matrix4& i_LocalToScreen, const Color& i_Color,
                UiDrawList& o_List)
{
    const Vector2 c = i_Rect.Center();
    const Vector2 lo = i_Rect.min;
    const Vector2 hi = i_Rect.max;
    // The outline clockwise as seen on screen (y up), from the bottom middle.
    const Vector2 outline[8] = {{c.x, lo.y}, {lo.x, lo.y}, {lo.x, c.y}, {lo.x, hi.y},
                                {c.x, hi.y}, {hi.x, hi.y}, {hi.x, c.y}, {hi.x, lo.y}};
    int start = 0;
    switch (i_Origin)
    {
        case eFillOrigin::Bottom:
            start = 0;
            break;
        case eFillOrigin::Left:
            start = 2;
            break;
        case eFillOrigin::Top:
            start = 4;
            break;
        case eFillOrigin::Right:
            start = 6;
            break;
    }
    const int step = i_Clockwise ? 1 : -1;
    auto at = [&](int i_Index) { return outline[((i_Index % 8) + 8) % 8]; };
    for (int q = 0; q < 4; ++q)
    {
        const float fraction = Clamp01(i_Amount * 4.0f - static_cast<float>(q));
        if (fraction <= 0.0f)
        {
            break;
        }
        const int first = start + step * 2 * q;
        const Vector2 edgeStart = at(first);
        const Vector2 corner = at(first + step);
        const Vector2 edgeEnd = at(first + 2 * step);
        const float angle = fraction * std::numbers::pi_v<float> * 0.5f;
        Vector2 points[4];
        points[0] = c;
        points[1] = edgeStart;
        if (fraction >= 1.0f)
        {
            points[2] = corner;
            points[3] = edgeEnd;
        }
        else if (fraction <= 0.5f)
        {
            // Still on the edge from the start middle to the corner.
            const float t = std::tan(angle);
            points[2] = edgeStart + (corner - edgeStart) * t;
            points[3] = points[2];
        }
        else
        {
            const float t = std::tan(std::numbers::pi_v<float> * 0.5f - angle);
            points[2] = corner;
            points[3] = edgeEnd + (corner - edgeEnd) * t;
        }
        EmitQuad(i_Rect, i_Sprite, i_LocalToScreen, i_Color, points, o_List);
    }
}
}  // namespace

void Image::AppendQuads(const UiRect& i_Rect, const Matrix4& i_LocalToScreen, const Color& i_Multiply,
                        UiDrawList& o_List) const
{
    const Color color = GetColor() * Tint() * i_Multiply;
    const float amount = m_FillAmount;
    switch (m_FillMethod)
    {
        case eFillMethod::None:
            EmitRect(i_Rect, i_Rect, m_Sprite, i_LocalToScreen, color, o_List);
            break;
        case eFillMethod::Horizontal:
        case eFillMethod::Vertical:
        {
            if (amount <= 0.0f)
            {
                break;
            }
            // The filled part grows from the origin edge along the fill axis.
            const int axis = m_FillMethod == eFillMethod::Horizontal ? 0 : 1;
            const bool fromFar = m_FillOrigin == (axis == 0 ? eFillOrigin::Right : eFillOrigin::Top);
            UiRect part = i_Rect;
            const float length = (i_Rect.max[axis] - i_Rect.min[axis]) * amount;
            if (fromFar)
            {
                part.min[axis] = i_Rect.max[axis] - length;
            }
            else
            {
                part.max[axis] = i_Rect.min[axis] + length;
            }
            EmitRect(i_Rect, part, m_Sprite, i_LocalToScreen, color, o_List);
            break;
        }
        case eFillMethod::Radial360:
            EmitRadial(i_Rect, m_FillOrigin, m_FillClockwise, amount, m_Sprite, i_LocalToScreen, color,
                       o_List);
            break;
    }
}
}  // namespace engine
