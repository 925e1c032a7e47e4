#pragma once
// Sprites are named regions of one CPU image. The default atlas is procedural (antialiased
// shapes, no files): "White", "Circle", "Ring", "RoundedRect", "Star", "Coin", "Splat0".."Splat3",
// "PlayVideo", "Knob". Its regions are laid out at first use and its pixels drawn only when they
// are first needed (Image(), or the renderer's upload), so headless runs never draw them. Sprites
// are small values pointing into an atlas that lives for the whole program.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace engine
{
struct Sprite
{
    const CpuImage* texture = nullptr;  // nullptr: plain colour
    Vector2 uvMin{0.0f};                // top-left in texture coordinates (v down)
    Vector2 uvMax{1.0f};                // bottom-right
    Vector2 pixelSize{0.0f};            // size of the region in atlas pixels

    explicit operator bool() const { return texture != nullptr; }
    bool operator==(const Sprite&) const = default;
};

class SpriteAtlas final : private IPixelSource
{
  public:
    // The procedural atlas, laid out on first use.
    static const SpriteAtlas& Default();

    // The named sprite, or an empty sprite (plain colour) when there is none.
    Sprite Find(std::string_view i_Name) const;
    bool Has(std::string_view i_Name) const;
    // The atlas image with its pixels.
    const CpuImage& Image() const
    {
        m_Image.EnsurePixels();
        return m_Image;
    }
    // Whether the pixels are made yet (they are made by the first Image() or upload).
    bool HasPixels() const { return !m_Image.rgba.empty(); }
    std::vector<std::string> Names() const;

    // Building (the default atlas uses these; a game may build its own atlas the same way).
    // Reserves a cell of the given size in pixels; returns its pixel origin, rows top-down.
    SpriteAtlas(int i_Width, int i_Height);
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;
    Vector2 AddSprite(std::string i_Name, int i_Width, int i_Height);
    CpuImage& MutableImage() { return m_Image; }

  private:
    struct ProceduralTag
    {
    };
    explicit SpriteAtlas(ProceduralTag);
    // Runs the painters of a procedural atlas once.
    void MakePixels() const override;

    struct Entry
    {
        std::string name;
        int x, y, width, height;
    };
    mutable CpuImage m_Image;
    std::vector<Entry> m_Entries;
    // A procedural atlas's cells, each drawn by its painter when the pixels are first needed.
    mutable std::vector<std::function<void(CpuImage&)>> m_Painters;
    mutable std::once_flag m_Painted;
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_RowHeight = 0;
};
}  // namespace engine
