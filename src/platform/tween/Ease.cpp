// Penner's ease equations on x in [0, 1]; Back and Elastic are deliberately left unclamped.
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine
{
namespace
{
constexpr float k_Pi = std::numbers::pi_v<float>;
// With this factor InBack dips to about -0.1 near x = 0.42 before it climbs, and OutBack, its
// mirror image, peaks at about 1.1 near x = 0.58.
constexpr float k_BackOvershoot = 1.70158f;
constexpr float k_ElasticPeriod = 0.3f;
constexpr float k_ElasticInOutPeriod = 0.45f;
// Validation is a plain comparison against this value, so it depends on the refused Flash values
// standing after InOutBounce in the enum.
constexpr int k_LastSupported = static_cast<int>(eEase::InOutBounce);
constexpr int k_Last = static_cast<int>(eEase::InOutFlash);

// Indexed by the enum's integer value, so the order here must follow eEase exactly. A surplus name
// fails to compile, but a missing one would silently leave an empty view at the end.
constexpr std::array<std::string_view, k_Last + 1> k_Names = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};

// Four parabolas of equal curvature whose pieces meet at height 1, the floor of the bounce. At x =
// 0.5 the second piece applies: 0.5 - 1.5 / 2.75 is about -0.045, its square times 7.5625 is
// 0.015625, and the result is 0.765625.
float OutBounce(float i_X)
{
    // Equals 2.75 squared, so the first arc reaches exactly 1 at x = 1 / 2.75. The two constants
    // have to change together.
    constexpr float k_N = 7.5625f;
    constexpr float k_D = 2.75f;
    if (i_X < 1.0f / k_D)
    {
        return k_N * i_X * i_X;
    }
    if (i_X < 2.0f / k_D)
    {
        // Centres the arc on its lowest point. Its half width is 0.5 / 2.75, which adds 0.25 at
        // either end, so 0.75 + 0.25 joins the neighbours at 1.
        const float x = i_X - 1.5f / k_D;
        return k_N * x * x + 0.75f;
    }
    if (i_X < 2.5f / k_D)
    {
        const float x = i_X - 2.25f / k_D;
        return k_N * x * x + 0.9375f;
    }
    const float x = i_X - 2.625f / k_D;
    return k_N * x * x + 0.984375f;
}

// Amplitude 1: the phase shift is period / 4.
float InElastic(float i_X, float i_Period)
{
    // Pins both ends: at x = 0 the formula alone leaves about -0.0005 with the 0.3 period, and a
    // tween would not start exactly on its start value.
    if (i_X <= 0.0f || i_X >= 1.0f)
    {
        return i_X <= 0.0f ? 0.0f : 1.0f;
    }
    const float s = i_Period / 4.0f;
    const float x = i_X - 1.0f;
    // The power grows towards x = 1 while the sine swings around 0. At x = 0.85 with period 0.3
    // this gives about -0.35, the deepest swing below the start.
    return -(std::pow(2.0f, 10.0f * x) * std::sin((x - s) * (2.0f * k_Pi) / i_Period));
}

// InElastic turned around, 1 - InElastic(1 - x), so it overshoots early and settles: x = 0.15 with
// period 0.3 gives about 1.35.
float OutElastic(float i_X, float i_Period)
{
    if (i_X <= 0.0f || i_X >= 1.0f)
    {
        return i_X <= 0.0f ? 0.0f : 1.0f;
    }
    const float s = i_Period / 4.0f;
    return std::pow(2.0f, -10.0f * i_X) * std::sin((i_X - s) * (2.0f * k_Pi) / i_Period) + 1.0f;
}

std::string UnsupportedMessage(int i_Value)
{
    std::string message = "ease " + std::to_string(i_Value);
    // Guards the table index. A value such as 40 gets no name and reads "ease 40 is out of range".
    if (i_Value >= 0 && i_Value <= k_Last)
    {
        message += " (" + std::string(k_Names[static_cast<std::size_t>(i_Value)]) + ")";
    }
    message += i_Value >= static_cast<int>(eEase::Flash) && i_Value <= k_Last ? " is not supported"
                                                                              : " is out of range";
    message += "; use Linear..InOutBounce (1..31)";
    return message;
}
}  // namespace

// Does not clamp x, so the caller must keep it within 0..1; beyond that InCirc (above 1) and
// OutCirc (below 0) take the root of a negative number.
float Evaluate(eEase i_Ease, float i_X)
{
    const float x = i_X;
    switch (i_Ease)
    {
        // Shares the OutQuad branch and so has to follow k_DefaultEase if that ever changes.
        case eEase::Unset:
        case eEase::OutQuad:
            return -x * (x - 2.0f);
        case eEase::Linear:
            return x;
        case eEase::InSine:
            return 1.0f - std::cos(x * k_Pi / 2.0f);
        case eEase::OutSine:
            return std::sin(x * k_Pi / 2.0f);
        case eEase::InOutSine:
            return -0.5f * (std::cos(k_Pi * x) - 1.0f);
        case eEase::InQuad:
            return x * x;
        case eEase::InOutQuad:
            // Both halves give 0.5 at the middle, so there is no jump; x = 0.75 gives -1.125 + 3 -
            // 1 = 0.875.
            return x < 0.5f ? 2.0f * x * x : -2.0f * x * x + 4.0f * x - 1.0f;
        case eEase::InCubic:
            return x * x * x;
        case eEase::OutCubic:
        {
            const float y = x - 1.0f;
            return y * y * y + 1.0f;
        }
        case eEase::InOutCubic:
        {
            if (x < 0.5f)
            {
                // The In curve at double speed and half height: 0.5 * (2x)^3 is 4x^3. The quartic
                // and quintic factors 8 and 16 come about the same way.
                return 4.0f * x * x * x;
            }
            const float y = 2.0f * x - 2.0f;
            return 0.5f * y * y * y + 1.0f;
        }
        case eEase::InQuart:
            return x * x * x * x;
        case eEase::OutQuart:
        {
            const float y = x - 1.0f;
            // An even power loses the sign of y, so it is subtracted from 1, where the cubic and
            // quintic curves add theirs.
            return 1.0f - y * y * y * y;
        }
        case eEase::InOutQuart:
        {
            if (x < 0.5f)
            {
                return 8.0f * x * x * x * x;
            }
            const float y = 2.0f * x - 2.0f;
            return 1.0f - 0.5f * y * y * y * y;
        }
        case eEase::InQuint:
            return x * x * x * x * x;
        case eEase::OutQuint:
        {
            const float y = x - 1.0f;
            return y * y * y * y * y + 1.0f;
        }
        case eEase::InOutQuint:
        {
            if (x < 0.5f)
            {
                return 16.0f * x * x * x * x * x;
            }
            const float y = 2.0f * x - 2.0f;
            return 0.5f * y * y * y * y * y + 1.0f;
        }
        case eEase::InExpo:
            // Without the test the curve would start at 2^-10, about 0.001, instead of 0. OutExpo
            // has the same gap at its end.
            return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f));
        case eEase::OutExpo:
            return x >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * x);
        case eEase::InOutExpo:
            if (x <= 0.0f || x >= 1.0f)
            {
                return x <= 0.0f ? 0.0f : 1.0f;
            }
            return x < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * x - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * x + 10.0f);
        case eEase::InCirc:
            return 1.0f - std::sqrt(1.0f - x * x);
        case eEase::OutCirc:
        {
            const float y = x - 1.0f;
            return std::sqrt(1.0f - y * y);
        }
        case eEase::InOutCirc:
        {
            if (x < 0.5f)
            {
                return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * x * x));
            }
            const float y = 2.0f * x - 2.0f;
            return 0.5f * (std::sqrt(1.0f - y * y) + 1.0f);
        }
        case eEase::InElastic:
            return InElastic(x, k_ElasticPeriod);
        case eEase::OutElastic:
            return OutElastic(x, k_ElasticPeriod);
        case eEase::InOutElastic:
            if (x <= 0.0f || x >= 1.0f)
            {
                return x <= 0.0f ? 0.0f : 1.0f;
            }
            // Each half runs a full elastic curve at half height. At x = 0.5 the second one starts
            // from OutElastic(0) = 0, which gives 0.5.
            return x < 0.5f ? 0.5f * InElastic(2.0f * x, k_ElasticInOutPeriod)
                            : 0.5f * OutElastic(2.0f * x - 1.0f, k_ElasticInOutPeriod) + 0.5f;
        case eEase::InBack:
            return x * x * ((k_BackOvershoot + 1.0f) * x - k_BackOvershoot);
        case eEase::OutBack:
        {
            const float y = x - 1.0f;
            return y * y * ((k_BackOvershoot + 1.0f) * y + k_BackOvershoot) + 1.0f;
        }
        case eEase::InOutBack:
        {
            // Halving the curve would also halve its overshoot; the larger factor, about 2.59,
            // keeps the dip near -0.1.
            constexpr float k_S = k_BackOvershoot * 1.525f;
            if (x < 0.5f)
            {
                const float y = 2.0f * x;
                return 0.5f * (y * y * ((k_S + 1.0f) * y - k_S));
            }
            const float y = 2.0f * x - 2.0f;
            return 0.5f * (y * y * ((k_S + 1.0f) * y + k_S) + 2.0f);
        }
        case eEase::InBounce:
            // Time and height both reversed, so the small bounces come first.
            return 1.0f - OutBounce(1.0f - x);
        case eEase::OutBounce:
            return OutBounce(x);
        case eEase::InOutBounce:
            return x < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * x))
                            : 0.5f * OutBounce(2.0f * x - 1.0f) + 0.5f;
        // Linear keeps a tween with such a value moving and still ending at 1.
        case eEase::Flash:
        case eEase::InFlash:
        case eEase::OutFlash:
        case eEase::InOutFlash:
            return x;
    }
    // Reached when an integer outside the enum was cast to eEase.
    return x;
}

std::string_view EaseName(eEase i_Ease)
{
    const int value = static_cast<int>(i_Ease);
    // The views refer to string literals, so they stay valid for the whole run.
    return value >= 0 && value <= k_Last ? k_Names[static_cast<std::size_t>(value)] : std::string_view{};
}

std::optional<eEase> EaseFromConfig(int i_Value, std::string* o_Error)
{
    // Unset is accepted, and *o_Error is left untouched on success.
    if (i_Value >= static_cast<int>(eEase::Unset) && i_Value <= k_LastSupported)
    {
        return static_cast<eEase>(i_Value);
    }
    if (o_Error != nullptr)
    {
        *o_Error = UnsupportedMessage(i_Value);
    }
    return std::nullopt;
}

std::optional<eEase> EaseFromConfig(std::string_view i_Name, std::string* o_Error)
{
    for (int value = 0; value <= k_Last; ++value)
    {
        if (k_Names[static_cast<std::size_t>(value)] == i_Name)
        {
            // Goes through the integer check so that a known but refused name, such as "Flash",
            // gets the "not supported" message rather than "unknown ease".
            return EaseFromConfig(value, o_Error);
        }
    }
    if (o_Error != nullptr)
    {
        *o_Error = "unknown ease \"" + std::string(i_Name) + "\"; use Linear..InOutBounce (1..31)";
    }
    return std::nullopt;
}
}  // namespace engine
