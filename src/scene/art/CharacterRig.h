#pragma once
// The character's figure and its animation controller. The figure is a rig of named bones
// (Hips, Torso, Head, ArmL/R, ForearmL/R, and two sets of legs, "Legs-Normal" and "Legs-Fever",
// with the same motion) under "Model", which carries the Animator. The figure faces the camera
// (-z) and walks backward along +z, so its hips point at the objects ahead: a strike is a twerk
// that thrusts them into the hit area.
//
// Clips: Walk and Fever (loops; Fever runs at the "DamageSpeed" parameter), Strike (event
// "HitObject" at the impact, "CanHit" at the end; also at "DamageSpeed"), Damage ("RemovedStun"
// at the end), Twerk (the victory dance) and Jiggle (the lost run). Parameters: "Hit" and
// "Damage" triggers, "IsTwerking", "IsJiggle" and "IsFever" bools, "DamageSpeed" float.
#include <memory>

#include "platform/anim/AnimatorController.h"

namespace engine
{
class SceneObject;
class Transform;
}  // namespace engine

namespace TorvinSDKSlim::art
{
inline constexpr float k_StrikeLength = 0.6f;
inline constexpr float k_StrikeImpact = 0.27f;
inline constexpr float k_DamageLength = 0.8f;
inline constexpr float k_CharacterHeight = 1.9f;

// Shared by every character; built on first use.
std::shared_ptr<const engine::AnimatorController> CharacterController();

// Builds "Model" under i_Root with the figure and its Animator (default parameters: the
// controller's). Returns "Model".
engine::SceneObject& BuildCharacterFigure(engine::Transform& i_Root);
}  // namespace TorvinSDKSlim::art
