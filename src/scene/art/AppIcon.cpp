/*
 * Paints a small picture into an RGBA image by testing points against shapes, with no art loaded.
 * DrawAppIcon takes sixteen points inside each pixel, gets a colour for each from Sample and
 * averages them into bytes. Sample works in a unit square, so the picture scales with the image.
 * Its shape tests run from back to front and a later hit replaces the colour so far, which makes
 * their order the depth order.
 */
#include "scene/art/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace scene
{
namespace
{
// Straight colour, not premultiplied, with channels from 0 to 1.
struct Rgba
{
    float r, g, b, a;
};

constexpr Rgba k_Mint{0.68f, 0.94f, 0.83f, 1.0f};
constexpr Rgba k_Teal{0.36f, 0.78f, 0.72f, 1.0f};
constexpr Rgba k_Belt{0.25f, 0.25f, 0.30f, 1.0f};
constexpr Rgba k_Slat{0.40f, 0.40f, 0.47f, 1.0f};
constexpr Rgba k_Rail{1.0f, 0.85f, 0.1f, 1.0f};
constexpr Rgba k_Apple{0.86f, 0.12f, 0.12f, 1.0f};
constexpr Rgba k_Leaf{0.30f, 0.75f, 0.25f, 1.0f};
constexpr Rgba k_Pink{0.97f, 0.42f, 0.66f, 1.0f};
constexpr Rgba k_Hair{0.42f, 0.22f, 0.12f, 1.0f};
// The one translucent colour here, so it goes through Over while the others simply replace what is
// below.
constexpr Rgba k_Shine{1.0f, 1.0f, 1.0f, 0.55f};

// Coverage tests in the unit square, y down.
bool InRoundedSquare(float i_X, float i_Y, float i_Radius)
{
    // Distance past an inner square, zero inside it, so only the corners are rounded. With radius
    // 0.2 the inner half side is 0.3: (0.95, 0.5) gives 0.15 and 0 and is inside, (0.95, 0.95)
    // gives 0.045 against 0.04 and is outside.
    const float dx = std::max(std::abs(i_X - 0.5f) - (0.5f - i_Radius), 0.0f);
    const float dy = std::max(std::abs(i_Y - 0.5f) - (0.5f - i_Radius), 0.0f);
    return dx * dx + dy * dy <= i_Radius * i_Radius;
}

bool InCircle(float i_X, float i_Y, float i_Cx, float i_Cy, float i_R)
{
    return (i_X - i_Cx) * (i_X - i_Cx) + (i_Y - i_Cy) * (i_Y - i_Cy) <= i_R * i_R;
}

// The belt narrows from the bottom edge toward a vanishing point above the tile.
float BeltHalfWidth(float i_Y)
{
    // From 0.08 at y 0.12 and above to 0.38 at the bottom edge; y 0.56 is halfway and gives 0.23.
    return 0.08f + 0.30f * std::clamp((i_Y - 0.12f) / 0.88f, 0.0f, 1.0f);
}

Rgba Over(const Rgba& i_Under, const Rgba& i_Top)
{
    const float a = i_Top.a;
    return {i_Under.r + (i_Top.r - i_Under.r) * a, i_Under.g + (i_Top.g - i_Under.g) * a,
            i_Under.b + (i_Top.b - i_Under.b) * a, std::max(i_Under.a, a)};
}

Rgba Sample(float i_X, float i_Y)
{
    // Leaving here clips all that follows to the tile, including the body circle, whose centre at
    // y 1.02 lies below it.
    if (!InRoundedSquare(i_X, i_Y, 0.2f))
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    Rgba c{k_Mint.r + (k_Teal.r - k_Mint.r) * i_Y, k_Mint.g + (k_Teal.g - k_Mint.g) * i_Y,
           k_Mint.b + (k_Teal.b - k_Mint.b) * i_Y, 1.0f};
    const float half = BeltHalfWidth(i_Y);
    const float fromCentre = std::abs(i_X - 0.5f);
    if (i_Y > 0.12f && fromCentre <= half + 0.035f)
    {
        if (fromCentre > half)
        {
            c = k_Rail;
        }
        else
        {
            // Slats closer together toward the distance.
            const float depth = 1.0f / (i_Y + 0.15f);
            // The scaled depth falls from about 8.1 at the top of the belt to 1.9 at the bottom,
            // and a slat covers the first 0.18 of each whole step.
            c = std::fmod(depth * 2.2f, 1.0f) < 0.18f ? k_Slat : k_Belt;
        }
    }
    if (InCircle(i_X, i_Y, 0.5f, 0.30f, 0.085f))
    {
        c = k_Apple;
    }
    // The y limit cuts the circle flat at 0.22, just under the apple's top at 0.215.
    if (InCircle(i_X, i_Y, 0.535f, 0.20f, 0.035f) && i_Y < 0.22f)
    {
        c = k_Leaf;
    }
    if (InCircle(i_X, i_Y, 0.47f, 0.27f, 0.022f))
    {
        c = Over(c, k_Shine);
    }
    // The character seen from behind: pink top and shoulders, brown hair with its bun.
    if (InCircle(i_X, i_Y, 0.5f, 1.02f, 0.25f) || InCircle(i_X, i_Y, 0.31f, 0.90f, 0.075f) ||
        InCircle(i_X, i_Y, 0.69f, 0.90f, 0.075f))
    {
        c = k_Pink;
    }
    // Tested after the pink shapes so that the hair covers the top of the body where they overlap.
    if (InCircle(i_X, i_Y, 0.5f, 0.68f, 0.115f) || InCircle(i_X, i_Y, 0.5f, 0.545f, 0.05f))
    {
        c = k_Hair;
    }
    return c;
}

std::uint8_t Byte(float i_Value)
{
    // Clamped before the cast, which would otherwise wrap; rounds to nearest, so 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(i_Value, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

engine::CpuImage DrawAppIcon(int i_Size)
{
    // A size out of range is clamped, not refused: 0 yields a 16 pixel image, so read the size
    // from the result.
    const int size = std::clamp(i_Size, 16, 1024);
    constexpr int k_Samples = 4;  // per axis: smooth edges at every size
    engine::CpuImage image;
    image.width = size;
    image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < k_Samples; ++sy)
            {
                for (int sx = 0; sx < k_Samples; ++sx)
                {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / k_Samples) /
                                    static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / k_Samples) /
                                    static_cast<float>(size);
                    const Rgba s = Sample(u, v);
                    // Premultiplied, so the tile's edge blends with what is behind it.
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                4;
            const float coverage = a / (k_Samples * k_Samples);
            // Dividing by the summed alpha turns the colour back to straight. With 8 of 16 samples
            // inside the tile, the edge pixel keeps the full tile colour and gets alpha 128. The
            // test avoids 0 / 0 for a pixel wholly outside.
            image.rgba[at + 0] = Byte(a > 0.0f ? r / a : 0.0f);
            image.rgba[at + 1] = Byte(a > 0.0f ? g / a : 0.0f);
            image.rgba[at + 2] = Byte(a > 0.0f ? b / a : 0.0f);
            image.rgba[at + 3] = Byte(coverage);
        }
    }
    return image;
}
}  // namespace scene
