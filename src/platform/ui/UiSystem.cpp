/*
 * Rebuilds the UI's quad list from the live canvases. Each canvas draws its own graphic and then
 * its children, recursing depth first while passing down the parent rectangle and the alpha
 * gathered so far. The list is a member that is cleared and refilled, so the returned reference
 * shows the newest build only.
 */
#include "platform/ui/UiSystem.h"

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTree.h"

namespace engine
{
namespace
{
void DrawNode(SceneObject& i_Object, const UiRect& i_ParentRect, const UiRect& i_CanvasRect, float i_Alpha,
              const Matrix4& i_WorldToScreen, UiDrawList& o_List)
{
    // Returning here drops the whole subtree, not just this object.
    if (!i_Object.ActiveInHierarchy() || i_Object.IsPendingDestroy())
    {
        return;
    }
    float alpha = i_Alpha;
    if (const CanvasGroup* group = i_Object.GetComponent<CanvasGroup>(); group != nullptr && group->IsLive())
    {
        // Group alphas multiply on the way down: 0.5 inside 0.5 leaves 0.25.
        alpha *= group->Alpha();
    }
    if (alpha <= 0.0f)
    {
        return;  // nothing below can show
    }
    const ui_detail::NodeRects rects = ui_detail::RectsOf(i_Object, i_ParentRect, i_CanvasRect);
    // Without a RectTransform the node has no rect to draw in, but its children are still visited,
    // laid out against the canvas rect.
    if (rects.rectTransform != nullptr)
    {
        const Graphic* graphic = i_Object.GetComponent<Graphic>();
        if (graphic != nullptr && graphic->IsLive())
        {
            const Matrix4 localToScreen = i_WorldToScreen * i_Object.GetTransform().LocalToWorld();
            graphic->AppendQuads(rects.own, localToScreen, Color(1.0f, 1.0f, 1.0f, alpha), o_List);
        }
    }
    const auto& children = i_Object.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        SceneObject& child = children[i]->Object();
        if (child.GetComponent<Canvas>() == nullptr)  // a nested canvas draws on its own
        {
            DrawNode(child, rects.forChildren, i_CanvasRect, alpha, i_WorldToScreen, o_List);
        }
    }
}
}  // namespace

UiSystem::UiSystem()
{
    m_List.quads.reserve(1024);
}

void UiSystem::PollPlatform()
{
    Canvas::SetScreenSizeForAll(Input::ScreenWidth(), Input::ScreenHeight());
}

const UiDrawList& UiSystem::BuildUiDrawList(int i_ScreenWidth, int i_ScreenHeight)
{
    // Must precede the LocalRect calls below, which read the layout for this size.
    Canvas::SetScreenSizeForAll(i_ScreenWidth, i_ScreenHeight);
    m_List.Clear();
    // Flips y: at a screen height of 720, world y 700 becomes 20.
    const Matrix4 worldToScreen = ui_detail::WorldToScreen(static_cast<float>(i_ScreenHeight));
    for (Canvas* canvas : Canvas::LiveCanvases())
    {
        SceneObject& root = canvas->Object();
        const UiRect canvasRect = canvas->LocalRect();
        // Starts afresh per canvas, so a nested canvas takes its own group's alpha and not that of
        // the objects above it.
        float alpha = 1.0f;
        if (const CanvasGroup* group = root.GetComponent<CanvasGroup>(); group != nullptr && group->IsLive())
        {
            alpha = group->Alpha();
        }
        if (alpha <= 0.0f)
        {
            continue;
        }
        if (const Graphic* graphic = root.GetComponent<Graphic>(); graphic != nullptr && graphic->IsLive())
        {
            graphic->AppendQuads(canvasRect, worldToScreen * root.GetTransform().LocalToWorld(),
                                 Color(1.0f, 1.0f, 1.0f, alpha), m_List);
        }
        const auto& children = root.GetTransform().Children();
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            SceneObject& child = children[i]->Object();
            // Nested canvases are skipped here because the outer loop reaches them itself;
            // recursing too would draw them twice.
            if (child.GetComponent<Canvas>() == nullptr)
            {
                DrawNode(child, canvasRect, canvasRect, alpha, worldToScreen, m_List);
            }
        }
    }
    return m_List;
}
}  // namespace engine
