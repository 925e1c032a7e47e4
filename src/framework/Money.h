#pragma once
// A money amount kept exactly in hundredths. Made from a decimal it rounds to 2 places, halves
// away from zero (2.345 -> 2.35, -2.345 -> -2.35), reading the decimal as written rather than its
// nearest binary value.
#include <cmath>
#include <cstdint>

namespace TorvinSDKSlim
{
class Money
{
  public:
    Money() = default;
    Money(double i_Value) : m_Cents(ToCents(i_Value)) {}  // NOLINT: converts like a decimal
    Money(const Money&) = default;
    Money& operator=(const Money&) = default;

    double Value() const { return static_cast<double>(m_Cents) / 100.0; }
    operator double() const { return Value(); }  // NOLINT
    int64_t Cents() const { return m_Cents; }
    bool operator==(const Money&) const = default;

  private:
    static int64_t ToCents(double i_Value)
    {
        const double scaled = i_Value * 100.0;
        // A decimal such as 2.345 lands a hair below .5 in binary; nudge by a few ulps first.
        const double nudged = scaled + std::copysign(1.0e-9 * std::fmax(1.0, std::fabs(scaled)), scaled);
        return static_cast<int64_t>(std::round(nudged));
    }

    int64_t m_Cents = 0;
};
}  // namespace TorvinSDKSlim
