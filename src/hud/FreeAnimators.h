#pragma once
// Free-running decoration: SimpleRotator and SimpleRotatorV2 spin their object about its own axes
// at a constant rate (degrees: RotationVector x Speed per second); UVPanner scrolls the texture
// coordinates of its own copy of a mesh; UVPannerPerformance scrolls a material's texture offset
// instead, without touching the mesh.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace engine
{
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace TorvinSDKSlim
{
class SimpleRotator : public engine::Component
{
  public:
    enum class eUpdateType : int
    {
        EveryFrame = 0,
        EveryPhysicsStep = 1,
        AfterEveryFrame = 2,
    };

    eUpdateType UpdateType = eUpdateType::EveryFrame;
    float Speed = 0.0f;
    engine::Vector3 RotationVector{0.0f};

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void Spin(eUpdateType i_Phase);
};

class SimpleRotatorV2 : public engine::Component
{
  public:
    float Speed = 0.0f;
    engine::Vector3 RotationVector{0.0f};

    void Update() override;
};

class UVPanner : public engine::Component
{
  public:
    float AnimationSpeed = 0.0f;
    engine::Vector2 UVPanDirection{0.0f};
    engine::Vector2 UVScale{1.0f, 1.0f};
    // The mesh holder; its mesh is replaced by the panner's own copy on the first frame.
    engine::Ref<engine::MeshRenderer> MeshFilter;

    void Start() override;
    void Update() override;

  private:
    std::shared_ptr<engine::Mesh> m_Mesh;
    std::vector<engine::Vector2> m_UVs;
};

class UVPannerPerformance : public engine::Component
{
  public:
    // The renderer whose material's texture is scrolled; the material has one texture, so
    // TextureName only documents which one.
    engine::Ref<engine::MeshRenderer> Material;
    std::string TextureName = "_MainTex";
    float AnimationSpeed = 0.0f;
    engine::Vector2 AnimationDir{0.0f};
    engine::Vector2 m_TextureOffset{0.0f};

    void Update() override;
};
}  // namespace TorvinSDKSlim
