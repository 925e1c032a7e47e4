/*
 * Gives each enumerator a fixed number and a text name that can be looked up at compile time.
 */
#pragma once
// The parameters of the character's animation controller, by value and by name.
#include <string_view>

namespace TorvinSDKSlim
{
enum class eAnimatorVar : int
{
    Hit = 0,
    Damage = 1,
    IsTwerking = 2,
    IsJiggle = 3,
    DamageSpeed = 4,
    IsFever = 5,
};

// A new enumerator needs its own case here: a value the switch does not list falls through to an
// empty name.
constexpr std::string_view AnimatorVarName(eAnimatorVar i_Var)
{
    switch (i_Var)
    {
        case eAnimatorVar::Hit:
            return "Hit";
        case eAnimatorVar::Damage:
            return "Damage";
        case eAnimatorVar::IsTwerking:
            return "IsTwerking";
        case eAnimatorVar::IsJiggle:
            return "IsJiggle";
        case eAnimatorVar::DamageSpeed:
            return "DamageSpeed";
        case eAnimatorVar::IsFever:
            return "IsFever";
    }
    return "";
}
}  // namespace TorvinSDKSlim
