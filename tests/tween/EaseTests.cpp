// Ease formulas at known points, and the configuration check that refuses unsupported eases.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace engine;

namespace
{
// Checks the ease curves by value and the conversion from configured numbers and names by result
// and message. Each EasePoint becomes one run of the EaseAtPoint body, which compares Evaluate at
// x with a hand-computed value; the two instantiations differ only in the points they feed it. A
// separate loop covers the end points of the supported values, and the EaseConfig tests pin which
// inputs give an ease and which give an empty optional with an error text.
struct EasePoint
{
    eEase ease;
    float x;
    float expected;
};

class EaseAtPoint : public testing::TestWithParam<EasePoint>
{
};

TEST_P(EaseAtPoint, MatchesThePennerEquation)
{
    const EasePoint& p = GetParam();
    EXPECT_NEAR(Evaluate(p.ease, p.x), p.expected, 1e-4f) << EaseName(p.ease) << " at " << p.x;
}

// The Unset point expects the OutQuad value, 1 - 0.5 * 0.5 = 0.75, so an unset ease must evaluate
// as OutQuad and not as Linear.
INSTANTIATE_TEST_SUITE_P(
    Midpoints, EaseAtPoint,
    testing::Values(EasePoint{eEase::Linear, 0.5f, 0.5f}, EasePoint{eEase::InQuad, 0.5f, 0.25f},
                    EasePoint{eEase::OutQuad, 0.5f, 0.75f}, EasePoint{eEase::Unset, 0.5f, 0.75f},
                    EasePoint{eEase::InOutQuad, 0.25f, 0.125f}, EasePoint{eEase::OutSine, 0.5f, 0.70710678f},
                    EasePoint{eEase::InOutSine, 0.25f, 0.14644661f}, EasePoint{eEase::OutCubic, 0.5f, 0.875f},
                    EasePoint{eEase::InOutCubic, 0.75f, 0.9375f}, EasePoint{eEase::InQuart, 0.5f, 0.0625f},
                    EasePoint{eEase::OutQuint, 0.5f, 0.96875f}, EasePoint{eEase::InExpo, 0.5f, 0.03125f},
                    EasePoint{eEase::OutExpo, 0.5f, 0.96875f}, EasePoint{eEase::InCirc, 0.5f, 0.1339746f},
                    EasePoint{eEase::OutBounce, 0.5f, 0.765625f}, EasePoint{eEase::InBounce, 0.5f, 0.234375f},
                    EasePoint{eEase::InOutBounce, 0.25f, 0.1171875f},
                    EasePoint{eEase::InOutElastic, 0.5f, 0.5f}));

// Back and Elastic leave [0, 1]; a clamp anywhere would turn these into 0 or 1.
INSTANTIATE_TEST_SUITE_P(Overshoot, EaseAtPoint,
                         testing::Values(EasePoint{eEase::InBack, 0.5f, -0.0876975f},
                                         EasePoint{eEase::OutBack, 0.5f, 1.0876975f},
                                         EasePoint{eEase::InOutBack, 0.25f, -0.0996825f},
                                         EasePoint{eEase::OutElastic, 0.1f, 1.25f},
                                         EasePoint{eEase::OutElastic, 0.25f, 0.9116117f},
                                         EasePoint{eEase::InElastic, 0.9f, -0.25f}));

TEST(Ease, EverySupportedEaseStartsAtZeroAndEndsAtOne)
{
    // Value 0 is Unset and 32 starts the refused Flash family, so 1 to 31 is exactly the supported
    // range.
    for (int value = 1; value <= 31; ++value)
    {
        const auto ease = static_cast<eEase>(value);
        // The start tolerance is looser because a plain exponential curve gives 2^-10, about
        // 0.00098, at 0 and not exactly 0.
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-3f) << EaseName(ease);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
    }
}

TEST(EaseConfig, AcceptsSupportedValuesAndNames)
{
    std::string error;
    EXPECT_EQ(EaseFromConfig(6, &error), eEase::OutQuad);
    EXPECT_EQ(EaseFromConfig(0, &error), eEase::Unset);
    EXPECT_EQ(EaseFromConfig(31, &error), eEase::InOutBounce);
    EXPECT_EQ(EaseFromConfig(std::string_view("InOutSine"), &error), eEase::InOutSine);
    // The same string went through all four calls, so an accepted value must leave it untouched.
    EXPECT_TRUE(error.empty());
}

TEST(EaseConfig, RefusesTheFlashFamilyAndUnknownValuesWithAClearMessage)
{
    std::string error;
    EXPECT_FALSE(EaseFromConfig(32, &error).has_value());
    EXPECT_EQ(error, "ease 32 (Flash) is not supported; use Linear..InOutBounce (1..31)");
    EXPECT_FALSE(EaseFromConfig(std::string_view("OutFlash"), &error).has_value());
    // A refused name is reported with its number too, here 34, in the same wording as a refused
    // number.
    EXPECT_EQ(error, "ease 34 (OutFlash) is not supported; use Linear..InOutBounce (1..31)");
    EXPECT_FALSE(EaseFromConfig(36, &error).has_value());
    EXPECT_EQ(error, "ease 36 is out of range; use Linear..InOutBounce (1..31)");
    // The error pointer is optional: a null one still gets the refusal through the empty result.
    EXPECT_FALSE(EaseFromConfig(-1, nullptr).has_value());
    EXPECT_FALSE(EaseFromConfig(std::string_view("Wobble"), &error).has_value());
    EXPECT_NE(error.find("unknown ease \"Wobble\""), std::string::npos);
}
}  // namespace
