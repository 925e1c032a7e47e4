#pragma once
// An axis-aligned rectangle given by its minimum and maximum corners. In canvas space y grows
// upward (min is the bottom-left corner); in screen pixels y grows downward (min is top-left).
#include "platform/core/Math.h"

namespace engine
{
struct UiRect
{
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    static UiRect FromPositionSize(Vector2 i_Position, Vector2 i_Size)
    {
        return {i_Position, i_Position + i_Size};
    }

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    // Inclusive on every edge, so a point on the border of two touching rects hits both.
    bool Contains(Vector2 i_Point) const
    {
        return i_Point.x >= min.x && i_Point.x <= max.x && i_Point.y >= min.y && i_Point.y <= max.y;
    }
    bool operator==(const UiRect&) const = default;
};

enum class eAxis
{
    Horizontal = 0,
    Vertical = 1,
};
}  // namespace engine
