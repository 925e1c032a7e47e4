#pragma once
// Vibration patterns of the haptics service, stored as integers in configuration. HapticTypes is
// the short form holding the first seven with the same values.
#include <array>
#include <string_view>

#include "framework/ConfigEnum.h"

namespace TorvinSDKSlim
{
enum class eHapticKind : int
{
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

enum class HapticTypes : int
{
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

template <>
struct ConfigEnumNames<eHapticKind>
{
    static constexpr std::array<std::string_view, 10> k_Names{
        "Selection",    "Success",     "Warning",     "Failure",    "LightImpact",
        "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
};
}  // namespace TorvinSDKSlim
