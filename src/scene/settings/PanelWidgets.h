/*
 * Builds panel parts in small steps: an object is created on the UI layer, given its one
 * rectangle, then a picture or text. The helpers return what they add, where callers need it, so
 * that it can be wired into components. Positions are offsets from an anchor, with y growing
 * upwards.
 */
#pragma once
// The building blocks the settings, consent and rate-us panels are authored from: UI-layer nodes,
// centred rectangles, sprites, outlined labels and the panels' shared colours.
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim::settingspart::widgets
{
using engine::Color;
using engine::Vector2;

constexpr int k_UILayer = 5;
inline const Color k_Outline{0.12f, 0.08f, 0.22f, 1.0f};
inline const Color k_Dim{0.05f, 0.03f, 0.12f, 0.7f};
inline const Color k_Panel{0.2f, 0.15f, 0.36f, 0.97f};
inline const Color k_Row{0.28f, 0.22f, 0.46f, 1.0f};
inline const Color k_Green{0.24f, 0.78f, 0.36f, 1.0f};
inline const Color k_Gold{1.0f, 0.84f, 0.25f, 1.0f};

// A null parent makes a root object. The layer is set on each object here, so nodes created
// another way need it set separately.
inline engine::SceneObject& Node(const char* i_Name, engine::SceneObject* i_Parent)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(
        i_Name, i_Parent != nullptr ? &i_Parent->GetTransform() : nullptr);
    object.SetLayer(k_UILayer);
    return object;
}

// Both anchors sit on one point, so the size does not follow the parent's. Adds the RectTransform
// itself: call it once per object, and not together with Stretch.
inline engine::RectTransform& Rect(engine::SceneObject& i_Object, Vector2 i_Anchor, Vector2 i_Size,
                                   Vector2 i_Position = Vector2(0.0f))
{
    auto& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(i_Anchor, i_Anchor);
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

// Anchors on opposite corners with a zero size delta make the rectangle fill its parent, whatever
// the parent's size.
inline void Stretch(engine::SceneObject& i_Object)
{
    auto& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
}

// Taps pass through by default, so decoration does not block the control behind it. Backgrounds
// and buttons pass true to receive them.
inline engine::Image& Picture(engine::SceneObject& i_Object, std::string_view i_Sprite, const Color& i_Color,
                              bool i_Raycast = false)
{
    auto& image = i_Object.AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find(i_Sprite));
    image.SetColor(i_Color);
    image.SetRaycastTarget(i_Raycast);
    return image;
}

// Creates a child of its own for the text, centred on the parent and shifted by the position. It
// is not a raycast target, so a tap on a caption still reaches the button under it.
inline engine::Text& Label(engine::SceneObject& i_Parent, const char* i_Name, std::string_view i_Text,
                           float i_Size, Vector2 i_Box, Vector2 i_Position,
                           const Color& i_Color = engine::Colors::White,
                           engine::eHorizontalAlignment i_Alignment = engine::eHorizontalAlignment::Center)
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    Rect(object, {0.5f, 0.5f}, i_Box, i_Position);
    auto& text = object.AddComponent<engine::Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_Size);
    text.SetColor(i_Color);
    text.SetAlignment(i_Alignment, engine::eVerticalAlignment::Middle);
    text.SetOutline(k_Outline, 5.0f);
    text.SetRaycastTarget(false);
    return text;
}
}  // namespace TorvinSDKSlim::settingspart::widgets
