#pragma once
// The breakable model made of pieces: "Main" (inactive at rest) holds one rigid body per piece.
// Destroy puts "Main" where the object stands and blows the pieces apart with one explosion
// impulse; Reset gathers them back, at rest, and hides them.
// Pieces leave the simulation once nothing more can happen to them, until Reset: a piece at rest
// (asleep) keeps lying where it is, drawn, with its body and colliders disabled; a piece that flew
// off the belt falls under the ground, out of sight, and would fall for ever: below FallLimit its
// object is deactivated.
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

    // World height of a piece's position under which the whole piece is out of sight, under the
    // ground beside the belt (y = -0.45; no piece reaches 2 m from its position).
    float FallLimit = -4.0f;

    void Destroy(const engine::Vector3& i_SpawnPosition, float i_Force);
    void Reset();
    // Finds "Main" and every rigid body below it (inactive ones included, in hierarchy order).
    void SetRefs();

    engine::Transform* Main() const { return m_Main.Get(); }
    const std::vector<engine::Ref<engine::Rigidbody>>& ObjectPieces() const { return m_ObjectPieces; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    void SetPieceSimulated(engine::Rigidbody& io_Piece, bool i_Simulated);

    engine::Ref<engine::Transform> m_Main;
    std::vector<engine::Collider*> m_Colliders;  // scratch
    std::vector<engine::Ref<engine::Rigidbody>> m_ObjectPieces;
};
}  // namespace TorvinSDKSlim
