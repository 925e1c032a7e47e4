/*
 * Keeps one part of a squashed model in step with the body's blend shape weight. Follow derives
 * the pose from the stored rest pose each time, so repeated squashes do not accumulate error, and
 * weight 0 restores the rest pose.
 */
#include "scene/art/SquashFollower.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace TorvinSDKSlim::art
{
SquashFollower::SquashFollower(engine::SkinnedMeshRenderer& i_Body, const engine::Vector3& i_RestPosition,
                               const engine::Vector3& i_RestScale)
    : m_Body(i_Body), m_RestPosition(i_RestPosition), m_RestScale(i_RestScale)
{
}

void SquashFollower::OnEnable()
{
    // No weight in the 0 to 100 range equals -1, so the next Follow applies the pose even if the
    // weight is unchanged.
    m_AppliedWeight = -1.0f;
    Follow();
}

void SquashFollower::LateUpdate()
{
    Follow();
}

void SquashFollower::Follow()
{
    engine::SkinnedMeshRenderer* body = m_Body.Get();
    if (body == nullptr || !body->GetMesh())
    {
        return;
    }
    const float weight = body->GetBlendShapeWeight(0);
    if (weight == m_AppliedWeight)
    {
        return;
    }
    m_AppliedWeight = weight;
    const float k = weight / 100.0f;
    // With flatten 0.8, widen 0.5 and weight 50, height is 0.6 and width 1.25: a part 0.5 above
    // the bottom drops to 0.3.
    const float height = 1.0f - body->SquashFlatten() * k;
    const float width = 1.0f + body->SquashWiden() * k;

    const engine::Transform& bodyTransform = body->GetTransform();
    const engine::Vector3 centre = bodyTransform.LocalPosition();
    const float bottom = centre.y + bodyTransform.LocalScale().y * body->GetMesh()->GetBounds().min.y;

    engine::Vector3 position = m_RestPosition;
    position.x = centre.x + (position.x - centre.x) * width;
    position.z = centre.z + (position.z - centre.z) * width;
    position.y = bottom + (position.y - bottom) * height;
    GetTransform().SetLocalPosition(position);
    GetTransform().SetLocalScale({m_RestScale.x * width, m_RestScale.y * height, m_RestScale.z * width});
}
}  // namespace TorvinSDKSlim::art
