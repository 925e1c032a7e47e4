// The physics world's bodies: a slot per Rigidbody with its Bullet rigid body and the compound of
// its solid colliders, their settings, mass properties and re-attachment of colliders below them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine
{
using namespace physics_detail;

// Gives each registered Rigidbody a slot with a Bullet body and takes it away again, carrying
// velocities across in both directions. AddBody fills a new or freed slot, applies the settings,
// restores motion and then claims the colliders below; RemoveBody saves the motion and hands those
// colliders on. Settings changes go through ApplyBodySettings, which takes the body out of the
// dynamics world and puts it back. FindBodyFor recognises a body by its m_World and m_WorldSlot,
// so both must be set before colliders are reattached, and AddBody itself sets only the slot.
int PhysicsWorld::Impl::AddBody(Rigidbody& i_Body)
{
    int slotIndex;
    if (!freeBodies.empty())
    {
        slotIndex = freeBodies.back();
        freeBodies.pop_back();
    }
    else
    {
        slotIndex = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& slot = bodies[static_cast<std::size_t>(slotIndex)];
    // A freed slot comes back empty but with its compound, rigid body and lists (see RemoveBody).
    slot.used = true;
    slot.id = i_Body.Id();
    slot.component = &i_Body;
    slot.layer = i_Body.Object().Layer();
    if (!slot.compound)
    {
        slot.compound = std::make_unique<btCompoundShape>(false, 4);
    }
    // The compound has no children at this point in a new or freed slot, so the body starts with
    // the fallback inertia; attaching solid colliders replaces it.
    btRigidBody::btRigidBodyConstructionInfo info(i_Body.m_Mass, nullptr, slot.compound.get(),
                                                  FallbackInertia(i_Body.m_Mass));
    if (slot.body)
    {
        Renew(*slot.body, info);
    }
    else
    {
        slot.body = std::make_unique<btRigidBody>(info);
    }
    slot.body->setUserIndex(slotIndex);
    slot.body->setUserIndex2(k_KindBody);
    const Pose pose = Decompose(i_Body.GetTransform().LocalToWorld());
    slot.body->setWorldTransform(ToBt(pose));
    // Bullet derives a kinematic body's velocity from the difference between its interpolation and
    // world transforms, so a stale one would look like a sudden jump.
    slot.body->setInterpolationWorldTransform(ToBt(pose));
    slot.syncedPosition = pose.position;
    slot.syncedRotation = pose.rotation;
    ++bodyCount;

    // Settings come before the forces because Bullet multiplies each applied force and torque by
    // the body's linear and angular factors, which hold the frozen axes.
    ApplyBodySettings(slotIndex);
    slot.body->setLinearVelocity(ToBt(i_Body.m_Velocity));
    slot.body->setAngularVelocity(ToBt(i_Body.m_AngularVelocity));
    slot.body->applyCentralForce(ToBt(i_Body.m_PendingForce));
    slot.body->applyTorque(ToBt(i_Body.m_PendingTorque));
    // Cleared once handed over, so that joining the world again does not apply them twice.
    i_Body.m_PendingForce = Vector3(0.0f);
    i_Body.m_PendingTorque = Vector3(0.0f);

    i_Body.m_WorldSlot = slotIndex;
    ReattachCollidersUnder(slotIndex);
    return slotIndex;
}

void PhysicsWorld::Impl::RemoveBody(int i_Slot)
{
    BodySlot& slot = bodies[static_cast<std::size_t>(i_Slot)];
    Rigidbody& component = *slot.component;
    // Saved in the component so that AddBody can restore the motion if the body joins again.
    component.m_Velocity = FromBt(slot.body->getLinearVelocity());
    component.m_AngularVelocity = FromBt(slot.body->getAngularVelocity());
    // Must come before the Attach calls below: FindBodyFor would otherwise still find this body
    // and attach the colliders to it again.
    component.m_WorldSlot = -1;
    component.m_World = nullptr;

    // Its colliders fall to a body further up or become static; their pairs end silently.
    scratchSlots.assign(slot.attached.begin(), slot.attached.end());
    // Walks a copy because Detach erases from slot.attached. The component pointer stays set until
    // later, since Detach may call UpdateMassProperties, which reads it.
    for (int c : scratchSlots)
    {
        DropPairsOf(c);
        Detach(c);
    }
    for (int c : scratchSlots)
    {
        Attach(c);
    }
    if (slot.inDynamicsWorld)
    {
        dynamics.removeRigidBody(slot.body.get());
    }
    // Keep the compound (now without children), the rigid body and the lists' capacity.
    while (slot.compound->getNumChildShapes() > 0)
    {
        slot.compound->removeChildShapeByIndex(slot.compound->getNumChildShapes() - 1);
    }
    slot.used = false;
    slot.id = HandleId{};
    slot.component = nullptr;
    slot.solid.clear();
    slot.attached.clear();
    slot.syncedPosition = Vector3(0.0f);
    slot.syncedRotation = IdentityRotation();
    slot.layer = 0;
    slot.fresh = true;
    slot.inDynamicsWorld = false;
    freeBodies.push_back(i_Slot);
    --bodyCount;
}

void PhysicsWorld::Impl::ApplyBodySettings(int i_Slot)
{
    BodySlot& slot = bodies[static_cast<std::size_t>(i_Slot)];
    const Rigidbody& rb = *slot.component;
    btRigidBody& body = *slot.body;
    // Bullet sorts a body into its static or moving lists and fixes its collision group when it is
    // added, so it has to leave before the flags change and join again afterwards.
    if (slot.inDynamicsWorld)
    {
        dynamics.removeRigidBody(&body);
        slot.inDynamicsWorld = false;
    }
    // The static flag is cleared as well because setMassProps sets it for zero mass, which is what
    // a kinematic body is given.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.m_IsKinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    const uint32_t c = rb.m_Constraints;
    // A factor of 0 stops forces and impulses from changing the speed along that axis; 1 leaves it
    // free.
    body.setLinearFactor(btVector3((c & k_FreezePositionX) != 0u ? 0.0f : 1.0f,
                                   (c & k_FreezePositionY) != 0u ? 0.0f : 1.0f,
                                   (c & k_FreezePositionZ) != 0u ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3((c & k_FreezeRotationX) != 0u ? 0.0f : 1.0f,
                                    (c & k_FreezeRotationY) != 0u ? 0.0f : 1.0f,
                                    (c & k_FreezeRotationZ) != 0u ? 0.0f : 1.0f));
    // Damping per second: Bullet keeps (1 - d) of the speed each second, so d = 1 - e^-drag keeps
    // what a drag coefficient would.
    body.setDamping(1.0f - std::exp(-rb.m_Drag), 1.0f - std::exp(-rb.m_AngularDrag));
    body.setSleepingThresholds(owner.m_Settings.sleepLinearThreshold, owner.m_Settings.sleepAngularThreshold);
    UpdateMassProperties(slot);

    // Static colliders mask out StaticFilter, so a kinematic body makes no pairs with them here
    // but still does with dynamic bodies.
    const int group = rb.m_IsKinematic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    dynamics.addRigidBody(&body, group, btBroadphaseProxy::AllFilter);
    slot.inDynamicsWorld = true;
    // addRigidBody hands out the world's gravity; a body without gravity gets none.
    if (rb.m_UseGravity)
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(owner.m_Settings.gravity));
    }
    else
    {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Runs after addRigidBody, which puts a body flagged static to sleep. The dynamic branch needs
    // the forced call because setActivationState does not leave DISABLE_DEACTIVATION, the state of
    // a body that was kinematic until now. Every settings change therefore wakes a dynamic body.
    if (rb.m_IsKinematic)
    {
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

void PhysicsWorld::Impl::UpdateMassProperties(BodySlot& i_Body)
{
    btRigidBody& body = *i_Body.body;
    // Bullet takes a compound's inertia from its bounding box, so the box must be current first.
    // Mass 3 with bounds of 2 by 2 by 2 gives 3 / 12 * (4 + 4) = 2 on each axis.
    i_Body.compound->recalculateLocalAabb();
    if (i_Body.component->m_IsKinematic)
    {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        const float mass = i_Body.component->m_Mass;
        btVector3 inertia = FallbackInertia(mass);
        // Triggers are never children of the compound, so a body with only triggers keeps the
        // fallback inertia.
        if (i_Body.compound->getNumChildShapes() > 0)
        {
            i_Body.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
    // The world-space inertia is cached from the local one and the rotation, and would otherwise
    // stay at the old value.
    body.updateInertiaTensor();
    if (i_Body.inDynamicsWorld)
    {
        dynamics.updateSingleAabb(&body);
    }
}

void PhysicsWorld::Impl::RefreshBody(BodySlot& i_Body)
{
    if (i_Body.inDynamicsWorld)
    {
        ApplyBodySettings(i_Body.body->getUserIndex());
    }
}

void PhysicsWorld::Impl::ReattachCollidersUnder(int i_BodySlot)
{
    BodySlot& slot = bodies[static_cast<std::size_t>(i_BodySlot)];
    scratchColliders.clear();
    slot.component->Object().GetComponentsInChildren<Collider>(scratchColliders, false);
    for (Collider* collider : scratchColliders)
    {
        const int c = collider->m_WorldSlot;
        if (collider->m_World != &owner || c < 0)
        {
            continue;
        }
        // A collider with a nearer body of its own already has the right index and is left alone.
        // For the rest the owner changes, so their pairs are dropped, unlike in RebuildCollider.
        if (FindBodyFor(*collider) != colliders[static_cast<std::size_t>(c)].body)
        {
            DropPairsOf(c);
            Detach(c);
            Attach(c);
        }
    }
}
}  // namespace engine
