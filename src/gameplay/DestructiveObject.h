#pragma once
// The breakable model made of pieces: "Main" (inactive at rest) holds one rigid body per piece.
// Destroy puts "Main" where the object stands and blows the pieces apart with one explosion
// impulse; Reset gathers them back, at rest, and hides them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace TorvinSDKSlim
{
class DestructiveObject : public engine::Component
{
  public:
    static constexpr float k_ExplosionRadius = 5.0f;
    static constexpr float k_UpwardsModifier = 0.01f;

    void Destroy(const engine::Vector3& i_SpawnPosition, float i_Force);
    void Reset();
    // Finds "Main" and every rigid body below it (inactive ones included, in hierarchy order).
    void SetRefs();

    engine::Transform* Main() const { return m_Main.Get(); }
    const std::vector<engine::Ref<engine::Rigidbody>>& ObjectPieces() const { return m_ObjectPieces; }

    void Awake() override;

  private:
    engine::Ref<engine::Transform> m_Main;
    std::vector<engine::Ref<engine::Rigidbody>> m_ObjectPieces;
};
}  // namespace TorvinSDKSlim
