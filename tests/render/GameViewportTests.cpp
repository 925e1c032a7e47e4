// The game's rectangle inside the window: phone shapes fill it, anything wider gets bars at the
// sides, anything taller bars above and below, always centred and never stretched.
#include <gtest/gtest.h>

#include "platform/render/GameViewport.h"

namespace engine
{
namespace
{
TEST(GameViewport, KeepsThePortraitRangeWithBars)
{
    GameViewport::SetAspectRange(9.0f / 21.0f, 9.0f / 16.0f);
    struct Case
    {
        int width;
        int height;
        ScreenRect expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},        // 9:16, the widest phone
        {1080, 2400, {0, 0, 1080, 2400}},    // 9:20, a tall phone
        {1080, 2520, {0, 0, 1080, 2520}},    // 9:21, the narrowest
        {1536, 2048, {192, 0, 1152, 2048}},  // 3:4 tablet: bars at the sides
        {1920, 1080, {656, 0, 608, 1080}},   // a landscape desktop window
        {1080, 3000, {0, 240, 1080, 2520}},  // taller than any phone: bars above and below
        {541, 960, {0, 0, 541, 960}},        // within rounding of 9:16: no one-pixel bar
        {0, 0, {0, 0, 1, 1}},                // a window minimised to nothing
    };
    for (const Case& c : cases)
    {
        const ScreenRect r = GameViewport::Fit(c.width, c.height);
        EXPECT_EQ(r, c.expected) << c.width << "x" << c.height << " gave " << r.x << "," << r.y << " "
                                 << r.width << "x" << r.height;
    }
    GameViewport::ResetAspectRange();
    EXPECT_EQ(GameViewport::Fit(1536, 2048), (ScreenRect{0, 0, 1536, 2048}))
        << "no range: the window is the game";
}
}  // namespace
}  // namespace engine
