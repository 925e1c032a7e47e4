#pragma once
// How an enum is written in configuration: its integer value, or its name exactly as listed.
// A specialisation lists the names in value order (values are 0..N-1).
#include <array>
#include <string_view>

namespace TorvinSDKSlim
{
template <class E>
struct ConfigEnumNames;
}  // namespace TorvinSDKSlim
