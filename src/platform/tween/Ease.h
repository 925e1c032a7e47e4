#pragma once
// Ease curves of the tween engine. Each maps x = elapsed / duration (0..1) to a progress value
// with the standard Penner equations. Back and Elastic overshoot [0, 1] and are never clamped.
// The integer values are stored in configuration and never change. The Flash family exists only
// so that stored values keep their numbers: configuration that names one is refused.
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
enum class eEase : int
{
    Unset = 0,  // the tween's default (OutQuad)
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

inline constexpr eEase k_DefaultEase = eEase::OutQuad;

// Progress at x. Unset evaluates as the default ease; the unsupported Flash family as Linear.
float Evaluate(eEase i_Ease, float i_X);

// The ease's name as written in configuration ("OutQuad"), or "" for a value outside the enum.
std::string_view EaseName(eEase i_Ease);

// Validates an ease read from configuration: 0..31 are accepted, the Flash family (32..35) and
// anything else are refused with a message in *o_Error (when given), e.g.
// "ease 32 (Flash) is not supported; use Linear..InOutBounce (1..31)".
std::optional<eEase> EaseFromConfig(int i_Value, std::string* o_Error);
// The same by name ("InOutSine"); names are matched exactly.
std::optional<eEase> EaseFromConfig(std::string_view i_Name, std::string* o_Error);
}  // namespace engine
