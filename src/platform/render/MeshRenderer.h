#pragma once
// Draws a mesh at its object's transform with a material. The drawn colour is the material
// colour times the tint colour, so effects can tint an object (red on a miss, a flash) without
// losing the authored colour. A product alone hides an effect on a part whose own colour lacks
// it (red on a red or dark part stays red or dark), so the effect also glows: an unshaded term of
// the material colour, as strong as the material colour is far from white and the tint is from
// white. At rest (a white material) and on untinted objects the glow is nothing. A renderer draws only while
// it is live (enabled and its object active in the hierarchy). Renderers that share a mesh, texture and
// shading are drawn together in one instanced call.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine
{
class MeshRenderer : public Component
{
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> i_Mesh, const Color& i_Color = Colors::White);
    ~MeshRenderer() override;

    const std::shared_ptr<const Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const Mesh> i_Mesh) { m_Mesh = std::move(i_Mesh); }

    Material& GetMaterial() { return m_Material; }
    const Material& GetMaterial() const { return m_Material; }
    const Color& MaterialColor() const { return m_Material.color; }
    void SetMaterialColor(const Color& i_Color) { m_Material.color = i_Color; }
    void SetShading(eShading i_Shading) { m_Material.shading = i_Shading; }

    const Color& Tint() const { return m_Tint; }
    void SetTint(const Color& i_Tint) { m_Tint = i_Tint; }
    Color DrawColor() const { return m_Material.color * m_Tint; }
    // Added after shading; its alpha is unused.
    Color GlowColor() const;

    // Object-to-world matrix the mesh is drawn with (the transform, plus any deformation of a
    // subclass).
    virtual Matrix4 DrawMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;
    std::shared_ptr<const Mesh> m_Mesh;
    Material m_Material;
    Color m_Tint{1.0f};
    int32_t m_RegistryIndex = -1;
};
}  // namespace engine
