// Rigidbody: settings kept on the component and pushed to the Bullet body while it is in the
// world; forces turned into Bullet forces or impulses by mode.
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine
{
using namespace physics_detail;

namespace
{
// Bullet treats mass 0 as a static object, and AddForce divides by the mass while the body is out
// of the world, so SetMass never stores less than this.
constexpr float k_MinimumMass = 1e-7f;

// Zeroes each component whose bit is set in i_Constraints and passes the others through. The
// caller names the three bits, so the same code serves the position and the rotation freezes.
Vector3 Mask(const Vector3& i_V, uint32_t i_Constraints, uint32_t i_X, uint32_t i_Y, uint32_t i_Z)
{
    return Vector3((i_Constraints & i_X) != 0u ? 0.0f : i_V.x, (i_Constraints & i_Y) != 0u ? 0.0f : i_V.y,
                   (i_Constraints & i_Z) != 0u ? 0.0f : i_V.z);
}
}  // namespace

// Looks the body up by slot on every call and checks nothing: callers must first make sure that
// m_World is set.
btRigidBody& Rigidbody::Bullet() const
{
    return *m_World->GetImpl().bodies[static_cast<std::size_t>(m_WorldSlot)].body;
}

Rigidbody::~Rigidbody()
{
    // Covers a body destroyed while still registered; its slot in the world holds a raw pointer to
    // this component.
    if (m_World != nullptr)
    {
        m_World->Unregister(*this);
    }
}

void Rigidbody::OnEnable()
{
    // With no world alive the body simply stays out, and setters and forces work on the values
    // kept here.
    if (PhysicsWorld* world = PhysicsWorld::Current())
    {
        world->Register(*this);
    }
}

void Rigidbody::OnDisable()
{
    // Leaves the world it joined, not PhysicsWorld::Current(), which may be a newer one by now.
    if (m_World != nullptr)
    {
        m_World->Unregister(*this);
    }
}

void Rigidbody::SetKinematic(bool i_IsKinematic)
{
    if (m_IsKinematic == i_IsKinematic)
    {
        return;
    }
    // Stored before the world is told, because the call below passes only the component and not
    // the new value.
    m_IsKinematic = i_IsKinematic;
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
    }
}

void Rigidbody::SetMass(float i_Mass)
{
    m_Mass = std::max(i_Mass, k_MinimumMass);
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
    }
}

void Rigidbody::SetUseGravity(bool i_UseGravity)
{
    m_UseGravity = i_UseGravity;
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
    }
}

void Rigidbody::SetDrag(float i_Drag)
{
    m_Drag = std::max(i_Drag, 0.0f);
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
    }
}

void Rigidbody::SetAngularDrag(float i_AngularDrag)
{
    m_AngularDrag = std::max(i_AngularDrag, 0.0f);
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
    }
}

void Rigidbody::SetConstraints(uint32_t i_Constraints)
{
    m_Constraints = i_Constraints;
    if (m_World != nullptr)
    {
        m_World->BodySettingsChanged(*this);
        // Writing each velocity back through its setter applies the new mask: (3, 4, 0) with Y
        // newly frozen becomes (3, 0, 0). This needs m_Constraints stored first, and it also wakes
        // a dynamic body.
        SetVelocity(Velocity());
        SetAngularVelocity(AngularVelocity());
    }
}

// In the world the Bullet body holds the current value, since the simulation changes it there;
// m_Velocity may then be out of date.
Vector3 Rigidbody::Velocity() const
{
    return m_World != nullptr ? FromBt(Bullet().getLinearVelocity()) : m_Velocity;
}

void Rigidbody::SetVelocity(const Vector3& i_Velocity)
{
    const Vector3 v =
        Mask(i_Velocity, m_Constraints, k_FreezePositionX, k_FreezePositionY, k_FreezePositionZ);
    m_Velocity = v;
    // A kinematic body only stores the value, because its Bullet velocity is derived from the
    // motion of its transform.
    if (m_World != nullptr && !m_IsKinematic)
    {
        btRigidBody& body = Bullet();
        body.setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this the body
        // would stay where it is.
        body.activate(true);
    }
}

Vector3 Rigidbody::AngularVelocity() const
{
    return m_World != nullptr ? FromBt(Bullet().getAngularVelocity()) : m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& i_AngularVelocity)
{
    const Vector3 w =
        Mask(i_AngularVelocity, m_Constraints, k_FreezeRotationX, k_FreezeRotationY, k_FreezeRotationZ);
    m_AngularVelocity = w;
    if (m_World != nullptr && !m_IsKinematic)
    {
        btRigidBody& body = Bullet();
        body.setAngularVelocity(ToBt(w));
        body.activate(true);
    }
}

Vector3 Rigidbody::Position() const
{
    return GetTransform().Position();
}
void Rigidbody::SetPosition(const Vector3& i_Position)
{
    // Only the transform changes here; the Bullet body keeps its old pose until the next step's
    // sync.
    GetTransform().SetPosition(i_Position);
}
Quaternion Rigidbody::Rotation() const
{
    return GetTransform().Rotation();
}
void Rigidbody::SetRotation(const Quaternion& i_Rotation)
{
    GetTransform().SetRotation(i_Rotation);
}

void Rigidbody::AddForce(const Vector3& i_Force, eForceMode i_Mode)
{
    if (m_IsKinematic)
    {
        return;
    }
    if (m_World == nullptr)
    {
        // Without a Bullet body, forces add up for the first step, while impulses and velocity
        // changes go straight into the kept velocity.
        switch (i_Mode)
        {
            case eForceMode::Force:
                m_PendingForce += i_Force;
                break;
            case eForceMode::Acceleration:
                // Converted with the mass of this moment: acceleration 3 at mass 2 is kept as
                // force 6, and a later SetMass does not rescale it.
                m_PendingForce += i_Force * m_Mass;
                break;
            case eForceMode::Impulse:
                // An impulse changes velocity by impulse over mass: 6 at mass 2 adds 3. Frozen
                // axes are masked here because no Bullet body does it.
                m_Velocity += Mask(i_Force / m_Mass, m_Constraints, k_FreezePositionX, k_FreezePositionY,
                                   k_FreezePositionZ);
                break;
            case eForceMode::VelocityChange:
                m_Velocity +=
                    Mask(i_Force, m_Constraints, k_FreezePositionX, k_FreezePositionY, k_FreezePositionZ);
                break;
        }
        return;
    }
    btRigidBody& body = Bullet();
    const btVector3 f = ToBt(i_Force);
    switch (i_Mode)
    {
        case eForceMode::Force:
            body.applyCentralForce(f);
            break;
        case eForceMode::Acceleration:
            body.applyCentralForce(f * m_Mass);
            break;
        case eForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case eForceMode::VelocityChange:
            // Bullet multiplies an impulse by the inverse mass, so the factor cancels out: a
            // change of 3 at mass 2 goes in as impulse 6 and adds 3.
            body.applyCentralImpulse(f * m_Mass);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& i_Force, eForceMode i_Mode)
{
    // The direction is turned into world axes at the time of the call, so a force kept for later
    // does not follow further rotation of the object.
    AddForce(GetTransform().TransformDirection(i_Force), i_Mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& i_Force, const Vector3& i_Position, eForceMode i_Mode)
{
    if (m_IsKinematic)
    {
        return;
    }
    if (m_World == nullptr)
    {
        // There is no Bullet pose or inertia to turn an off-centre push into spin, so it acts
        // through the centre.
        AddForce(i_Force, i_Mode);
        return;
    }
    btRigidBody& body = Bullet();
    const btVector3 f = ToBt(i_Force);
    // Bullet takes the point as a world-axes offset from the centre of mass. A force (5, 0, 0) at
    // (2, 1, 0) on a body at (2, 0, 0) has arm (0, 1, 0) and gives torque (0, 0, -5).
    const btVector3 arm = ToBt(i_Position) - body.getWorldTransform().getOrigin();
    switch (i_Mode)
    {
        case eForceMode::Force:
            body.applyForce(f, arm);
            break;
        case eForceMode::Acceleration:
            body.applyForce(f * m_Mass, arm);
            break;
        case eForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case eForceMode::VelocityChange:
            body.applyImpulse(f * m_Mass, arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& i_Torque, eForceMode i_Mode)
{
    if (m_IsKinematic)
    {
        return;
    }
    if (m_World == nullptr)
    {
        if (i_Mode == eForceMode::Force)
        {
            m_PendingTorque += i_Torque;
        }
        else if (i_Mode == eForceMode::VelocityChange)
        {
            // A change of angular velocity needs no inertia, so it can be applied to the kept
            // value at once.
            m_AngularVelocity +=
                Mask(i_Torque, m_Constraints, k_FreezeRotationX, k_FreezeRotationY, k_FreezeRotationZ);
        }
        return;
    }
    btRigidBody& body = Bullet();
    const btVector3 t = ToBt(i_Torque);
    switch (i_Mode)
    {
        case eForceMode::Force:
            body.applyTorque(t);
            break;
        case eForceMode::Acceleration:
            // Bullet's torque calls expect a torque, not an angular acceleration, so this is
            // summed on the component instead of going to the Bullet body here.
            m_AngularAcceleration += i_Torque;
            break;
        case eForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case eForceMode::VelocityChange:
            // setAngularVelocity does not apply the angular factor as Bullet's torque calls do, so
            // the added part is scaled by it here.
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

// Finds the body's nearest point, scales the force by its distance, picks a direction and hands
// over to AddForceAtPosition, so a push off the centre line also spins a body in the world.
void Rigidbody::AddExplosionForce(float i_Force, const Vector3& i_Center, float i_Radius,
                                  float i_UpwardsModifier, eForceMode i_Mode)
{
    if (m_IsKinematic)
    {
        return;
    }
    const Vector3 nearest = ClosestPointOnBody(i_Center);
    const float distance = glm::length(nearest - i_Center);
    float strength = i_Force;
    if (i_Radius > 0.0f)
    {
        if (distance > i_Radius)
        {
            return;
        }
        // With force 100, radius 10 and distance 4 the strength is 100 * (1 - 0.4) = 60. The
        // return above keeps the factor from going negative, which would turn the push into a
        // pull.
        strength = i_Force * (1.0f - distance / i_Radius);
    }
    const Vector3 lowered = i_Center - Vector3(0.0f, i_UpwardsModifier, 0.0f);
    Vector3 direction = nearest - lowered;
    // The comparison is on squared length, so it catches directions shorter than 1e-6, which
    // cannot be normalized reliably.
    if (glm::dot(direction, direction) < 1e-12f)
    {
        // The centre sits on the body: push from the centre towards the body's origin.
        direction = Position() - lowered;
    }
    // The body's origin coincides with the lowered centre too, so no direction is left to derive
    // and up is used.
    if (glm::dot(direction, direction) < 1e-12f)
    {
        direction = Axis::Up;
    }
    AddForceAtPosition(glm::normalize(direction) * strength, nearest, i_Mode);
}

Vector3 Rigidbody::ClosestPointOnBody(const Vector3& i_Point) const
{
    if (m_World == nullptr)
    {
        return Position();
    }
    const PhysicsWorld::Impl& impl = m_World->GetImpl();
    const auto& slot = impl.bodies[static_cast<std::size_t>(m_WorldSlot)];
    // Solid shapes make the body; a body with only triggers is measured by those.
    const std::vector<int>& shapes = slot.solid.empty() ? slot.attached : slot.solid;
    if (shapes.empty())
    {
        return FromBt(slot.body->getWorldTransform().getOrigin());
    }
    Vector3 best{0.0f};
    // Negative means that nothing has been measured yet, as a squared distance cannot be below 0.
    // On a tie the earlier collider in the list wins.
    float bestDistance = -1.0f;
    for (int c : shapes)
    {
        const Vector3 p = impl.colliders[static_cast<std::size_t>(c)].component->ClosestPoint(i_Point);
        const float d = glm::dot(p - i_Point, p - i_Point);
        if (bestDistance < 0.0f || d < bestDistance)
        {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

bool Rigidbody::IsSleeping() const
{
    // A body that Bullet merely marks as ready to sleep still counts as awake, and so does one
    // outside the world.
    return m_World != nullptr && Bullet().getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep()
{
    if (m_World == nullptr || m_IsKinematic)
    {
        return;
    }
    btRigidBody& body = Bullet();
    // Velocities are cleared before the state changes, so they read as zero at once and a body
    // woken later does not resume its old motion.
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    if (m_World != nullptr && !m_IsKinematic)
    {
        Bullet().activate(true);
    }
}

}  // namespace engine
