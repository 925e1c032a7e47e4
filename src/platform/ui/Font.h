#pragma once
// A bitmap font: the glyphs of Latin-1 (printable ASCII 32..126 and 160..255) and of the symbols
// listed in Font.cpp (dashes, quotes, ellipsis, arrows, stars, hearts, check marks, ...) of a
// TrueType font in a CPU atlas, with their metrics. Metrics and places in the atlas are read at
// load; the glyphs are rasterised into the atlas when its pixels are first needed (Atlas(), or the
// renderer's upload), so text laid out headless costs no rasterising. Text is UTF-8; a character
// the font lacks, or a malformed byte, draws as a space. The default font is DejaVu Sans Bold,
// embedded in the binary with its licence (FontLicence()); a font that cannot be read is empty (it
// has no glyphs, text draws nothing) and one log line says so.
#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace engine
{
struct Glyph
{
    Vector2 uvMin{0.0f};  // top-left in the atlas (v down)
    Vector2 uvMax{0.0f};
    Vector2 size{0.0f};    // bitmap size in atlas pixels
    Vector2 offset{0.0f};  // bitmap top-left relative to the pen on the baseline (y down)
    float advance = 0.0f;  // pen advance in atlas pixels
    bool present = false;
};

class Font final : private IPixelSource
{
  public:
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The default font, rasterised on first use from the embedded file.
    static const Font& Default();
    // The licence of the default font, as shipped with it.
    static std::string_view DefaultLicence();
    // Rasterises a TrueType file at the given pixel height; never returns nullptr.
    static std::unique_ptr<Font> Load(const std::string& i_Path, float i_PixelHeight);
    // The same from TrueType data in memory; i_Name names it in log lines.
    static std::unique_ptr<Font> LoadFromMemory(std::span<const unsigned char> i_Data, float i_PixelHeight,
                                                std::string_view i_Name);

    bool IsLoaded() const { return m_Loaded; }
    // The glyph atlas with its pixels.
    const CpuImage& Atlas() const
    {
        m_Atlas.EnsurePixels();
        return m_Atlas;
    }
    // Whether the glyphs are rasterised yet (by the first Atlas() or upload).
    bool HasPixels() const { return !m_Atlas.rgba.empty(); }
    // The glyph of a character (a code point), or nullptr when the font or the atlas lacks it.
    const Glyph* Find(char32_t i_Char) const;
    // Size the glyphs were rasterised at (ascent - descent, in pixels).
    float PixelHeight() const { return m_PixelHeight; }
    float Ascent() const { return m_Ascent; }
    float Descent() const { return m_Descent; }  // negative: below the baseline
    float LineHeight() const { return m_Ascent - m_Descent + m_LineGap; }

    // Width of one line of text at the given font size (characters outside the atlas count as
    // spaces).
    float MeasureWidth(std::string_view i_Line, float i_FontSize) const;

  private:
    struct Raster;
    Font();
    void MakePixels() const override;

    mutable CpuImage m_Atlas;
    // What rasterising needs (the file, the glyphs' places); released once it is done.
    mutable std::unique_ptr<Raster> m_Raster;
    mutable std::once_flag m_Rasterised;
    std::array<Glyph, 256> m_Latin1{};                  // by code point
    std::vector<std::pair<char32_t, Glyph>> m_Symbols;  // sorted by code point
    float m_PixelHeight = 0.0f;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    float m_LineGap = 0.0f;
    bool m_Loaded = false;
};
// The code point starting at io_Pos in UTF-8 text, moving io_Pos past it. A malformed or
// truncated sequence yields U+FFFD and moves past one byte.
char32_t NextCodepoint(std::string_view i_Text, std::size_t& io_Pos);
}  // namespace engine
