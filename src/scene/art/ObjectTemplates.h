#pragma once
// Templates of every pooled scene object: the 20 breakable and 8 unbreakable belt objects, the
// one-unit belt segment, the explosion effect, the screen splat and the flying coin; and the
// physics layers they live on.
//
// A belt object is a root on the BeltObject layer with its ObjectHandler (kind and identity set),
// a trigger box around its model, "MainObject" holding the intact model (body renderer first),
// and either the pieces ("Main", inactive, one rigid body per piece, handled by the
// DestructiveObject on the root) or, for squashed kinds, a SkinnedMeshRenderer body and a
// "SmashFx" juice burst (inactive at rest).
#include "framework/ObjectTypes.h"
#include "platform/core/Template.h"
#include "platform/ui/SpriteAtlas.h"

namespace engine
{
class PhysicsWorld;
}

namespace TorvinSDKSlim::art
{
namespace Layers
{
inline constexpr int k_Default = 0;
inline constexpr int k_UI = 5;
inline constexpr int k_Belt = 8;
inline constexpr int k_BeltObject = 9;
inline constexpr int k_Player = 10;
inline constexpr int k_HitArea = 11;
inline constexpr int k_Pieces = 12;
}  // namespace Layers

// Only belt objects meet the hit area and the character's colliders; pieces land on the belt and
// meet nothing else. Every piece therefore rests alone on static ground, which the contact solver
// settles in a few passes (k_SolverIterations) instead of the world's default.
inline constexpr int k_SolverIterations = 4;
void ConfigureLayers(engine::PhysicsWorld& io_World);

engine::Template BreakableTemplate(eBreakableObjectTypes i_Type);
engine::Template UnBreakableTemplate(eUnBreakableObjectTypes i_Type);
engine::Template TreadmillSegmentTemplate();
engine::Template ExplosionTemplate();
// UI elements, parented to a canvas when drawn.
engine::Template SplatTemplate();
engine::Template CoinTemplate();
}  // namespace TorvinSDKSlim::art
