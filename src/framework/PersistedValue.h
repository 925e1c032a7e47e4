#pragma once
// One value kept in the preference store under a key, typed and bounded. Reading never caches
// (every read sees the last write); a missing key reads the default; a stored value outside the
// bounds (a damaged or edited file, an old build's overflow) reads as the nearest bound, and a
// write is held inside them too. Add saturates at the bounds instead of wrapping.
//
// Bools are stored as ints and read true exactly when the stored int is 1.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/device/Prefs.h"

namespace TorvinSDKSlim
{
struct PersistedInt
{
    std::string_view Key;
    int Default = 0;
    int Min = 0;
    int Max = std::numeric_limits<int>::max();

    int Clamp(int64_t i_Value) const { return static_cast<int>(std::clamp<int64_t>(i_Value, Min, Max)); }
    int Get() const { return Clamp(engine::Prefs::GetInt(Key, Default)); }
    void Set(int i_Value) const { engine::Prefs::SetInt(Key, Clamp(i_Value)); }
    // Returns the value written.
    int Add(int i_Delta) const
    {
        const int value = Clamp(static_cast<int64_t>(Get()) + i_Delta);
        engine::Prefs::SetInt(Key, value);
        return value;
    }
};

struct PersistedBool
{
    std::string_view Key;
    bool Default = false;

    bool Get() const { return engine::Prefs::GetInt(Key, Default ? 1 : 0) == 1; }
    void Set(bool i_Value) const { engine::Prefs::SetInt(Key, i_Value ? 1 : 0); }
};
}  // namespace TorvinSDKSlim
