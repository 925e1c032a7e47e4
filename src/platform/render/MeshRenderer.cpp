// Mesh renderers register while live; the destructor unregisters too, so an engine torn down
// without disable hooks leaves nothing dangling in the render lists.
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine
{
MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> i_Mesh, const Color& i_Color)
    : m_Mesh(std::move(i_Mesh))
{
    m_Material.color = i_Color;
}

MeshRenderer::~MeshRenderer()
{
    RenderWorld::Instance().Remove(*this);
}

Color MeshRenderer::GlowColor() const
{
    // How much of an effect the product can show: all of it on a white part, little on a dark or
    // saturated one. The glow makes up the rest.
    constexpr float k_Glow = 0.6f;
    const Color& effect = m_Material.color;
    const float effectStrength = 1.0f - std::min({effect.r, effect.g, effect.b});
    const float hidden = 1.0f - std::min({m_Tint.r, m_Tint.g, m_Tint.b});
    const float glow = k_Glow * std::clamp(effectStrength, 0.0f, 1.0f) * std::clamp(hidden, 0.0f, 1.0f);
    // Lifted a little towards white, so that on a part of the effect's own hue it reads as lit up.
    constexpr float k_Lift = 0.3f;
    return Color((effect.r + (1.0f - effect.r) * k_Lift) * glow,
                 (effect.g + (1.0f - effect.g) * k_Lift) * glow,
                 (effect.b + (1.0f - effect.b) * k_Lift) * glow, 0.0f);
}

Matrix4 MeshRenderer::DrawMatrix() const
{
    return GetTransform().LocalToWorld();
}

void MeshRenderer::OnEnable()
{
    RenderWorld::Instance().Add(*this);
}

void MeshRenderer::OnDisable()
{
    RenderWorld::Instance().Remove(*this);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int i_Index, float i_Weight)
{
    if (i_Index == 0)
    {
        m_Weight = i_Weight < 0.0f ? 0.0f : (i_Weight > 100.0f ? 100.0f : i_Weight);
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int i_Index) const
{
    return i_Index == 0 ? m_Weight : 0.0f;
}

void SkinnedMeshRenderer::SetSquashShape(float i_Flatten, float i_Widen)
{
    m_Flatten = Clamp01(i_Flatten);
    m_Widen = i_Widen < 0.0f ? 0.0f : i_Widen;
}

Matrix4 SkinnedMeshRenderer::DrawMatrix() const
{
    const Matrix4 world = MeshRenderer::DrawMatrix();
    if (m_Weight <= 0.0f || GetMesh() == nullptr)
    {
        return world;
    }
    const float w = m_Weight / 100.0f;
    const float height = 1.0f - m_Flatten * w;
    const float width = 1.0f + m_Widen * w;
    // Scale about the bottom of the mesh so the model keeps standing where it stood.
    const float bottom = GetMesh()->GetBounds().min.y;
    Matrix4 squash = glm::translate(Matrix4(1.0f), Vector3(0.0f, bottom, 0.0f));
    squash = glm::scale(squash, Vector3(width, height, width));
    squash = glm::translate(squash, Vector3(0.0f, -bottom, 0.0f));
    return world * squash;
}
}  // namespace engine
