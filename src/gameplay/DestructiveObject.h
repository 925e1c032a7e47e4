#pragma once
// The breakable model made of pieces: "Main" (inactive at rest) holds one rigid body per piece.
// Destroy puts "Main" where the object stands and blows the pieces apart with one explosion
// impulse; Reset gathers them back where the intact model has them, at rest, and hides them.
// Pieces leave the simulation once nothing more can happen to them, until Reset: a piece at rest
// (asleep, or as still as a sleeping body for k_SettleSeconds) keeps lying where it is, drawn, with its body
// and colliders disabled; a piece that flew off the belt falls under the ground, out of sight, and would fall
// for ever: once the whole of it is below FallLimit its object is deactivated. The component is disabled
// while it has nothing to watch (before the first smash, after every piece has left the simulation, after
// Reset), so that the placed objects cost no step.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{
class DestructiveObject : public engine::Component
{
  public:
    static constexpr float k_ExplosionRadius = 5.0f;
    static constexpr float k_UpwardsModifier = 0.01f;
    // A piece that has moved no faster than the world's sleep thresholds for this long is at rest
    // (the world itself waits for its sleep delay before it lets a body sleep).
    static constexpr float k_SettleSeconds = 0.1f;

    // The height of the ground beside the belt.
    static constexpr float k_GroundHeight = -0.45f;

    // World height under which a piece is out of sight: the ground beside the belt. A piece
    // leaves once its highest point (its position plus the reach of its colliders) is below it.
    float FallLimit = k_GroundHeight;

    void Destroy(const engine::Vector3& i_SpawnPosition, float i_Force);
    void Reset();
    // Finds "Main" and every rigid body below it (inactive ones included, in hierarchy order).
    void SetRefs();

    engine::Transform* Main() const { return m_Main.Get(); }
    const std::vector<engine::Ref<engine::Rigidbody>>& ObjectPieces() const { return m_ObjectPieces; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    // Per piece, in the order of m_ObjectPieces: where it sits in the intact model, below
    // "Main", and how far its colliders reach from its position (taken at the smash).
    struct Piece
    {
        engine::Vector3 restPosition{0.0f};
        engine::Quaternion restRotation = engine::IdentityRotation();
        float reach = 0.0f;
        float stillSeconds = 0.0f;  // how long it has moved no faster than a sleeping body
    };
    void SetPieceSimulated(engine::Rigidbody& io_Piece, bool i_Simulated);
    // Whether the piece has been as still as a body that falls asleep for k_SettleSeconds; counts
    // its still time.
    static bool Settled(const engine::Rigidbody& i_Piece, Piece& io_State);
    // The distance from the piece's position to the farthest point of its colliders, which
    // hold what it draws.
    float Reach(engine::Rigidbody& i_Piece);

    engine::Ref<engine::Transform> m_Main;
    std::vector<engine::Collider*> m_Colliders;  // scratch
    std::vector<engine::Ref<engine::Rigidbody>> m_ObjectPieces;
    std::vector<Piece> m_Pieces;
};
}  // namespace TorvinSDKSlim
