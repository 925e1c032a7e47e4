#pragma once
// A bitmap font: the printable ASCII glyphs (32..126) of a TrueType file in a CPU atlas, with
// their metrics. Metrics and places in the atlas are read at load; the glyphs are rasterised
// into the atlas when its pixels are first needed (Atlas(), or the renderer's upload), so text
// laid out headless costs no rasterising. The default font is DejaVu Sans Bold from the system
// font folder; when the file cannot be read the font is empty (it has no glyphs, text draws
// nothing) and one log line says so.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

    static constexpr const char* k_DefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr char k_FirstChar = 32;
    static constexpr char k_LastChar = 126;

    // The default font, rasterised on first use.
    static const Font& Default();
    // Rasterises a TrueType file at the given pixel height; never returns nullptr.
    static std::unique_ptr<Font> Load(const std::string& i_Path, float i_PixelHeight);

    bool IsLoaded() const { return m_Loaded; }
    // The glyph atlas with its pixels.
    const CpuImage& Atlas() const
    {
        m_Atlas.EnsurePixels();
        return m_Atlas;
    }
    // Whether the glyphs are rasterised yet (by the first Atlas() or upload).
    bool HasPixels() const { return !m_Atlas.rgba.empty(); }
    // The glyph of a printable ASCII character, or nullptr.
    const Glyph* Find(char i_Char) const;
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
    std::array<Glyph, k_LastChar - k_FirstChar + 1> m_Glyphs{};
    float m_PixelHeight = 0.0f;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    float m_LineGap = 0.0f;
    bool m_Loaded = false;
};
}  // namespace engine
