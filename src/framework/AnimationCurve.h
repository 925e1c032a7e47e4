#pragma once
// A curve of keys (time, value, in and out tangents), as level tuning is authored: cubic Hermite
// between neighbouring keys (the left key's out tangent, the right key's in tangent), clamped to
// the first and last key's values outside them. An empty curve reads 0. Keys must be in strictly
// increasing time order; configuration loading refuses anything else.
#include <vector>

#include "framework/ConfigRange.h"

namespace TorvinSDKSlim
{
struct Keyframe
{
    static constexpr double k_MaxTangent = 1000.0;

    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Time", Time, ConfigRange{-1.0e6, 1.0e6});
        i_Visitor("Value", Value);
        // Steeper tangents than this make no sense for level tuning and overshoot wildly.
        i_Visitor("InTangent", InTangent, ConfigRange{-k_MaxTangent, k_MaxTangent});
        i_Visitor("OutTangent", OutTangent, ConfigRange{-k_MaxTangent, k_MaxTangent});
    }
};

class AnimationCurve
{
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> i_Keys) : Keys(std::move(i_Keys)) {}

    // A straight line from (t0, v0) to (t1, v1), tangents set to its slope.
    static AnimationCurve Linear(float i_TimeStart, float i_ValueStart, float i_TimeEnd, float i_ValueEnd);

    float Evaluate(float i_Time) const;
    bool IsEmpty() const { return Keys.empty(); }

    std::vector<Keyframe> Keys;
};
}  // namespace TorvinSDKSlim
