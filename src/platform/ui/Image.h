#pragma once
// A UI image: a sprite (or a plain colour) stretched over the element's rectangle, optionally
// filled. Fill methods: horizontal (from the left, or the right), vertical (from the bottom, or
// the top), radial 360 (a sweep around the centre starting at the middle of one edge, clockwise or
// counter-clockwise). A fill keeps the sprite where it is and shows the given fraction of it.
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"

namespace engine
{
enum class eFillMethod
{
    None,
    Horizontal,
    Vertical,
    Radial360,
};

// Horizontal uses Left or Right (anything else reads as Left); vertical uses Bottom or Top
// (anything else reads as Bottom); radial 360 starts at the middle of the named edge.
enum class eFillOrigin
{
    Bottom,
    Right,
    Top,
    Left,
};

class Image : public Graphic
{
  public:
    const Sprite& GetSprite() const { return m_Sprite; }
    void SetSprite(const Sprite& i_Sprite) { m_Sprite = i_Sprite; }

    eFillMethod FillMethod() const { return m_FillMethod; }
    void SetFillMethod(eFillMethod i_Method) { m_FillMethod = i_Method; }
    eFillOrigin FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(eFillOrigin i_Origin) { m_FillOrigin = i_Origin; }
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool i_Clockwise) { m_FillClockwise = i_Clockwise; }
    float FillAmount() const { return m_FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float i_Amount) { m_FillAmount = Clamp01(i_Amount); }

    void AppendQuads(const UiRect& i_Rect, const Matrix4& i_LocalToScreen, const Color& i_Multiply,
                     UiDrawList& o_List) const override;

  private:
    Sprite m_Sprite;
    eFillMethod m_FillMethod = eFillMethod::None;
    eFillOrigin m_FillOrigin = eFillOrigin::Bottom;
    bool m_FillClockwise = true;
    float m_FillAmount = 1.0f;
};
}  // namespace engine
