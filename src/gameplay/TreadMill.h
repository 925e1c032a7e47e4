#pragma once
// The belt under the level's objects: a row of pooled one-unit segments, rebuilt at every level
// build to reach 8 units past the last object, with its box collider stretched over the whole
// row. It stands still during play and slides backward with the objects once the level is done,
// until its far end reaches the finish line: the character, who stands there, never stands
// beyond the belt.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace TorvinSDKSlim
{
class TreadMill : public engine::Component
{
  public:
    static constexpr float k_ExtraLength = 8.0f;
    // How much belt stays under the finish line when the exit slide stops.
    static constexpr float k_EndMargin = 1.0f;

    // i_Count is the forward coordinate of the last object.
    void Spawn(float i_Count);
    void Despawn();
    void Set();
    void Reset();
    void Move(bool i_UseExitSpeed);
    void Stop();

    const std::vector<engine::Ref<engine::SceneObject>>& Segments() const { return m_TreadMills; }
    const engine::Vector3& InitialPosition() const { return m_InitialPosition; }
    bool CanMove() const { return m_CanMove; }
    engine::BoxCollider* Collider() const { return m_Collider.Get(); }
    // The forward coordinate of the belt's far end.
    float FarEnd() const;

    void Awake() override;
    void FixedUpdate() override;

  private:
    engine::Vector3 m_DummyPosition{0.0f};
    engine::Ref<engine::BoxCollider> m_Collider;
    std::vector<engine::Ref<engine::SceneObject>> m_TreadMills;
    engine::Vector3 m_InitialPosition{0.0f};
    bool m_CanMove = false;
    bool m_UseExitSpeed = false;
    float m_Length = 0.0f;
    float m_FinishZ = 0.0f;
};
}  // namespace TorvinSDKSlim
