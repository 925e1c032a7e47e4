/*
 * Builds straight-line curves and evaluates a curve at a given time by cubic interpolation between
 * the two keys around it.
 */
#include "framework/AnimationCurve.h"

#include <algorithm>

namespace TorvinSDKSlim
{
AnimationCurve AnimationCurve::Linear(float i_TimeStart, float i_ValueStart, float i_TimeEnd,
                                      float i_ValueEnd)
{
    const float dt = i_TimeEnd - i_TimeStart;
    // Equal start and end times would divide by zero, so the tangents become flat instead.
    const float slope = dt != 0.0f ? (i_ValueEnd - i_ValueStart) / dt : 0.0f;
    return AnimationCurve({{i_TimeStart, i_ValueStart, slope, slope}, {i_TimeEnd, i_ValueEnd, slope, slope}});
}

float AnimationCurve::Evaluate(float i_Time) const
{
    if (Keys.empty())
    {
        return 0.0f;
    }
    if (i_Time <= Keys.front().Time)
    {
        return Keys.front().Value;
    }
    if (i_Time >= Keys.back().Time)
    {
        return Keys.back().Value;
    }
    // The first key strictly after i_Time; its predecessor starts the segment.
    const auto right = std::upper_bound(Keys.begin(), Keys.end(), i_Time,
                                        [](float i_T, const Keyframe& i_Key) { return i_T < i_Key.Time; });
    // The two clamps above leave only times strictly between the first and last key, so right is
    // neither begin nor end and dt is above 0.
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.Time - k0.Time;
    const float s = (i_Time - k0.Time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights, with the tangents scaled by dt because s runs from 0 to 1. For Linear(0, 0,
    // 2, 4) at time 1, s is 0.5 and the sum is 0 + 0.5 + 2 - 0.5 = 2.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.Value + h10 * dt * k0.OutTangent + h01 * k1.Value + h11 * dt * k1.InTangent;
}
}  // namespace TorvinSDKSlim
