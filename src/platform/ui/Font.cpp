/*
 * Loads TrueType fonts into a glyph atlas, decodes UTF-8 and measures lines of text.
 * LoadFromMemory reads the metrics and assigns each glyph a place in the atlas, but draws nothing;
 * it leaves a Raster behind with what drawing needs. MakePixels later uses that Raster to fill the
 * atlas, once, and then frees it. Find serves lookups from the stored metrics, so measuring works
 * before any pixels exist.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Log.h"

// The one translation unit that compiles the TrueType rasteriser; kept internal so no other
// library's copy can clash with it.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine
{
namespace embedded
{
std::span<const unsigned char> FontData();
std::string_view FontLicence();
}  // namespace embedded

namespace
{
constexpr float k_DefaultPixelHeight = 64.0f;
constexpr int k_AtlasWidth = 1024;
constexpr int k_AtlasHeight = 1024;
// Empty pixels around each glyph keep filtered sampling at its edge from picking up a neighbour.
constexpr int k_Padding = 2;

// Beyond Latin-1: what texts of screens, prices and scores use. Sorted.
constexpr char32_t k_Symbols[] = {
    0x2013, 0x2014,                  // en and em dash
    0x2018, 0x2019, 0x201C, 0x201D,  // curly quotes
    0x2022, 0x2026,                  // bullet, ellipsis
    0x20AC, 0x2122,                  // euro, trade mark
    0x2190, 0x2191, 0x2192, 0x2193,  // arrows
    0x25B6, 0x25C0,                  // play triangles
    0x2605, 0x2606,                  // stars
    0x2665, 0x266A,                  // heart, note
    0x2713, 0x2714, 0x2716,          // check marks, heavy cross
};

// The characters the atlas holds, in atlas order.
std::vector<char32_t> Repertoire()
{
    // The result is in ascending order, which Find relies on for its binary search of the symbols.
    // It holds 95 + 96 Latin-1 characters and 23 symbols, 214 in all; the control codes 127 to 159
    // are left out.
    std::vector<char32_t> chars;
    for (char32_t c = 32; c <= 126; ++c)
    {
        chars.push_back(c);
    }
    for (char32_t c = 160; c <= 255; ++c)
    {
        chars.push_back(c);
    }
    chars.insert(chars.end(), std::begin(k_Symbols), std::end(k_Symbols));
    return chars;
}
}  // namespace

struct Font::Raster
{
    struct Placement
    {
        char32_t c;
        int x, y, width, height;
    };
    // info points into these bytes rather than copying them, so they must stay unchanged for as
    // long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;
    std::vector<Placement> glyphs;
};

// Defined here, where Raster is a complete type, because destroying the unique_ptr to it needs the
// full definition.
Font::Font() = default;
Font::~Font() = default;

void Font::MakePixels() const
{
    // Callers on several threads may ask for the pixels of one const font; the first does the work
    // and the others wait for it.
    std::call_once(
        m_Rasterised,
        [this]
        {
            CpuImage& atlas = m_Atlas;
            atlas.rgba.assign(static_cast<std::size_t>(atlas.width) * atlas.height * 4, 0);
            // A font whose data could not be read was never given a Raster, so there is nothing to
            // draw.
            if (m_Raster == nullptr)
            {
                return;
            }
            std::vector<unsigned char> coverage(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
            for (const Raster::Placement& g : m_Raster->glyphs)
            {
                // Passing the atlas width as the stride lets the glyph be drawn straight into its
                // place. One at (2, 2) in a 1024-wide atlas starts at byte 2 * 1024 + 2 = 2050.
                stbtt_MakeCodepointBitmap(
                    &m_Raster->info, &coverage[static_cast<std::size_t>(g.y) * atlas.width + g.x], g.width,
                    g.height, atlas.width, m_Raster->scale, m_Raster->scale, static_cast<int>(g.c));
            }
            // White glyphs whose alpha is the coverage, so the quad colour tints them.
            for (std::size_t i = 0; i < coverage.size(); ++i)
            {
                // Empty pixels are white too, so filtering across a glyph's edge fades the alpha
                // without darkening the colour.
                atlas.rgba[i * 4 + 0] = 255;
                atlas.rgba[i * 4 + 1] = 255;
                atlas.rgba[i * 4 + 2] = 255;
                atlas.rgba[i * 4 + 3] = coverage[i];
            }
            // Frees the copy of the font file; the metrics live on in m_Latin1 and m_Symbols.
            m_Raster.reset();
        });
}

char32_t NextCodepoint(std::string_view i_Text, std::size_t& io_Pos)
{
    constexpr char32_t k_Replacement = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(i_Text[i]); };
    // io_Pos must be inside the text, as this byte is read without a check. Each path below moves
    // io_Pos by at least one, so a caller's loop always ends.
    const unsigned char lead = byte(io_Pos);
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80)
    {
        ++io_Pos;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        code = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        code = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        code = lead & 0x07;
    }
    else
    {
        ++io_Pos;
        return k_Replacement;
    }
    // The last continuation byte would lie past the end. For E2 82 alone, 0 + 2 >= 2 holds, so E2
    // yields a replacement and 82 yields another on the next call.
    if (io_Pos + static_cast<std::size_t>(extra) >= i_Text.size())
    {
        ++io_Pos;
        return k_Replacement;
    }
    for (int i = 1; i <= extra; ++i)
    {
        const unsigned char next = byte(io_Pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
        {
            // Skipping just the lead byte keeps a good character after it: C3 41 gives U+FFFD and
            // then 'A'.
            ++io_Pos;
            return k_Replacement;
        }
        // Each continuation byte adds six bits. The euro sign E2 82 AC goes from 0x2 to 0x82 to
        // 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    static constexpr char32_t k_Smallest[] = {0, 0x80, 0x800, 0x10000};
    // k_Smallest is indexed by the number of continuation bytes: C0 80 decodes to 0, below the
    // 0x80 that a two-byte form must reach, and is rejected.
    if (code < k_Smallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    {
        ++io_Pos;
        return k_Replacement;
    }
    io_Pos += static_cast<std::size_t>(extra) + 1;
    return code;
}

const Font& Font::Default()
{
    static const std::unique_ptr<Font> s_Font =
        LoadFromMemory(embedded::FontData(), k_DefaultPixelHeight, "the embedded DejaVu Sans Bold");
    // LoadFromMemory returns a font even on failure, so the pointer is not null here.
    return *s_Font;
}

std::string_view Font::DefaultLicence()
{
    return embedded::FontLicence();
}

std::unique_ptr<Font> Font::Load(const std::string& i_Path, float i_PixelHeight)
{
    std::ifstream file(i_Path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which LoadFromMemory reports and turns
    // into an empty font.
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return LoadFromMemory(data, i_PixelHeight, i_Path);
}

std::unique_ptr<Font> Font::LoadFromMemory(std::span<const unsigned char> i_Data, float i_PixelHeight,
                                           std::string_view i_Name)
{
    std::unique_ptr<Font> font(new Font());
    auto raster = std::make_unique<Raster>();
    // The bytes are copied because rasterising happens later, when the caller's buffer may be
    // gone; the one in Load is a local.
    raster->data.assign(i_Data.begin(), i_Data.end());
    const std::vector<unsigned char>& data = raster->data;
    stbtt_fontinfo& info = raster->info;
    if (data.empty() || stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0)
    {
        LOG_FAULT("Font", "Load", "cannot read the font ", i_Name, "; text will not be drawn");
        return font;
    }

    CpuImage& atlas = font->m_Atlas;
    atlas.width = k_AtlasWidth;
    atlas.height = k_AtlasHeight;
    // The atlas calls back into this font for its pixels, so it must not be used after the font is
    // destroyed.
    atlas.pixelSource = font.get();
    atlas.whiteWithAlpha = true;
    // Maps ascent minus descent to the pixel height. With an ascent of 1500 and a descent of -500
    // in font units, 64 pixels give a scale of 0.032, an ascent of 48 and a descent of -16.
    const float scale = stbtt_ScaleForPixelHeight(&info, i_PixelHeight);
    raster->scale = scale;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->m_PixelHeight = i_PixelHeight;
    font->m_Ascent = static_cast<float>(ascent) * scale;
    font->m_Descent = static_cast<float>(descent) * scale;
    font->m_LineGap = static_cast<float>(lineGap) * scale;

    int cursorX = k_Padding;
    int cursorY = k_Padding;
    int rowHeight = 0;
    const std::vector<char32_t> repertoire = Repertoire();
    raster->glyphs.reserve(repertoire.size());
    for (const char32_t c : repertoire)
    {
        const int codepoint = static_cast<int>(c);
        if (stbtt_FindGlyphIndex(&info, codepoint) == 0)
        {
            continue;  // the font lacks it: it draws as a space
        }
        Glyph glyph;
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * scale;
        glyph.present = true;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
        const int width = x1 - x0;
        const int height = y1 - y0;
        if (width > 0 && height > 0)
        {
            // Glyphs fill rows from left to right. At x 1000 a glyph 30 wide needs 1032 pixels, so
            // it starts a new row below the tallest glyph of the current one.
            if (cursorX + width + k_Padding > k_AtlasWidth)
            {
                cursorX = k_Padding;
                cursorY += rowHeight + k_Padding;
                rowHeight = 0;
            }
            if (cursorY + height + k_Padding > k_AtlasHeight)
            {
                LOG_ERROR("Font", "Load", "glyph atlas too small for ", i_Name);
                // This glyph and the ones after it stay absent and draw as spaces; the font still
                // counts as loaded.
                break;
            }
            raster->glyphs.push_back({c, cursorX, cursorY, width, height});
            const Vector2 atlasSize(static_cast<float>(k_AtlasWidth), static_cast<float>(k_AtlasHeight));
            glyph.uvMin = Vector2(static_cast<float>(cursorX), static_cast<float>(cursorY)) / atlasSize;
            glyph.uvMax = Vector2(static_cast<float>(cursorX + width), static_cast<float>(cursorY + height)) /
                          atlasSize;
            glyph.size = Vector2(static_cast<float>(width), static_cast<float>(height));
            glyph.offset = Vector2(static_cast<float>(x0), static_cast<float>(y0));
            cursorX += width + k_Padding;
            rowHeight = std::max(rowHeight, height);
        }
        // A blank glyph (space, no-break space) only advances.
        if (c < 256)
        {
            font->m_Latin1[c] = glyph;
        }
        else
        {
            // Appending keeps the order of Repertoire, so m_Symbols ends up sorted without a sort.
            font->m_Symbols.emplace_back(c, glyph);
        }
    }
    font->m_Raster = std::move(raster);
    font->m_Loaded = true;
    return font;
}

const Glyph* Font::Find(char32_t i_Char) const
{
    if (i_Char < 256)
    {
        const Glyph& glyph = m_Latin1[i_Char];
        return glyph.present ? &glyph : nullptr;
    }
    const auto it = std::lower_bound(m_Symbols.begin(), m_Symbols.end(), i_Char,
                                     [](const std::pair<char32_t, Glyph>& i_Entry, char32_t i_Code)
                                     { return i_Entry.first < i_Code; });
    // lower_bound gives the first entry not below i_Char, which may be another character: 0x2015
    // lands on 0x2018.
    return it != m_Symbols.end() && it->first == i_Char ? &it->second : nullptr;
}

float Font::MeasureWidth(std::string_view i_Line, float i_FontSize) const
{
    // A font that failed to load keeps a pixel height of 0, which must not reach the division
    // below.
    if (m_PixelHeight <= 0.0f)
    {
        return 0.0f;
    }
    const Glyph* space = Find(U' ');
    float width = 0.0f;
    for (std::size_t at = 0; at < i_Line.size();)
    {
        const Glyph* glyph = Find(NextCodepoint(i_Line, at));
        // Control characters have no glyph either, so a newline left in the line counts as a
        // space.
        if (glyph == nullptr)
        {
            glyph = space;
        }
        width += glyph != nullptr ? glyph->advance : 0.0f;
    }
    // Advances are in pixels at the rasterised height: a sum of 200 at height 64 becomes 50 at
    // font size 16.
    return width * i_FontSize / m_PixelHeight;
}
}  // namespace engine
