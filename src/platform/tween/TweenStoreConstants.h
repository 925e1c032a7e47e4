#pragma once
// Constants shared by the parts of the tween store (TweenStore.cpp, TweenSequences.cpp,
// TweenTiming.cpp); not for use outside the tween engine.
#include <limits>

namespace engine::tween_store
{
// Tolerance in seconds when comparing carried time with a boundary: float durations summed in
// double land a few ulps short of the value written in configuration.
inline constexpr double k_TimeEpsilon = 1e-6;
inline constexpr double k_Infinity = std::numeric_limits<double>::infinity();
inline constexpr const char* k_LogName = "TweenEngine";
}  // namespace engine::tween_store
