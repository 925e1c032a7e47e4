#pragma once
// The gameplay part of the scene "Game": the level builder with its belt, spawn and despawn
// points and confetti; the pools of every pooled kind; the character with its rig, effects, hit
// area and the "Despawn" collider; the camera that follows it; the light; the gameplay canvas with
// the multiplier, the splat layer and the full-screen input surface. The framework's
// managers (game manager, storage, ...) come from the rest of the scene.
namespace engine
{
class PhysicsWorld;
class SceneObject;
}  // namespace engine

namespace TorvinSDKSlim::level
{
// Instantiation passes of each belt object template: every level must find more allowed
// objects of each class in its pool than it places.
inline constexpr int k_BeltObjectPasses = 4;
inline constexpr int k_SegmentPasses = 96;
inline constexpr int k_ExplosionPasses = 4;
inline constexpr int k_SplatPasses = 12;
inline constexpr int k_CoinPasses = 10;

// Where the character's "Despawn" collider sits (z, relative to the character) and its depth:
// an object leaves it once the character's centre has gone past the object.
inline constexpr float k_DespawnColliderZ = -0.2f;
inline constexpr float k_DespawnColliderDepth = 0.2f;

struct LevelObjects
{
    engine::SceneObject* levelBuilder = nullptr;
    engine::SceneObject* pools = nullptr;
    engine::SceneObject* character = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* hud = nullptr;
    engine::SceneObject* input = nullptr;
};

// Builds the level part as root objects of the scene being built; sets the physics layers.
LevelObjects BuildLevelPart(engine::PhysicsWorld* io_World);
}  // namespace TorvinSDKSlim::level
