#pragma once
// A money amount kept exactly in hundredths. Made from a decimal it rounds to 2 places, halves
// away from zero (2.345 -> 2.35, -2.345 -> -2.35, 2.344999999 -> 2.34), reading the decimal as
// written rather than its nearest binary value.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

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
    // Rounds the shortest decimal that reads back as i_Value (what was written: 2.345, not its
    // binary neighbour 2.34499999999999997) to cents, digit by digit, so 2.344999999 stays 2.34.
    // Not a number reads 0; amounts past the int64 range of cents hold at its ends.
    static int64_t ToCents(double i_Value)
    {
        if (!std::isfinite(i_Value))
        {
            return 0;
        }
        char text[64];
        const auto result =
            std::to_chars(text, text + sizeof(text), std::fabs(i_Value), std::chars_format::scientific);
        // "d.ddde+XX": the digits and the power of ten of the first one.
        std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
        const std::size_t e = written.find('e');
        char digits[32];
        int count = 0;
        for (std::size_t i = 0; i < e && count < 32; ++i)
        {
            if (written[i] != '.')
            {
                digits[count++] = written[i];
            }
        }
        int exponent = 0;
        std::from_chars(written.data() + e + (written[e + 1] == '+' ? 2 : 1), written.data() + written.size(),
                        exponent);
        // Digits before the cents' point: the first digit stands for 10^exponent, a cent for 10^-2.
        const int whole = exponent + 3;
        const int64_t limit = std::numeric_limits<int64_t>::max();
        int64_t cents = 0;
        for (int i = 0; i < std::max(whole, 0); ++i)
        {
            const int digit = i < count ? digits[i] - '0' : 0;
            if (cents > (limit - digit) / 10)
            {
                return i_Value < 0.0 ? -limit : limit;
            }
            cents = cents * 10 + digit;
        }
        if (whole >= 0 && whole < count && digits[whole] >= '5')
        {
            ++cents;
        }
        return i_Value < 0.0 ? -cents : cents;
    }

    int64_t m_Cents = 0;
};
}  // namespace TorvinSDKSlim
