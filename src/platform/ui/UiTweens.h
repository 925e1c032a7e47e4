#pragma once
// Tween helpers for UI values. Each drives one value of one component through the tween engine,
// sets the component's object as the target (the tween dies with it) and uses the component's
// address as the kill key, so Tweens::KillTarget(&image) stops every tween on that image. A
// component destroyed on its own leaves its tweens writing nowhere until they end.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::UiTweens
{
namespace detail
{
template <class C, class T, class Get, class Set>
Tween On(C& i_Component, Get i_Get, Set i_Set, const T& i_End, float i_Duration)
{
    const Ref<C> ref(i_Component);
    return Tweens::To(
        i_Component.Object(),
        [ref, i_Get]() -> T
        {
            C* c = ref.Get();
            return c != nullptr ? i_Get(*c) : T{};
        },
        [ref, i_Set](const T& i_Value)
        {
            if (C* c = ref.Get())
            {
                i_Set(*c, i_Value);
            }
        },
        i_End, i_Duration, &i_Component);
}
}  // namespace detail

// Colour of an image or a text label (the face colour).
inline Tween ColorTo(Graphic& i_Graphic, const Color& i_End, float i_Duration)
{
    return detail::On<Graphic, Color>(
        i_Graphic, [](const Graphic& i_G) { return i_G.GetColor(); },
        [](Graphic& i_G, const Color& i_V) { i_G.SetColor(i_V); }, i_End, i_Duration);
}

// Alpha only: the colour's red, green and blue stay as they are.
inline Tween Fade(Graphic& i_Graphic, float i_End, float i_Duration)
{
    return detail::On<Graphic, float>(
        i_Graphic, [](const Graphic& i_G) { return i_G.Alpha(); },
        [](Graphic& i_G, float i_V) { i_G.SetAlpha(i_V); }, i_End, i_Duration);
}

inline Tween OutlineColorTo(Text& i_Text, const Color& i_End, float i_Duration)
{
    return detail::On<Text, Color>(
        i_Text, [](const Text& i_T) { return i_T.OutlineColor(); },
        [](Text& i_T, const Color& i_V) { i_T.SetOutlineColor(i_V); }, i_End, i_Duration);
}

inline Tween Fade(CanvasGroup& i_Group, float i_End, float i_Duration)
{
    return detail::On<CanvasGroup, float>(
        i_Group, [](const CanvasGroup& i_G) { return i_G.Alpha(); },
        [](CanvasGroup& i_G, float i_V) { i_G.SetAlpha(i_V); }, i_End, i_Duration);
}

inline Tween FillAmount(Image& i_Image, float i_End, float i_Duration)
{
    return detail::On<Image, float>(
        i_Image, [](const Image& i_I) { return i_I.FillAmount(); },
        [](Image& i_I, float i_V) { i_I.SetFillAmount(i_V); }, i_End, i_Duration);
}

// The rect's size delta (its size, for elements whose anchors meet in a point).
inline Tween SizeDelta(RectTransform& i_Rect, Vector2 i_End, float i_Duration)
{
    return detail::On<RectTransform, Vector2>(
        i_Rect, [](const RectTransform& i_R) { return i_R.SizeDelta(); },
        [](RectTransform& i_R, Vector2 i_V) { i_R.SetSizeDelta(i_V); }, i_End, i_Duration);
}

inline Tween AnchoredPosition(RectTransform& i_Rect, Vector2 i_End, float i_Duration)
{
    return detail::On<RectTransform, Vector2>(
        i_Rect, [](const RectTransform& i_R) { return i_R.AnchoredPosition(); },
        [](RectTransform& i_R, Vector2 i_V) { i_R.SetAnchoredPosition(i_V); }, i_End, i_Duration);
}
}  // namespace engine::UiTweens
