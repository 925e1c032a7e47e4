#pragma once
// A rigid body: puts its scene object under the physics world's control. Its shape is the
// compound of the live colliders on its object and on children that have no nearer body; its
// centre of mass is the object's origin.
//
// Dynamic bodies are moved by the world: after each step their world position and rotation are
// written to the transform. Setting the transform (a teleport) is picked up at the next step,
// velocities kept. Kinematic bodies follow their transform: the world reads it before each step
// and derives the body's velocity from the motion, so a kinematic body moved a little every step
// pushes dynamic bodies out of its way. Forces do not move kinematic bodies.
//
// Every setting may be changed at any time, also while the body is not in the world (its object
// inactive). Out of the world, velocities, forces through the centre and Force-mode or
// VelocityChange torques are kept for when it joins; Impulse and Acceleration torques need the
// body's inertia and are dropped. A body joins the world when it becomes live and leaves it, its
// velocities kept, when it stops being live.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsSettings.h"

class btRigidBody;

namespace engine
{
class PhysicsWorld;

// Bits of Rigidbody::Constraints.
enum eRigidbodyConstraints : uint32_t
{
    k_ConstraintsNone = 0,
    k_FreezePositionX = 1u << 1u,
    k_FreezePositionY = 1u << 2u,
    k_FreezePositionZ = 1u << 3u,
    k_FreezeRotationX = 1u << 4u,
    k_FreezeRotationY = 1u << 5u,
    k_FreezeRotationZ = 1u << 6u,
    k_FreezePosition = k_FreezePositionX | k_FreezePositionY | k_FreezePositionZ,
    k_FreezeRotation = k_FreezeRotationX | k_FreezeRotationY | k_FreezeRotationZ,
    k_FreezeAll = k_FreezePosition | k_FreezeRotation,
};

class Rigidbody : public Component
{
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool i_IsKinematic);
    float Mass() const { return m_Mass; }
    // Mass in kilograms, > 0 (smaller values are raised to a small positive mass).
    void SetMass(float i_Mass);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool i_UseGravity);
    // Linear and angular damping per second (0 = none).
    float Drag() const { return m_Drag; }
    void SetDrag(float i_Drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float i_AngularDrag);
    uint32_t Constraints() const { return m_Constraints; }
    void SetConstraints(uint32_t i_Constraints);

    // World-space velocities (angular in radians per second). Setting wakes the body; frozen
    // axes stay zero.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& i_Velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& i_AngularVelocity);

    // The body's pose, which is its object's world pose. Setting either teleports the body.
    Vector3 Position() const;
    void SetPosition(const Vector3& i_Position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& i_Rotation);

    // Forces (see eForceMode for what each mode means).
    void AddForce(const Vector3& i_Force, eForceMode i_Mode = eForceMode::Force);
    void AddRelativeForce(const Vector3& i_Force, eForceMode i_Mode = eForceMode::Force);
    void AddForceAtPosition(const Vector3& i_Force, const Vector3& i_Position,
                            eForceMode i_Mode = eForceMode::Force);
    void AddTorque(const Vector3& i_Torque, eForceMode i_Mode = eForceMode::Force);
    // A push away from i_Center: bodies farther than i_Radius (measured to the body's point
    // nearest the centre) are untouched; the strength falls linearly from i_Force at the centre
    // to 0 at i_Radius (i_Radius 0: no fall-off). It acts at that nearest point along the line
    // from the centre lowered by i_UpwardsModifier on y, so a positive modifier lifts bodies.
    void AddExplosionForce(float i_Force, const Vector3& i_Center, float i_Radius,
                           float i_UpwardsModifier = 0.0f, eForceMode i_Mode = eForceMode::Force);

    // The point of the body's colliders nearest to i_Point (world space); the body's position
    // when it has none.
    Vector3 ClosestPointOnBody(const Vector3& i_Point) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // In the physics world (live and registered).
    bool IsInWorld() const { return m_WorldSlot >= 0; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    // The Bullet body; only while in the world.
    btRigidBody& Bullet() const;

    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    uint32_t m_Constraints = k_ConstraintsNone;
    // Kept while the body is out of the world and handed to it when the body joins.
    Vector3 m_Velocity{0.0f};
    Vector3 m_AngularVelocity{0.0f};
    Vector3 m_PendingForce{0.0f};  // Force mode, applied over the first step
    Vector3 m_PendingTorque{0.0f};
    Vector3 m_AngularAcceleration{0.0f};  // Acceleration-mode torque, for the next step
    int m_WorldSlot = -1;
    PhysicsWorld* m_World = nullptr;
};
}  // namespace engine
