#pragma once
// The accepted range of a number in configuration (inclusive at both ends).
#include <limits>

namespace TorvinSDKSlim
{
struct ConfigRange
{
    double Min = std::numeric_limits<double>::lowest();
    double Max = std::numeric_limits<double>::max();
};

inline constexpr ConfigRange k_NonNegative{0.0, 1.0e6};
inline constexpr ConfigRange k_Positive{1.0e-6, 1.0e6};
inline constexpr ConfigRange k_AnyFinite{-1.0e6, 1.0e6};
}  // namespace TorvinSDKSlim
