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
namespace
{
constexpr float k_DefaultPixelHeight = 64.0f;
constexpr int k_AtlasWidth = 1024;
constexpr int k_AtlasHeight = 512;
constexpr int k_Padding = 2;
}  // namespace

struct Font::Raster
{
    struct Placement
    {
        char c;
        int x, y, width, height;
    };
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;
    std::vector<Placement> glyphs;
};

Font::Font() = default;
Font::~Font() = default;

void Font::MakePixels() const
{
    std::call_once(m_Rasterised,
                   [this]
                   {
                       CpuImage& atlas = m_Atlas;
                       atlas.rgba.assign(static_cast<std::size_t>(atlas.width) * atlas.height * 4, 0);
                       if (m_Raster == nullptr)
                       {
                           return;
                       }
                       std::vector<unsigned char> coverage(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
                       for (const Raster::Placement& g : m_Raster->glyphs)
                       {
                           stbtt_MakeCodepointBitmap(&m_Raster->info,
                                                     &coverage[static_cast<std::size_t>(g.y) * atlas.width + g.x],
                                                     g.width, g.height, atlas.width, m_Raster->scale,
                                                     m_Raster->scale, g.c);
                       }
                       // White glyphs whose alpha is the coverage, so the quad colour tints them.
                       for (std::size_t i = 0; i < coverage.size(); ++i)
                       {
                           atlas.rgba[i * 4 + 0] = 255;
                           atlas.rgba[i * 4 + 1] = 255;
                           atlas.rgba[i * 4 + 2] = 255;
                           atlas.rgba[i * 4 + 3] = coverage[i];
                       }
                       m_Raster.reset();
                   });
}

const Font& Font::Default()
{
    static const std::unique_ptr<Font> s_Font = Load(k_DefaultPath, k_DefaultPixelHeight);
    return *s_Font;
}

std::unique_ptr<Font> Font::Load(const std::string& i_Path, float i_PixelHeight)
{
    std::unique_ptr<Font> font(new Font());
    auto raster = std::make_unique<Raster>();
    std::ifstream file(i_Path, std::ios::binary);
    raster->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const std::vector<unsigned char>& data = raster->data;
    stbtt_fontinfo& info = raster->info;
    if (data.empty() || stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0)
    {
        LOG_FAULT("Font", "Load", "cannot read the font file ", i_Path, "; text will not be drawn");
        return font;
    }

    CpuImage& atlas = font->m_Atlas;
    atlas.width = k_AtlasWidth;
    atlas.height = k_AtlasHeight;
    atlas.pixelSource = font.get();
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
    raster->glyphs.reserve(static_cast<std::size_t>(k_LastChar - k_FirstChar + 1));
    for (char c = k_FirstChar; c <= k_LastChar; ++c)
    {
        Glyph& glyph = font->m_Glyphs[static_cast<std::size_t>(c - k_FirstChar)];
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * scale;
        glyph.present = true;
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
        const int width = x1 - x0;
        const int height = y1 - y0;
        if (width <= 0 || height <= 0)
        {
            continue;  // a blank glyph (space) only advances
        }
        if (cursorX + width + k_Padding > k_AtlasWidth)
        {
            cursorX = k_Padding;
            cursorY += rowHeight + k_Padding;
            rowHeight = 0;
        }
        if (cursorY + height + k_Padding > k_AtlasHeight)
        {
            LOG_ERROR("Font", "Load", "glyph atlas too small for ", i_Path);
            break;
        }
        raster->glyphs.push_back({c, cursorX, cursorY, width, height});
        const Vector2 atlasSize(static_cast<float>(k_AtlasWidth), static_cast<float>(k_AtlasHeight));
        glyph.uvMin = Vector2(static_cast<float>(cursorX), static_cast<float>(cursorY)) / atlasSize;
        glyph.uvMax =
            Vector2(static_cast<float>(cursorX + width), static_cast<float>(cursorY + height)) / atlasSize;
        glyph.size = Vector2(static_cast<float>(width), static_cast<float>(height));
        glyph.offset = Vector2(static_cast<float>(x0), static_cast<float>(y0));
        cursorX += width + k_Padding;
        rowHeight = std::max(rowHeight, height);
    }
    font->m_Raster = std::move(raster);
    font->m_Loaded = true;
    return font;
}

const Glyph* Font::Find(char i_Char) const
{
    if (i_Char < k_FirstChar || i_Char > k_LastChar)
    {
        return nullptr;
    }
    const Glyph& glyph = m_Glyphs[static_cast<std::size_t>(i_Char - k_FirstChar)];
    return glyph.present ? &glyph : nullptr;
}

float Font::MeasureWidth(std::string_view i_Line, float i_FontSize) const
{
    if (m_PixelHeight <= 0.0f)
    {
        return 0.0f;
    }
    const Glyph* space = Find(' ');
    float width = 0.0f;
    for (char c : i_Line)
    {
        const Glyph* glyph = Find(c);
        if (glyph == nullptr)
        {
            glyph = space;
        }
        width += glyph != nullptr ? glyph->advance : 0.0f;
    }
    return width * i_FontSize / m_PixelHeight;
}
}  // namespace engine
