#pragma once
// A sphere collider: Radius (local units, scaled by the largest axis of the object's world
// scale) around Center.
#include "platform/physics/Collider.h"

namespace engine
{
class SphereCollider : public Collider
{
  public:
    SphereCollider() = default;
    explicit SphereCollider(float i_Radius, const Vector3& i_Center = Vector3(0.0f),
                            bool i_IsTrigger = false);

    eColliderShape Shape() const override { return eColliderShape::Sphere; }
    float Radius() const { return m_Radius; }
    void SetRadius(float i_Radius);
    // Radius in world units.
    float WorldRadius() const;

    Vector3 ClosestPoint(const Vector3& i_Point) const override;

  private:
    float m_Radius = 0.5f;
};
}  // namespace engine
