#pragma once
// Walk helpers shared by the draw pass and the raycast: the rectangle of a node given its
// parent's, and the mapping from UI world space to screen pixels. Internal to the UI library.
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui_detail
{
// Rect a node lays out in (its own when it has a RectTransform), and the rect its children see.
struct NodeRects
{
    RectTransform* rectTransform = nullptr;
    UiRect own;
    UiRect forChildren;
};

inline NodeRects RectsOf(const SceneObject& i_Object, const UiRect& i_ParentRect, const UiRect& i_CanvasRect)
{
    NodeRects rects;
    rects.rectTransform = i_Object.GetComponent<RectTransform>();
    if (rects.rectTransform != nullptr)
    {
        rects.own = rects.rectTransform->RectWithin(i_ParentRect);
        rects.forChildren = rects.own;
    }
    else
    {
        rects.forChildren = i_CanvasRect;
    }
    return rects;
}

// UI world space (y up, pixels) to screen pixels (y down).
inline Matrix4 WorldToScreen(float i_ScreenHeight)
{
    Matrix4 flip(1.0f);
    flip[1][1] = -1.0f;
    flip[3][1] = i_ScreenHeight;
    return flip;
}
}  // namespace engine::ui_detail
