#pragma once
// The two kinds of belt objects and the tags the belt reacts to (the identities of the objects,
// eBreakableObjectTypes and eUnBreakableObjectTypes, live with the configuration). Values are
// stored with the templates; they never change.
#include <string_view>

#include "framework/ObjectTypes.h"

namespace TorvinSDKSlim
{
enum class eObjectType : int
{
    Breakable = 0,
    UnBreakable = 1,
};

enum class eTags : int
{
    Despawn = 0,
};

// The engine tag of each value ("Despawn").
constexpr std::string_view TagName(eTags i_Tag)
{
    switch (i_Tag)
    {
        case eTags::Despawn:
            return "Despawn";
    }
    return "";
}
}  // namespace TorvinSDKSlim
