#pragma once
// The splat colours, and which breakable objects splat at all when smashed.
#include <optional>

#include "gameplay/ObjectTypes.h"

namespace TorvinSDKSlim
{
enum class eSplashType : int
{
    Apple = 0,
    Watermelon = 1,
    IceCream = 2,
    Mango = 3,
    Can = 4,
    Coffee = 5,
    Egg = 6,
    Lime = 7,
    Tomato = 8,
};

// The splat type of a breakable object, or none for objects that make no splats.
constexpr std::optional<eSplashType> SplashTypeOf(eBreakableObjectTypes i_Type)
{
    switch (i_Type)
    {
        case eBreakableObjectTypes::Apple:
            return eSplashType::Apple;
        case eBreakableObjectTypes::Lime:
            return eSplashType::Lime;
        case eBreakableObjectTypes::Watermelon:
            return eSplashType::Watermelon;
        case eBreakableObjectTypes::Tomato:
            return eSplashType::Tomato;
        case eBreakableObjectTypes::Can:
            return eSplashType::Can;
        case eBreakableObjectTypes::IceCream:
            return eSplashType::IceCream;
        case eBreakableObjectTypes::Coffee:
            return eSplashType::Coffee;
        case eBreakableObjectTypes::Mango:
            return eSplashType::Mango;
        case eBreakableObjectTypes::Egg:
            return eSplashType::Egg;
        default:
            return std::nullopt;
    }
}
}  // namespace TorvinSDKSlim
