#pragma once
// A mesh renderer with one blend shape, the squash: at weight 0 the model is as authored, at 100
// it is flattened along its up axis (local y) and widened in x and z. The squash keeps the
// bottom of the mesh where it is, so a model standing on the belt stays on it.
#include "platform/render/MeshRenderer.h"

namespace engine
{
class SkinnedMeshRenderer : public MeshRenderer
{
  public:
    static constexpr int k_BlendShapeCount = 1;

    using MeshRenderer::MeshRenderer;

    int BlendShapeCount() const { return k_BlendShapeCount; }
    // Weight in 0..100 (values outside are clamped). Index 0 is the squash; other indices are
    // ignored (read as 0).
    void SetBlendShapeWeight(int i_Index, float i_Weight);
    float GetBlendShapeWeight(int i_Index) const;

    // At weight 100 the height is multiplied by 1 - flatten and the width by 1 + widen.
    void SetSquashShape(float i_Flatten, float i_Widen);
    float SquashFlatten() const { return m_Flatten; }
    float SquashWiden() const { return m_Widen; }

    Matrix4 DrawMatrix() const override;

  private:
    float m_Weight = 0.0f;
    float m_Flatten = 0.8f;
    float m_Widen = 0.5f;
};
}  // namespace engine
