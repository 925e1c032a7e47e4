#pragma once
// Physical facts about the screen, computed once at start-up: resolution, dots per inch (320 when
// the platform does not know), and the screen's size in inches and centimetres.
#include "platform/core/Math.h"

namespace TorvinSDKSlim
{
struct ScreenData
{
    static constexpr float k_FallbackDpi = 320.0f;

    engine::Vector2 OriginalRes{0.0f};
    float OriginalDPI = 0.0f;
    engine::Vector2 FinalRes{0.0f};
    float FinalDPI = 0.0f;
    engine::Vector2 ScreenSizeInch{0.0f};
    engine::Vector2 ScreenSizeCm{0.0f};
    engine::Vector2 ScalingVector{1.0f};
    float Scaling = 1.0f;

    static ScreenData Compute(float i_Width, float i_Height, float i_Dpi)
    {
        ScreenData data;
        data.OriginalRes = {i_Width, i_Height};
        data.OriginalDPI = i_Dpi;
        data.ScalingVector = {1.0f, 1.0f};
        data.Scaling = (data.ScalingVector.x + data.ScalingVector.y) * 0.5f;
        data.FinalRes = data.ScalingVector * data.OriginalRes;
        data.FinalDPI = i_Dpi != 0.0f ? i_Dpi * data.Scaling : k_FallbackDpi;
        data.ScreenSizeInch = data.FinalRes / data.FinalDPI * data.ScalingVector;
        data.ScreenSizeCm = data.ScreenSizeInch * 2.54f;
        return data;
    }
};
}  // namespace TorvinSDKSlim
