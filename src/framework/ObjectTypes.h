#pragma once
// Identities of the belt objects: twenty breakable kinds to smash and eight unbreakable kinds to
// let pass. The integer values are stored in configuration and never change.
#include <array>
#include <string_view>

#include "framework/ConfigEnum.h"

namespace TorvinSDKSlim
{
enum class eBreakableObjectTypes : int
{
    Apple = 0,
    Phone = 1,
    Lime = 2,
    Plate = 3,
    Chocolate = 4,
    Watermelon = 5,
    Mug1 = 6,
    Tomato = 7,
    Bowl = 8,
    ToyCar = 9,
    CupCake = 10,
    Can = 11,
    IceCream = 12,
    Coffee = 13,
    Cheese = 14,
    Cake = 15,
    Mango = 16,
    Egg = 17,
    Penguin = 18,
    Duck = 19,
};

enum class eUnBreakableObjectTypes : int
{
    Shuriken = 0,
    Bomb = 1,
    Cactus = 2,
    Syringe = 3,
    Knife = 4,
    PushPin = 5,
    Spike = 6,
    Stove = 7,
};

template <>
struct ConfigEnumNames<eBreakableObjectTypes>
{
    static constexpr std::array<std::string_view, 20> k_Names{
        "Apple",  "Phone", "Lime",   "Plate",   "Chocolate", "Watermelon", "Mug1",
        "Tomato", "Bowl",  "ToyCar", "CupCake", "Can",       "IceCream",   "Coffee",
        "Cheese", "Cake",  "Mango",  "Egg",     "Penguin",   "Duck"};
};

template <>
struct ConfigEnumNames<eUnBreakableObjectTypes>
{
    static constexpr std::array<std::string_view, 8> k_Names{"Shuriken", "Bomb",    "Cactus", "Syringe",
                                                             "Knife",    "PushPin", "Spike",  "Stove"};
};
}  // namespace TorvinSDKSlim
