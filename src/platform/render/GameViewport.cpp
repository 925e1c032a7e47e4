#include "platform/render/GameViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{
namespace
{
struct Range
{
    float narrowest = 0.0f;
    float widest = std::numeric_limits<float>::infinity();
};

Range& S()
{
    static Range s_Range;
    return s_Range;
}
}  // namespace

void GameViewport::SetAspectRange(float i_Narrowest, float i_Widest)
{
    if (!(i_Narrowest > 0.0f) || !(i_Widest >= i_Narrowest))
    {
        return;
    }
    S() = Range{i_Narrowest, i_Widest};
}

void GameViewport::ResetAspectRange()
{
    S() = Range{};
}

float GameViewport::Narrowest()
{
    return S().narrowest;
}

float GameViewport::Widest()
{
    return S().widest;
}

ScreenRect GameViewport::Fit(int i_Width, int i_Height)
{
    const int width = std::max(1, i_Width);
    const int height = std::max(1, i_Height);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    ScreenRect rect{0, 0, width, height};
    if (aspect > S().widest)
    {
        // Too wide (a tablet, a desktop window): bars at the sides.
        rect.width =
            std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * S().widest)), 1, width);
        rect.x = (width - rect.width) / 2;
    }
    else if (aspect < S().narrowest)
    {
        // Taller than any phone: bars above and below.
        rect.height =
            std::clamp(static_cast<int>(std::lround(static_cast<float>(width) / S().narrowest)), 1, height);
        rect.y = (height - rect.height) / 2;
    }
    // Within a pixel of the window the game fills it: a one-pixel bar is only a seam.
    if (width - rect.width <= 1 && height - rect.height <= 1)
    {
        rect = ScreenRect{0, 0, width, height};
    }
    return rect;
}
}  // namespace engine
