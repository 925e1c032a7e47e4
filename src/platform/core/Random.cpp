/*
 * Produces 32-bit draws from a 64-bit state and shapes them into ranges; the integer and float
 * draws both go through NextUInt, so they advance the same sequence.
 */
#include "platform/core/Random.h"

namespace engine
{
void Random::Seed(uint64_t i_Seed)
{
    m_State = 0;
    // The increment must be odd for the state to run through its full period.
    m_Increment = (i_Seed << 1u) | 1u;
    NextUInt();
    m_State += i_Seed;
    NextUInt();
}

uint32_t Random::NextUInt()
{
    const uint64_t old = m_State;
    m_State = old * 6364136223846793005ULL + m_Increment;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::RangeInt(int i_Min, int i_MaxExclusive)
{
    if (i_MaxExclusive <= i_Min)
    {
        return i_Min;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(i_MaxExclusive) - i_Min);
    // Rejection sampling keeps the draw unbiased for any span.
    const uint64_t limit = (uint64_t{1} << 32u) - ((uint64_t{1} << 32u) % span);
    uint64_t r = NextUInt();
    // For a span of 10 the limit is 4294967290, so the top six values are drawn again.
    while (r >= limit)
    {
        r = NextUInt();
    }
    return static_cast<int>(static_cast<int64_t>(i_Min) + static_cast<int64_t>(r % span));
}

float Random::Value01()
{
    // Dividing by the largest draw makes 1 reachable.
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float Random::RangeFloat(float i_Min, float i_Max)
{
    const float t = Value01();
    const float value = i_Min + (i_Max - i_Min) * t;
    // Rounding can step a hair past the upper end; both ends are promised, nothing beyond.
    if (i_Max >= i_Min)
    {
        return value > i_Max ? i_Max : (value < i_Min ? i_Min : value);
    }
    // Reversed bounds are accepted: (5, 2) yields values from 2 to 5.
    return value < i_Max ? i_Max : (value > i_Min ? i_Min : value);
}

Random& Random::Global()
{
    static Random s_Global;
    return s_Global;
}
}  // namespace engine
