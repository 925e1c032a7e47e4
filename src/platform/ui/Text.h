#pragma once
// A text label: a string drawn with a bitmap font at a font size (canvas units from the top of
// the ascent to the bottom of the descent), a face colour, an alignment inside the element's
// rectangle and an optional outline (colour, width in canvas units) drawn behind the face. Lines
// break only at '\n'; text is not clipped to the rectangle.
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace engine
{
enum class eHorizontalAlignment
{
    Left,
    Center,
    Right,
};

enum class eVerticalAlignment
{
    Top,
    Middle,
    Bottom,
};

class Text : public Graphic
{
  public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string_view i_Text) { m_Text.assign(i_Text); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float i_Size) { m_FontSize = i_Size; }
    eHorizontalAlignment HorizontalAlignment() const { return m_HAlign; }
    eVerticalAlignment VerticalAlignment() const { return m_VAlign; }
    void SetAlignment(eHorizontalAlignment i_Horizontal, eVerticalAlignment i_Vertical)
    {
        m_HAlign = i_Horizontal;
        m_VAlign = i_Vertical;
    }
    const Color& OutlineColor() const { return m_OutlineColor; }
    void SetOutlineColor(const Color& i_Color) { m_OutlineColor = i_Color; }
    float OutlineWidth() const { return m_OutlineWidth; }
    void SetOutlineWidth(float i_Width) { m_OutlineWidth = i_Width; }
    void SetOutline(const Color& i_Color, float i_Width)
    {
        m_OutlineColor = i_Color;
        m_OutlineWidth = i_Width;
    }
    // nullptr selects the default font.
    void SetFont(const Font* i_Font) { m_Font = i_Font; }
    const Font& GetFont() const { return m_Font != nullptr ? *m_Font : Font::Default(); }

    // Width of the widest line and height of all lines, in canvas units.
    float PreferredWidth() const;
    float PreferredHeight() const;

    void AppendQuads(const UiRect& i_Rect, const Matrix4& i_LocalToScreen, const Color& i_Multiply,
                     UiDrawList& o_List) const override;

  private:
    std::string m_Text;
    float m_FontSize = 36.0f;
    eHorizontalAlignment m_HAlign = eHorizontalAlignment::Center;
    eVerticalAlignment m_VAlign = eVerticalAlignment::Middle;
    Color m_OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float m_OutlineWidth = 0.0f;
    const Font* m_Font = nullptr;
};
}  // namespace engine
