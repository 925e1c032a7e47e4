#pragma once
// The models of the twenty breakable and eight unbreakable belt objects, each a recognisable
// figure in its own colours built from the mesh factory's primitives, about 0.5 to 1 unit tall
// and at most 1 unit wide so that it fits on the belt. Each kind says whether it bursts into
// pieces or is squashed when smashed.
#include "framework/ObjectTypes.h"
#include "scene/art/ModelRecipe.h"

namespace TorvinSDKSlim::art
{
inline constexpr int k_BreakableKindCount = 20;
inline constexpr int k_UnBreakableKindCount = 8;

ModelRecipe BreakableModel(eBreakableObjectTypes i_Type);
ModelRecipe UnBreakableModel(eUnBreakableObjectTypes i_Type);

// Unbreakable kinds that leave the belt in an explosion when struck.
bool DespawnsAtHit(eUnBreakableObjectTypes i_Type);
}  // namespace TorvinSDKSlim::art
