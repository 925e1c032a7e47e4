#pragma once
// Vibration patterns of the haptics service, stored as integers in configuration: the framework
// names the service's own patterns. HapticTypes is the short form holding the first seven with the
// same values.
#include <array>
#include <string_view>

#include "framework/ConfigEnum.h"
#include "platform/device/Haptics.h"

namespace TorvinSDKSlim
{
using eHapticKind = engine::eHapticPattern;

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
