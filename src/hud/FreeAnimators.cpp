/*
 * Moves decoration by a rate times DeltaTime, so the speed does not depend on the frame rate. The
 * rotators turn the transform directly, while the panners keep running texture coordinates or a
 * running offset and write them out each frame. UVPanner needs Start to have made its mesh copy;
 * without one its Update does nothing.
 */
#include "hud/FreeAnimators.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace TorvinSDKSlim
{
void SimpleRotator::Spin(eUpdateType i_Phase)
{
    // All three callbacks come here, but only the one matching UpdateType turns the object. At
    // Speed 90 about a unit axis, a 0.02 second step gives 1.8 degrees.
    if (UpdateType == i_Phase)
    {
        // Inside a physics step DeltaTime reads the fixed step.
        GetTransform().Rotate(RotationVector * Speed * engine::Time::DeltaTime());
    }
}

void SimpleRotator::Update()
{
    Spin(eUpdateType::EveryFrame);
}

void SimpleRotator::FixedUpdate()
{
    Spin(eUpdateType::EveryPhysicsStep);
}

void SimpleRotator::LateUpdate()
{
    Spin(eUpdateType::AfterEveryFrame);
}

void SimpleRotatorV2::Update()
{
    GetTransform().Rotate(RotationVector * Speed * engine::Time::DeltaTime());
}

void UVPanner::Start()
{
    engine::MeshRenderer* holder = MeshFilter.Get();
    if (holder == nullptr || holder->GetMesh() == nullptr)
    {
        return;
    }
    m_Mesh = std::make_shared<engine::Mesh>(*holder->GetMesh());
    m_UVs.clear();
    m_UVs.reserve(m_Mesh->Vertices().size());
    for (engine::Vertex& vertex : m_Mesh->Vertices())
    {
        vertex.uv *= UVScale;
        m_UVs.push_back(vertex.uv);
    }
    m_Mesh->MarkChanged();
    holder->SetMesh(m_Mesh);
}

void UVPanner::Update()
{
    if (m_Mesh == nullptr)
    {
        return;
    }
    const engine::Vector2 step = UVPanDirection * AnimationSpeed * engine::Time::DeltaTime();
    std::vector<engine::Vertex>& vertices = m_Mesh->Vertices();
    for (std::size_t i = 0; i < m_UVs.size() && i < vertices.size(); ++i)
    {
        m_UVs[i] += step;
        vertices[i].uv = m_UVs[i];
    }
    m_Mesh->MarkChanged();
}

void UVPannerPerformance::Update()
{
    if (engine::MeshRenderer* renderer = Material.Get())
    {
        // Written before the offset advances, so the first frame shows the starting offset.
        renderer->GetMaterial().textureOffset = m_TextureOffset;
    }
    m_TextureOffset += AnimationDir * AnimationSpeed * engine::Time::DeltaTime();
}
}  // namespace TorvinSDKSlim
