#pragma once
// The engine's seedable random source (PCG32). The static functions draw from one global
// generator so a run with a given seed repeats exactly; components that need an independent
// stream hold a Random of their own.
#include <cstdint>

namespace engine
{
class Random
{
  public:
    explicit Random(uint64_t i_Seed = 0x853c49e6748fea9bULL) { Seed(i_Seed); }

    void Seed(uint64_t i_Seed);
    uint32_t NextUInt();
    // Uniform integer in [i_Min, i_MaxExclusive); returns i_Min when the range is empty.
    int RangeInt(int i_Min, int i_MaxExclusive);
    // Uniform float in [i_Min, i_Max], both ends included.
    float RangeFloat(float i_Min, float i_Max);
    // Uniform float in [0, 1], both ends included.
    float Value01();

    static Random& Global();
    static void InitState(uint64_t i_Seed) { Global().Seed(i_Seed); }
    static int Range(int i_Min, int i_MaxExclusive) { return Global().RangeInt(i_Min, i_MaxExclusive); }
    static float Range(float i_Min, float i_Max) { return Global().RangeFloat(i_Min, i_Max); }
    static float Value() { return Global().Value01(); }

  private:
    uint64_t m_State = 0;
    uint64_t m_Increment = 0;
};
}  // namespace engine
