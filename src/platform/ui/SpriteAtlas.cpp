/*
 * Packs named sprites into rows of one RGBA image and can draw a built-in set from shape
 * functions. AddSprite hands out cells from left to right and Find turns a cell into texture
 * coordinates, which needs the layout but not the pixels. The procedural constructor therefore
 * only reserves cells and queues a painter for each; MakePixels later allocates the buffer and
 * runs that queue once.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine
{
namespace
{
// Empty pixels kept between cells and along the atlas border, so filtering at a cell's edge does
// not pick up its neighbour.
constexpr int k_Padding = 2;
constexpr int k_Samples = 4;  // per axis, for antialiased edges

// Shapes are functions of a point in -1..1 (y up) returning a colour with coverage in alpha;
// the cell is supersampled and the colours averaged, weighted by coverage.
template <class Shape>
void Paint(CpuImage& o_Image, Vector2 i_Origin, int i_Size, Shape&& i_Shape)
{
    const int ox = static_cast<int>(i_Origin.x);
    const int oy = static_cast<int>(i_Origin.y);
    // Maps cell pixels to shape space and flips y, because image rows run downwards: in a cell of
    // 128, x = 64 becomes 0 and row 0 becomes y = 1.
    auto sample = [&](float i_X, float i_Y)
    { return i_Shape(Vector2((i_X / i_Size) * 2.0f - 1.0f, 1.0f - (i_Y / i_Size) * 2.0f)); };
    // The shape at the pixel corners of the row's top and bottom edges: neighbouring pixels share
    // their corners, so each corner is evaluated once instead of four times.
    std::vector<Color> top(static_cast<std::size_t>(i_Size) + 1);
    std::vector<Color> bottom(top.size());
    for (int x = 0; x <= i_Size; ++x)
    {
        top[static_cast<std::size_t>(x)] = sample(static_cast<float>(x), 0.0f);
    }
    for (int y = 0; y < i_Size; ++y)
    {
        const float fy = static_cast<float>(y);
        for (int x = 0; x <= i_Size; ++x)
        {
            bottom[static_cast<std::size_t>(x)] = sample(static_cast<float>(x), fy + 1.0f);
        }
        for (int x = 0; x < i_Size; ++x)
        {
            // Pixels well inside or outside a shape take one value; only edges are supersampled.
            const float fx = static_cast<float>(x);
            const auto cx = static_cast<std::size_t>(x);
            const Color probe = sample(fx + 0.5f, fy + 0.5f);
            // The centre and all four corners must agree exactly for the single-sample shortcut.
            const bool uniform =
                top[cx] == probe && top[cx + 1] == probe && bottom[cx] == probe && bottom[cx + 1] == probe;
            Vector3 rgb(0.0f);
            float alpha = 0.0f;
            const int samples = uniform ? 1 : k_Samples;
            for (int sy = 0; sy < samples; ++sy)
            {
                for (int sx = 0; sx < samples; ++sx)
                {
                    // Samples sit in the middle of a 4 by 4 grid, at offsets 0.125, 0.375, 0.625
                    // and 0.875 within the pixel.
                    const Color c = uniform ? probe
                                            : sample(fx + (static_cast<float>(sx) + 0.5f) / k_Samples,
                                                     fy + (static_cast<float>(sy) + 0.5f) / k_Samples);
                    // Weighting by alpha keeps clear samples from darkening an edge: 8 white and 8
                    // clear samples average to pure white with alpha 8 / 16 = 0.5.
                    rgb += Vector3(c) * c.a;
                    alpha += c.a;
                }
            }
            const float count = static_cast<float>(samples * samples);
            // A fully clear pixel would divide by zero; it gets white with alpha 0, so filtering
            // across an edge does not blend in black.
            const Vector3 colour = alpha > 0.0f ? rgb / alpha : Vector3(1.0f);
            uint8_t* pixel = &o_Image.rgba[(static_cast<std::size_t>(oy + y) * o_Image.width + (ox + x)) * 4];
            pixel[0] = static_cast<uint8_t>(std::lround(Clamp01(colour.r) * 255.0f));
            pixel[1] = static_cast<uint8_t>(std::lround(Clamp01(colour.g) * 255.0f));
            pixel[2] = static_cast<uint8_t>(std::lround(Clamp01(colour.b) * 255.0f));
            pixel[3] = static_cast<uint8_t>(std::lround(Clamp01(alpha / count) * 255.0f));
        }
        // This row's bottom corners are the next row's top corners; the old top row becomes
        // scratch space for the next bottom.
        std::swap(top, bottom);
    }
}

Color Solid(bool i_Inside, const Color& i_Color = Colors::White)
{
    return i_Inside ? i_Color : Colors::Clear;
}

// Even-odd test: counts the edges crossed by a ray going right from the point, and an odd count
// means inside. The uneven comparison (one end above, the other not) counts a shared vertex once
// when the outline passes through it, and skips horizontal edges, so the division never sees a
// zero height.
bool InPolygon(Vector2 i_Point, const Vector2* i_Points, int i_Count)
{
    bool inside = false;
    for (int i = 0, j = i_Count - 1; i < i_Count; j = i++)
    {
        const Vector2 a = i_Points[i];
        const Vector2 b = i_Points[j];
        if ((a.y > i_Point.y) != (b.y > i_Point.y) &&
            i_Point.x < (b.x - a.x) * (i_Point.y - a.y) / (b.y - a.y) + a.x)
        {
            inside = !inside;
        }
    }
    return inside;
}

// A five-pointed star, point up: outer radius 1, inner radius i_Inner (scaled by i_Outer).
struct StarShape
{
    Vector2 points[10];
    StarShape(float i_Outer, float i_Inner)
    {
        for (int i = 0; i < 10; ++i)
        {
            // Starts at 90 degrees and steps by 36, so even indices are the tips and odd ones the
            // notches between them.
            const float angle =
                std::numbers::pi_v<float> * 0.5f + static_cast<float>(i) * std::numbers::pi_v<float> / 5.0f;
            const float radius = (i % 2 == 0) ? i_Outer : i_Inner;
            points[i] = Vector2(std::cos(angle), std::sin(angle)) * radius;
        }
    }
    bool Contains(Vector2 i_Point) const { return InPolygon(i_Point, points, 10); }
};

bool InRoundedBox(Vector2 i_Point, Vector2 i_Half, float i_Radius)
{
    // Signed distance to the box. With half size 0.97 and radius 0.35, the point (0.9, 0.9) gives
    // q = 0.28 on both axes and a length of about 0.396; less 0.35 that is positive, so the corner
    // is cut off there.
    const Vector2 q = glm::abs(i_Point) - i_Half + Vector2(i_Radius);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - i_Radius <= 0.0f;
}

// A splat: a wobbly blob with a few droplets around it, shaped by its index (no randomness, so
// every run draws the same atlas).
bool InSplat(Vector2 i_Point, int i_Index)
{
    const float k = static_cast<float>(i_Index);
    const float angle = std::atan2(i_Point.y, i_Point.x);
    // Whole multiples of the angle make the outline close where atan2 jumps from pi to -pi. The
    // three waves add at most 0.18, which keeps the radius within 0.37..0.73.
    const float radius = 0.55f + 0.08f * std::sin(5.0f * angle + k * 1.3f) +
                         0.06f * std::sin(3.0f * angle + k * 2.1f) +
                         0.04f * std::sin(9.0f * angle + k * 0.7f);
    if (glm::length(i_Point) <= radius)
    {
        return true;
    }
    for (int d = 0; d < 4; ++d)
    {
        // Droplet centres lie 0.72 to 0.84 from the middle with radii of 0.06 to 0.11, so they
        // reach 0.95 at most and stay inside the cell.
        const float a = k * 0.9f + static_cast<float>(d) * 1.7f;
        const float distance = 0.72f + 0.06f * static_cast<float>((d + i_Index) % 3);
        const Vector2 centre = Vector2(std::cos(a), std::sin(a)) * distance;
        const float size = 0.06f + 0.025f * static_cast<float>((d * 3 + i_Index) % 3);
        if (glm::length(i_Point - centre) <= size)
        {
            return true;
        }
    }
    return false;
}
}  // namespace

SpriteAtlas::SpriteAtlas(int i_Width, int i_Height)
{
    m_Image.width = i_Width;
    m_Image.height = i_Height;
    m_Image.rgba.assign(static_cast<std::size_t>(i_Width) * i_Height * 4, 0);
    m_CursorX = k_Padding;
    m_CursorY = k_Padding;
}

Vector2 SpriteAtlas::AddSprite(std::string i_Name, int i_Width, int i_Height)
{
    // Starts a new row when the cell and its padding no longer fit. In the built-in set the cursor
    // stands at 922 after eight sprites; 922 + 128 + 2 exceeds 1024, so the ninth goes to x = 2, y
    // = 2 + 128 + 2 = 132.
    if (m_CursorX + i_Width + k_Padding > m_Image.width)
    {
        m_CursorX = k_Padding;
        m_CursorY += m_RowHeight + k_Padding;
        m_RowHeight = 0;
    }
    assert(m_CursorY + i_Height + k_Padding <= m_Image.height && "sprite atlas is full");
    const Vector2 origin(static_cast<float>(m_CursorX), static_cast<float>(m_CursorY));
    m_Entries.push_back({std::move(i_Name), m_CursorX, m_CursorY, i_Width, i_Height});
    m_CursorX += i_Width + k_Padding;
    m_RowHeight = std::max(m_RowHeight, i_Height);
    ++m_Image.version;
    return origin;
}

Sprite SpriteAtlas::Find(std::string_view i_Name) const
{
    for (const Entry& e : m_Entries)
    {
        // The first entry with the name wins, so a later duplicate is never found.
        if (e.name == i_Name)
        {
            const Vector2 size(static_cast<float>(m_Image.width), static_cast<float>(m_Image.height));
            Sprite sprite;
            // The sprite points at the atlas's own image, so the atlas must outlive it.
            sprite.texture = &m_Image;
            sprite.pixelSize = Vector2(static_cast<float>(e.width), static_cast<float>(e.height));
            // The 8-pixel cell at (2, 2) is narrowed to 3.5..8.5 on both axes.
            if (e.name == "White")
            {
                // Sample the middle of the cell only, so filtering never reaches the padding.
                sprite.uvMin =
                    (Vector2(static_cast<float>(e.x), static_cast<float>(e.y)) + Vector2(1.5f)) / size;
                sprite.uvMax =
                    (Vector2(static_cast<float>(e.x + e.width), static_cast<float>(e.y + e.height)) -
                     Vector2(1.5f)) /
                    size;
            }
            else
            {
                sprite.uvMin = Vector2(static_cast<float>(e.x), static_cast<float>(e.y)) / size;
                sprite.uvMax =
                    Vector2(static_cast<float>(e.x + e.width), static_cast<float>(e.y + e.height)) / size;
            }
            return sprite;
        }
    }
    return {};
}

bool SpriteAtlas::Has(std::string_view i_Name) const
{
    return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.name == i_Name; });
}

std::vector<std::string> SpriteAtlas::Names() const
{
    std::vector<std::string> names;
    for (const Entry& e : m_Entries)
    {
        names.push_back(e.name);
    }
    return names;
}

SpriteAtlas::SpriteAtlas(ProceduralTag)
{
    constexpr int k_Cell = 128;
    m_Image.width = 1024;
    m_Image.height = 512;
    // The image keeps a pointer back to this atlas, so the atlas has to stay at its address.
    m_Image.pixelSource = this;
    m_CursorX = k_Padding;
    m_CursorY = k_Padding;
    // Each cell is placed now and painted later, in the same order.
    const auto later = [this](std::string i_Name, int i_Size, auto i_Shape)
    {
        const Vector2 origin = AddSprite(std::move(i_Name), i_Size, i_Size);
        // Captured by value because the painter runs after the constructor's locals are gone.
        m_Painters.push_back([origin, i_Size, i_Shape](CpuImage& o_Image)
                             { Paint(o_Image, origin, i_Size, i_Shape); });
    };

    later("White", 8, [](Vector2) { return Colors::White; });
    // The radius stops short of 1 to leave room for the soft edge: 0.03 of a half cell of 64 is
    // about 2 pixels.
    later("Circle", k_Cell, [](Vector2 p) { return Solid(glm::length(p) <= 0.97f); });
    later("Ring", k_Cell, [](Vector2 p) { return Solid(std::abs(glm::length(p) - 0.85f) <= 0.12f); });
    later("RoundedRect", k_Cell, [](Vector2 p) { return Solid(InRoundedBox(p, Vector2(0.97f), 0.35f)); });
    const StarShape star(0.97f, 0.42f);
    // Adding to y before the test moves the drawn star down. Its tip is at 0.97 but its lowest
    // points only at about -0.78; the shift makes that 0.89 and -0.86, nearly centred.
    later("Star", k_Cell, [star](Vector2 p) { return Solid(star.Contains(p + Vector2(0.0f, 0.08f))); });
    // The same star as a hollow outline (an unlit rating star).
    const StarShape innerStar(0.7f, 0.3f);
    later("StarOutline", k_Cell,
          [star, innerStar](Vector2 p)
          {
              const Vector2 q = p + Vector2(0.0f, 0.08f);
              return Solid(star.Contains(q) && !innerStar.Contains(q));
          });
    const StarShape coinStar(0.5f, 0.22f);
    later("Coin", k_Cell,
          [coinStar](Vector2 p)
          {
              const float r = glm::length(p);
              // Tested from the outside in. The small star reaches at most 0.54 from the middle,
              // so it never touches the darker band that starts at 0.72.
              if (r > 0.97f)
              {
                  return Colors::Clear;
              }
              if (r > 0.82f)
              {
                  return Color(0.85f, 0.55f, 0.05f, 1.0f);  // rim
              }
              if (coinStar.Contains(p + Vector2(0.0f, 0.04f)))
              {
                  return Color(1.0f, 0.95f, 0.55f, 1.0f);
              }
              return r > 0.72f ? Color(1.0f, 0.72f, 0.1f, 1.0f) : Color(1.0f, 0.82f, 0.15f, 1.0f);
          });
    for (int i = 0; i < 4; ++i)
    {
        later("Splat" + std::to_string(i), k_Cell, [i](Vector2 p) { return Solid(InSplat(p, i)); });
    }
    later("PlayVideo", k_Cell,
          [](Vector2 p)
          {
              const Vector2 triangle[3] = {{-0.3f, 0.45f}, {0.5f, 0.0f}, {-0.3f, -0.45f}};
              // The triangle is a hole in the disc, so whatever lies behind shows through.
              return Solid(glm::length(p) <= 0.97f && !InPolygon(p, triangle, 3));
          });
    later("Knob", 64,
          [](Vector2 p)
          {
              const float r = glm::length(p);
              if (r > 0.95f)
              {
                  return Colors::Clear;
              }
              return r > 0.8f ? Color(0.75f, 0.75f, 0.75f, 1.0f) : Colors::White;
          });
}

void SpriteAtlas::MakePixels() const
{
    // Callers on several threads wait here until the first has finished painting; later calls
    // return without touching the pixels.
    std::call_once(
        m_Painted,
        [this]
        {
            m_Image.rgba.assign(
                static_cast<std::size_t>(m_Image.width) * static_cast<std::size_t>(m_Image.height) * 4, 0);
            for (const auto& paint : m_Painters)
            {
                paint(m_Image);
            }
            // The painters can go, since the once-flag rules out a second run.
            m_Painters.clear();
            m_Painters.shrink_to_fit();
        });
}

const SpriteAtlas& SpriteAtlas::Default()
{
    // Built on first use, with thread-safe initialisation by the language; this fixes the layout,
    // while the pixels wait for MakePixels.
    static const SpriteAtlas s_Atlas{ProceduralTag{}};
    return s_Atlas;
}
}  // namespace engine
