#pragma once
// Base of the collider components. A collider gives its scene object a shape in the physics
// world. It belongs to the nearest live Rigidbody on its own object or its parents (the body's
// shape is the compound of all its colliders); a collider without a body is static.
//
// A trigger collider takes no part in collisions; instead, pairs that overlap it report
// OnTriggerEnter / OnTriggerStay / OnTriggerExit to the components of both sides (see
// PhysicsWorld.h for the exact rules). Colliders join the world when they become live and leave
// it when they stop being live; leaving drops their overlaps without an exit.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine
{
class Rigidbody;
class PhysicsWorld;

enum class eColliderShape
{
    Box,
    Sphere,
};

class Collider : public Component
{
  public:
    ~Collider() override;

    virtual eColliderShape Shape() const = 0;

    // Centre of the shape in the object's local space.
    const Vector3& Center() const { return m_Center; }
    void SetCenter(const Vector3& i_Center);
    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool i_IsTrigger);

    // The body this collider belongs to, or nullptr for a static collider (or one not in the
    // world).
    Rigidbody* AttachedRigidbody() const;

    // The point of the shape nearest to i_Point (world space); i_Point itself when inside.
    virtual Vector3 ClosestPoint(const Vector3& i_Point) const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // Called by the shapes when their dimensions change.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    Vector3 m_Center{0.0f};
    bool m_IsTrigger = false;
    int m_WorldSlot = -1;  // entry in the physics world while registered
    PhysicsWorld* m_World = nullptr;
};
}  // namespace engine
