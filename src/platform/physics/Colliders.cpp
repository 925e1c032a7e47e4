// Collider, BoxCollider and SphereCollider: registration with the world and the exact nearest
// point of each shape.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine
{
using namespace physics_detail;

// Keeps colliders in step with the physics world and answers nearest-point queries. OnEnable hands
// the collider to the current world, if there is one; m_World then marks it as registered, and the
// setters reach the world through ShapeChanged only while that pointer is set. The nearest-point
// methods do not ask Bullet: they work from the object's transform and the collider's own
// dimensions.
Collider::~Collider()
{
    if (m_World != nullptr)
    {
        m_World->Unregister(*this);
    }
}

void Collider::OnEnable()
{
    if (PhysicsWorld* world = PhysicsWorld::Current())
    {
        world->Register(*this);
    }
}

void Collider::OnDisable()
{
    if (m_World != nullptr)
    {
        m_World->Unregister(*this);
    }
}

void Collider::SetCenter(const Vector3& i_Center)
{
    m_Center = i_Center;
    ShapeChanged();
}

void Collider::SetTrigger(bool i_IsTrigger)
{
    if (m_IsTrigger != i_IsTrigger)
    {
        m_IsTrigger = i_IsTrigger;
        ShapeChanged();
    }
}

void Collider::ShapeChanged()
{
    if (m_World != nullptr)
    {
        m_World->ColliderChanged(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const
{
    if (m_World == nullptr)
    {
        return nullptr;
    }
    const PhysicsWorld::Impl& impl = m_World->GetImpl();
    const int body = impl.colliders[static_cast<std::size_t>(m_WorldSlot)].body;
    return body >= 0 ? impl.bodies[static_cast<std::size_t>(body)].component : nullptr;
}

BoxCollider::BoxCollider(const Vector3& i_Size, const Vector3& i_Center, bool i_IsTrigger) : m_Size(i_Size)
{
    // m_World is still null during construction, so these setters only store their values.
    SetCenter(i_Center);
    SetTrigger(i_IsTrigger);
}

void BoxCollider::SetSize(const Vector3& i_Size)
{
    m_Size = i_Size;
    ShapeChanged();
}

Vector3 BoxCollider::ClosestPoint(const Vector3& i_Point) const
{
    const Matrix4& world = GetTransform().LocalToWorld();
    const Pose pose = Decompose(world);
    const Vector3 centre = Vector3(world * Vector4(Center(), 1.0f));
    // Clamping happens in the box's own axes. A size of 2 at scale 3 gives a half extent of 3, so
    // a local x of 5 becomes 3, while a point inside stays where it is.
    const Vector3 half = glm::abs(m_Size) * 0.5f * pose.scale;
    const Vector3 local = glm::inverse(pose.rotation) * (i_Point - centre);
    const Vector3 clamped = glm::clamp(local, -half, half);
    return centre + pose.rotation * clamped;
}

SphereCollider::SphereCollider(float i_Radius, const Vector3& i_Center, bool i_IsTrigger) : m_Radius(i_Radius)
{
    SetCenter(i_Center);
    SetTrigger(i_IsTrigger);
}

void SphereCollider::SetRadius(float i_Radius)
{
    m_Radius = i_Radius;
    ShapeChanged();
}

float SphereCollider::WorldRadius() const
{
    const Vector3 s = Decompose(GetTransform().LocalToWorld()).scale;
    // A radius of 0.5 at scale (1, 3, 2) gives 1.5, the same largest-axis rule UpdateShape applies
    // to the Bullet sphere.
    return std::abs(m_Radius) * std::max(s.x, std::max(s.y, s.z));
}

Vector3 SphereCollider::ClosestPoint(const Vector3& i_Point) const
{
    const Vector3 centre = Vector3(GetTransform().LocalToWorld() * Vector4(Center(), 1.0f));
    const Vector3 offset = i_Point - centre;
    const float distance = glm::length(offset);
    const float radius = WorldRadius();
    // This also catches a point at the centre, where the division below would be by zero. Outside,
    // radius 2 and distance 8 scale the offset by 0.25.
    if (distance <= radius)
    {
        return i_Point;
    }
    return centre + offset * (radius / distance);
}
}  // namespace engine
