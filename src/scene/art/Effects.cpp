/*
 * Fills in particle settings for the game's effects and attaches a particle system to a new child
 * object. One-shot presets start from OneShot and then set their own look, while looping ones fill
 * a fresh ParticleSettings. The presets return plain values, so a caller may adjust one before
 * handing it to AddEffect. Seeds 11 to 19 are used once each, so no two presets here share one.
 */
#include "scene/art/Effects.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFactory.h"

namespace TorvinSDKSlim::art
{
namespace
{
using engine::Color;
using engine::ParticleSettings;

// With a rate of zero, the one burst at time 0 is the sole source of particles, and maxParticles
// equals its count so that none are cut off. Pass a duration no shorter than the longest lifetime;
// ExplosionFlash uses 0.8 against 0.7. The space is World, so a preset that should move with its
// object must override it.
ParticleSettings OneShot(int i_Count, float i_Duration)
{
    ParticleSettings s;
    s.looping = false;
    s.playOnAwake = true;
    s.duration = i_Duration;
    s.rate = 0.0f;
    s.bursts = {engine::ParticleBurst{0.0f, i_Count}};
    s.maxParticles = i_Count;
    s.space = engine::eParticleSpace::World;
    return s;
}

std::vector<engine::FloatKey> Shrink()
{
    return {{0.0f, 1.0f}, {1.0f, 0.0f}};
}
// Keys run over a particle's life from 0 to 1: alpha stays full up to 0.7 and then drops to zero,
// so a particle that lives 1 second fades during its last 0.3 seconds.
std::vector<engine::ColorKey> FadeOut()
{
    return {{0.0f, Color{1.0f}}, {0.7f, Color{1.0f}}, {1.0f, Color{1.0f, 1.0f, 1.0f, 0.0f}}};
}
}  // namespace

ParticleSettings ExplosionFlash()
{
    ParticleSettings s = OneShot(36, 0.8f);
    s.lifetimeMin = 0.35f;
    s.lifetimeMax = 0.7f;
    s.speedMin = 2.5f;
    s.speedMax = 6.0f;
    s.sizeMin = 0.25f;
    s.sizeMax = 0.5f;
    s.colorA = {1.0f, 0.85f, 0.2f, 1.0f};
    s.colorB = {1.0f, 0.3f, 0.05f, 1.0f};
    s.coneAngle = 180.0f;
    s.drag = 2.5f;
    s.sizeOverLife = Shrink();
    s.additive = true;
    s.seed = 11;
    return s;
}

ParticleSettings ExplosionSmoke()
{
    ParticleSettings s = OneShot(14, 1.0f);
    s.lifetimeMin = 0.6f;
    s.lifetimeMax = 1.0f;
    s.speedMin = 0.5f;
    s.speedMax = 1.5f;
    s.sizeMin = 0.4f;
    s.sizeMax = 0.7f;
    s.colorA = {0.3f, 0.3f, 0.32f, 0.8f};
    s.colorB = {0.5f, 0.5f, 0.5f, 0.6f};
    s.coneAngle = 60.0f;
    s.gravity = -0.2f;
    s.colorOverLife = FadeOut();
    s.seed = 12;
    return s;
}

ParticleSettings Juice(const Color& i_Color)
{
    ParticleSettings s = OneShot(24, 1.0f);
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.8f;
    s.speedMin = 1.5f;
    s.speedMax = 3.5f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.16f;
    s.colorA = i_Color;
    // The multiplication is per channel and the last factor is 1, so the second colour is 20%
    // darker with the same alpha: red 0.86 becomes 0.688.
    s.colorB = i_Color * Color{0.8f, 0.8f, 0.8f, 1.0f};
    s.coneAngle = 70.0f;
    s.gravity = 1.0f;
    s.sizeOverLife = Shrink();
    s.render = engine::eParticleRender::Mesh;
    s.mesh = engine::MeshFactory::Sphere(8, 6);
    s.seed = 13;
    return s;
}

ParticleSettings Confetti()
{
    ParticleSettings s;
    s.looping = true;
    s.playOnAwake = true;
    s.duration = 2.0f;
    s.rate = 60.0f;
    // At 60 a second and at most 3 seconds of life, about 180 pieces are alive at once, so the cap
    // of 200 doesn't interrupt the stream. Raise it along with the rate or the lifetime.
    s.maxParticles = 200;
    s.lifetimeMin = 2.0f;
    s.lifetimeMax = 3.0f;
    s.speedMin = 0.5f;
    s.speedMax = 1.5f;
    s.sizeMin = 0.08f;
    s.sizeMax = 0.14f;
    s.colorA = {1.0f, 0.3f, 0.5f, 1.0f};
    s.colorB = {0.3f, 0.8f, 1.0f, 1.0f};
    s.coneAngle = 180.0f;
    s.radius = 3.0f;
    s.gravity = 0.15f;
    s.angularSpeedMin = -360.0f;
    s.angularSpeedMax = 360.0f;
    s.render = engine::eParticleRender::Mesh;
    s.mesh = engine::MeshFactory::Quad();
    s.space = engine::eParticleSpace::World;
    s.seed = 14;
    return s;
}

ParticleSettings FeverFlames()
{
    ParticleSettings s;
    s.looping = true;
    // The one preset here that doesn't start by itself, so the flames stay off until some code
    // plays them.
    s.playOnAwake = false;
    s.duration = 1.0f;
    s.rate = 45.0f;
    s.maxParticles = 64;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 1.0f;
    s.speedMax = 2.0f;
    s.sizeMin = 0.15f;
    s.sizeMax = 0.3f;
    s.colorA = {1.0f, 0.75f, 0.15f, 1.0f};
    s.colorB = {1.0f, 0.25f, 0.05f, 1.0f};
    s.coneAngle = 15.0f;
    s.radius = 0.25f;
    s.sizeOverLife = Shrink();
    s.additive = true;
    s.seed = 15;
    return s;
}

ParticleSettings WindLines()
{
    ParticleSettings s;
    s.looping = true;
    s.playOnAwake = true;
    s.duration = 1.0f;
    s.rate = 30.0f;
    s.maxParticles = 48;
    s.lifetimeMin = 0.3f;
    s.lifetimeMax = 0.5f;
    s.speedMin = 6.0f;
    s.speedMax = 9.0f;
    s.sizeMin = 0.04f;
    s.sizeMax = 0.07f;
    s.colorA = {1.0f, 1.0f, 1.0f, 0.8f};
    s.colorB = {0.8f, 0.9f, 1.0f, 0.6f};
    // A cone of only 3 degrees keeps the lines almost parallel; the radius below spreads their
    // starting points.
    s.coneAngle = 3.0f;
    s.radius = 0.9f;
    s.colorOverLife = FadeOut();
    s.space = engine::eParticleSpace::World;
    s.seed = 16;
    return s;
}

ParticleSettings StrikeBurst()
{
    ParticleSettings s = OneShot(16, 0.5f);
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.35f;
    s.speedMin = 2.0f;
    s.speedMax = 4.0f;
    s.sizeMin = 0.12f;
    s.sizeMax = 0.22f;
    s.colorA = {1.0f, 1.0f, 0.8f, 1.0f};
    s.colorB = {1.0f, 0.9f, 0.3f, 1.0f};
    s.coneAngle = 80.0f;
    s.sizeOverLife = Shrink();
    s.additive = true;
    // Replaces the World space set by OneShot, so it has to come after that call.
    s.space = engine::eParticleSpace::Local;
    s.seed = 17;
    return s;
}

ParticleSettings MissBurst()
{
    ParticleSettings s = OneShot(12, 0.8f);
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.7f;
    s.speedMin = 0.8f;
    s.speedMax = 1.6f;
    s.sizeMin = 0.15f;
    s.sizeMax = 0.25f;
    s.colorA = {1.0f, 0.15f, 0.15f, 1.0f};
    s.colorB = {0.7f, 0.05f, 0.05f, 1.0f};
    s.coneAngle = 40.0f;
    s.colorOverLife = FadeOut();
    s.space = engine::eParticleSpace::Local;
    s.seed = 18;
    return s;
}

ParticleSettings PerfectBurst()
{
    ParticleSettings s = OneShot(24, 0.8f);
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 0.8f;
    s.speedMin = 1.5f;
    s.speedMax = 3.0f;
    s.sizeMin = 0.12f;
    s.sizeMax = 0.2f;
    s.colorA = {1.0f, 0.9f, 0.2f, 1.0f};
    s.colorB = {1.0f, 1.0f, 1.0f, 1.0f};
    s.coneAngle = 60.0f;
    s.sizeOverLife = Shrink();
    s.additive = true;
    s.space = engine::eParticleSpace::Local;
    s.seed = 19;
    return s;
}

engine::SceneObject& AddEffect(engine::Transform& i_Parent, std::string i_Name,
                               const engine::Vector3& i_Position, const engine::ParticleSettings& i_Settings)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(std::move(i_Name), &i_Parent);
    // Placed before the particle system is added, so a system that plays on awake can't emit from
    // the wrong place first.
    object.GetTransform().SetLocalPosition(i_Position);
    object.AddComponent<engine::ParticleSystem>(i_Settings);
    return object;
}
}  // namespace TorvinSDKSlim::art
