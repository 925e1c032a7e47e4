#pragma once
// Makes a part of a squashable model follow the squash of the model's body: the body's
// SkinnedMeshRenderer flattens its own mesh, and every other part keeps its place on the
// flattened body (lowered toward the body's bottom, pushed out in x and z) and is flattened by
// the same amount. Parts and body are siblings; the body is not rotated.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine
{
class SkinnedMeshRenderer;
}

namespace TorvinSDKSlim::art
{
class SquashFollower : public engine::Component
{
  public:
    SquashFollower() = default;
    SquashFollower(engine::SkinnedMeshRenderer& i_Body, const engine::Vector3& i_RestPosition,
                   const engine::Vector3& i_RestScale);

    engine::SkinnedMeshRenderer* Body() const { return m_Body.Get(); }
    // Applies the body's current squash at once (also done every frame after the updates).
    void Follow();

    void OnEnable() override;
    void LateUpdate() override;

  private:
    engine::Ref<engine::SkinnedMeshRenderer> m_Body;
    engine::Vector3 m_RestPosition{0.0f};
    engine::Vector3 m_RestScale{1.0f};
    float m_AppliedWeight = -1.0f;
};
}  // namespace TorvinSDKSlim::art
