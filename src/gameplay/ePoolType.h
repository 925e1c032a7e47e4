#pragma once
// The kinds of pooled scene objects. The integer values are stored with the scene and never change;
// the name of a kind is also the name of its holder object and the prefix of its instances.
#include <string_view>

namespace TorvinSDKSlim
{
enum class ePoolType : int
{
    CoinUI = 0,
    BreakableObject = 1,
    UnBreakableObject = 2,
    Treadmill = 3,
    ExplosionVfx = 4,
    Splat = 5,
};

inline constexpr int k_PoolTypeCount = 6;

constexpr std::string_view PoolTypeName(ePoolType i_Type)
{
    switch (i_Type)
    {
        case ePoolType::CoinUI:
            return "CoinUI";
        case ePoolType::BreakableObject:
            return "BreakableObject";
        case ePoolType::UnBreakableObject:
            return "UnBreakableObject";
        case ePoolType::Treadmill:
            return "Treadmill";
        case ePoolType::ExplosionVfx:
            return "ExplosionVfx";
        case ePoolType::Splat:
            return "Splat";
    }
    return "Unknown";
}
}  // namespace TorvinSDKSlim
