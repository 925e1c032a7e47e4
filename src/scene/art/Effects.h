#pragma once
// The game's particle effects, as settings and as ready child objects: the explosion of an
// unbreakable object, the juice of a squashed object, confetti, the character's fever flames,
// speed lines, strike burst and the two multiplier feedbacks. One-shot effects play when their
// object is activated (so restarting the object replays them); looping ones wait for Play.
#include <string>

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/Math.h"

namespace engine
{
class SceneObject;
class Transform;
}  // namespace engine

namespace TorvinSDKSlim::art
{
engine::ParticleSettings ExplosionFlash();
engine::ParticleSettings ExplosionSmoke();
engine::ParticleSettings Juice(const engine::Color& i_Color);
engine::ParticleSettings Confetti();
engine::ParticleSettings FeverFlames();
engine::ParticleSettings WindLines();
engine::ParticleSettings StrikeBurst();
engine::ParticleSettings MissBurst();
engine::ParticleSettings PerfectBurst();

// A child object named i_Name at i_Position carrying a particle system with i_Settings.
engine::SceneObject& AddEffect(engine::Transform& i_Parent, std::string i_Name,
                               const engine::Vector3& i_Position, const engine::ParticleSettings& i_Settings);
}  // namespace TorvinSDKSlim::art
