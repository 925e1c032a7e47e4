#pragma once
// An oriented box collider: Size (local units, scaled by the object's world scale) around Center.
#include "platform/physics/Collider.h"

namespace engine
{
class BoxCollider : public Collider
{
  public:
    BoxCollider() = default;
    explicit BoxCollider(const Vector3& i_Size, const Vector3& i_Center = Vector3(0.0f),
                         bool i_IsTrigger = false);

    eColliderShape Shape() const override { return eColliderShape::Box; }
    const Vector3& Size() const { return m_Size; }
    void SetSize(const Vector3& i_Size);

    Vector3 ClosestPoint(const Vector3& i_Point) const override;

  private:
    Vector3 m_Size{1.0f};
};
}  // namespace engine
