#pragma once
// Sprites are named regions of one CPU image. The default atlas is drawn procedurally at first use
// (antialiased shapes, no files): "White", "Circle", "Ring", "RoundedRect", "Star", "Coin",
// "Splat0".."Splat3", "PlayVideo", "Knob". Sprites are small values pointing into an atlas that
// lives for the whole program.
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

class SpriteAtlas
{
  public:
    // The procedural atlas, built on first use.
    static const SpriteAtlas& Default();

    // The named sprite, or an empty sprite (plain colour) when there is none.
    Sprite Find(std::string_view i_Name) const;
    bool Has(std::string_view i_Name) const;
    const CpuImage& Image() const { return m_Image; }
    std::vector<std::string> Names() const;

    // Building (the default atlas uses these; a game may build its own atlas the same way).
    // Reserves a cell of the given size in pixels; returns its pixel origin, rows top-down.
    SpriteAtlas(int i_Width, int i_Height);
    Vector2 AddSprite(std::string i_Name, int i_Width, int i_Height);
    CpuImage& MutableImage() { return m_Image; }

  private:
    struct Entry
    {
        std::string name;
        int x, y, width, height;
    };
    CpuImage m_Image;
    std::vector<Entry> m_Entries;
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_RowHeight = 0;
};
}  // namespace engine
