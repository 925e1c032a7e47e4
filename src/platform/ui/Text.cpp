/*
 * Measures labels and turns their text into one textured quad per visible glyph. Both jobs split
 * the string with the same line walk, and the line count follows the same rule, so measured height
 * and drawn lines agree. Drawing first fixes the top of the text block from the vertical
 * alignment, then places each line from its own width. Font metrics are in the font's own pixels
 * and are scaled by font size over pixel height. Positions are worked out with y up in the
 * element's space and mapped to the screen only when a quad's corners are stored.
 */
#include "platform/ui/Text.h"

#include <algorithm>

namespace engine
{
namespace
{
template <class F>
void ForEachLine(std::string_view i_Text, F&& i_Visit)
{
    // A trailing newline yields a last empty line: "a\n" visits "a" and then "". Empty text still
    // visits one empty line with index 0.
    std::size_t start = 0;
    int index = 0;
    while (true)
    {
        const std::size_t end = i_Text.find('\n', start);
        i_Visit(i_Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                index++);
        if (end == std::string_view::npos)
        {
            return;
        }
        start = end + 1;
    }
}

int LineCount(std::string_view i_Text)
{
    // Must stay in step with ForEachLine: newlines plus one, so "a\nb" gives 2 and empty text
    // gives 1.
    return static_cast<int>(std::count(i_Text.begin(), i_Text.end(), '\n')) + 1;
}
}  // namespace

float Text::PreferredWidth() const
{
    const Font& font = GetFont();
    float widest = 0.0f;
    ForEachLine(m_Text, [&](std::string_view i_Line, int)
                { widest = std::max(widest, font.MeasureWidth(i_Line, m_FontSize)); });
    return widest;
}

float Text::PreferredHeight() const
{
    const Font& font = GetFont();
    // Guards the division below; a font without a pixel height measures as 0.
    if (font.PixelHeight() <= 0.0f)
    {
        return 0.0f;
    }
    const float scale = m_FontSize / font.PixelHeight();
    const int lines = LineCount(m_Text);
    // The gap between lines is counted only between lines, not after the last. With pixel height
    // 32, line height 40, font size 16 and 3 lines: (120 - 8) * 0.5 = 56.
    return (static_cast<float>(lines) * font.LineHeight() - (font.LineHeight() - font.PixelHeight())) * scale;
}

void Text::AppendQuads(const UiRect& i_Rect, const Matrix4& i_LocalToScreen, const Color& i_Multiply,
                       UiDrawList& o_List) const
{
    const Font& font = GetFont();
    if (m_Text.empty() || font.PixelHeight() <= 0.0f)
    {
        return;
    }
    const float scale = m_FontSize / font.PixelHeight();
    const float lineHeight = font.LineHeight() * scale;
    const float blockHeight = PreferredHeight();
    // The top edge of the first line, with y up. Top alignment keeps the rect's upper edge; text
    // taller than the rect runs over it.
    float top = i_Rect.max.y;
    if (m_VAlign == eVerticalAlignment::Middle)
    {
        top = i_Rect.Center().y + blockHeight * 0.5f;
    }
    else if (m_VAlign == eVerticalAlignment::Bottom)
    {
        top = i_Rect.min.y + blockHeight;
    }

    // Emits the whole text once, shifted by the offset. The outline and the face share it, so
    // their glyphs line up exactly.
    auto emitGlyphs = [&](Vector2 i_Offset, const Color& i_Color)
    {
        ForEachLine(m_Text,
                    [&](std::string_view i_Line, int i_Index)
                    {
                        const float width = font.MeasureWidth(i_Line, m_FontSize);
                        float x = i_Rect.min.x;
                        if (m_HAlign == eHorizontalAlignment::Center)
                        {
                            x = i_Rect.Center().x - width * 0.5f;
                        }
                        else if (m_HAlign == eHorizontalAlignment::Right)
                        {
                            x = i_Rect.max.x - width;
                        }
                        // Each further line sits one scaled line height lower, hence the
                        // subtraction in a space where y grows upward.
                        const float baseline =
                            top - font.Ascent() * scale - static_cast<float>(i_Index) * lineHeight;
                        const Glyph* space = font.Find(U' ');
                        // The loop has no step of its own: NextCodepoint moves the position on,
                        // which is also why the continue below doesn't repeat a character.
                        for (std::size_t at = 0; at < i_Line.size();)
                        {
                            const Glyph* glyph = font.Find(NextCodepoint(i_Line, at));
                            // A character the font lacks takes the place of a space; if the font
                            // has no space either, it is dropped with no advance.
                            if (glyph == nullptr)
                            {
                                glyph = space;
                            }
                            if (glyph == nullptr)
                            {
                                continue;
                            }
                            // Glyphs without width, such as a blank, draw nothing but still move
                            // the pen.
                            if (glyph->size.x > 0.0f)
                            {
                                // Glyph offsets run y down from the baseline; the rect runs y up.
                                const float left = x + glyph->offset.x * scale + i_Offset.x;
                                const float upper = baseline - glyph->offset.y * scale + i_Offset.y;
                                const float right = left + glyph->size.x * scale;
                                const float lower = upper - glyph->size.y * scale;
                                UiQuad& quad = o_List.quads.emplace_back();
                                // Corners run upper left, upper right, lower right, lower left.
                                // The texture coordinates below follow the same order, so the two
                                // lists must change together.
                                quad.corners[0] = MapPoint(i_LocalToScreen, {left, upper});
                                quad.corners[1] = MapPoint(i_LocalToScreen, {right, upper});
                                quad.corners[2] = MapPoint(i_LocalToScreen, {right, lower});
                                quad.corners[3] = MapPoint(i_LocalToScreen, {left, lower});
                                quad.uvs[0] = glyph->uvMin;
                                quad.uvs[1] = {glyph->uvMax.x, glyph->uvMin.y};
                                quad.uvs[2] = glyph->uvMax;
                                quad.uvs[3] = {glyph->uvMin.x, glyph->uvMax.y};
                                quad.color = i_Color;
                                // The quad holds only the atlas's address, so the font must
                                // outlive the use of the draw list.
                                quad.texture = &font.Atlas();
                            }
                            x += glyph->advance * scale;
                        }
                    });
    };

    // Applies to outline and face alike; the label's own colour is multiplied in for the face
    // only.
    const Color factor = Tint() * i_Multiply;
    if (m_OutlineWidth > 0.0f && m_OutlineColor.a > 0.0f)
    {
        // The outline is the face drawn behind itself at eight offsets.
        const Color outline = m_OutlineColor * factor;
        const float w = m_OutlineWidth;
        // Shortens the diagonal steps to the same distance as the straight ones: for a width of 2,
        // d is about 1.41 and the diagonal's length is 2.
        const float d = w * 0.70710678f;
        const Vector2 offsets[8] = {{w, 0.0f}, {-w, 0.0f}, {0.0f, w}, {0.0f, -w},
                                    {d, d},    {-d, d},    {d, -d},   {-d, -d}};
        for (const Vector2& offset : offsets)
        {
            emitGlyphs(offset, outline);
        }
    }
    // Comes last so that the face lies over the outline. With an outline, a visible glyph costs
    // nine quads instead of one.
    emitGlyphs(Vector2(0.0f), GetColor() * factor);
}
}  // namespace engine
