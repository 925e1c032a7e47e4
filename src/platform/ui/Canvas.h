#pragma once
// A screen-space overlay drawn over the 3D scene. The canvas is scaled from a reference resolution
// (default portrait 1080 x 1920) so that layouts authored for it fit any screen: the scale factor
// is 2^lerp(log2(screenW / refW), log2(screenH / refH), match), match 0 following the width and 1
// the height.
//
// UI world space is the same for every canvas: screen pixels with the origin at the bottom-left
// corner of the screen and y growing upward. The canvas object is kept at the centre of the
// screen with a uniform scale equal to the scale factor, so its children lay out in canvas units
// (reference pixels) and their Transform world positions read in screen pixels. A canvas is a root
// object; live canvases draw in ascending sort order, ties in the order they became live.
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace engine
{
class Canvas : public Component
{
  public:
    static constexpr float k_DefaultReferenceWidth = 1080.0f;
    static constexpr float k_DefaultReferenceHeight = 1920.0f;

    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 i_Resolution);
    // 0 matches the width, 1 the height; clamped to 0..1.
    float MatchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float i_Match);
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int i_Order);

    // Screen pixels per canvas unit.
    float ScaleFactor() const { return m_ScaleFactor; }
    // The canvas rectangle in canvas units; its centre is the canvas object's origin.
    Vector2 Size() const { return m_Size; }
    UiRect LocalRect() const { return {-m_Size * 0.5f, m_Size * 0.5f}; }
    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }

    // Lays the canvas out for a screen of this size (in pixels); children keep their anchored
    // positions. Cheap when nothing changed.
    void SetScreenSize(int i_Width, int i_Height);

    // Screen pixels (y down) to UI world space (y up) and back.
    Vector2 ScreenToWorld(Vector2 i_Screen) const
    {
        return {i_Screen.x, static_cast<float>(m_ScreenHeight) - i_Screen.y};
    }
    Vector2 WorldToScreen(Vector2 i_World) const
    {
        return {i_World.x, static_cast<float>(m_ScreenHeight) - i_World.y};
    }

    // Live canvases in draw order (ascending sort order, then the order they became live).
    static std::span<Canvas* const> LiveCanvases();
    // Lays out every live canvas for the given screen size.
    static void SetScreenSizeForAll(int i_Width, int i_Height);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Relayout(bool i_Force);

    Vector2 m_ReferenceResolution{k_DefaultReferenceWidth, k_DefaultReferenceHeight};
    float m_Match = 0.0f;
    int m_SortOrder = 0;
    float m_ScaleFactor = 1.0f;
    Vector2 m_Size{k_DefaultReferenceWidth, k_DefaultReferenceHeight};
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    uint64_t m_LiveSequence = 0;
};
}  // namespace engine
