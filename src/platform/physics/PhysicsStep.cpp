// The physics world's step: poses and sizes from the transforms into Bullet before the world
// steps, and the moved dynamic bodies' poses back into their transforms after it.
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

void PhysicsWorld::Impl::Sync(float i_Delta)
{
    if (refilterAll)
    {
        refilterAll = false;
        membershipDirty = true;
        for (BodySlot& body : bodies)
        {
            if (body.used)
            {
                RefreshBody(body);
            }
        }
        for (ColliderSlot& slot : colliders)
        {
            if (slot.used)
            {
                RefreshQuery(slot);
            }
        }
    }

    for (BodySlot& slot : bodies)
    {
        if (!slot.used)
        {
            continue;
        }
        const Rigidbody& rb = *slot.component;
        const int layer = rb.Object().Layer();
        if (layer != slot.layer)
        {
            slot.layer = layer;
            RefreshBody(slot);
        }
        btRigidBody& body = *slot.body;
        // Most bodies stand still or were last placed by the step itself: an unchanged matrix
        // spares the decomposition.
        // A body that only slides (belt objects) keeps its rotation: no decomposition either.
        const Matrix4& world = rb.GetTransform().LocalToWorld();
        const bool matrixChanged = slot.fresh || !SameMatrix(world, slot.seenWorld);
        Pose pose{slot.syncedPosition, slot.syncedRotation};
        if (matrixChanged)
        {
            if (!slot.fresh && SameBasis(world, slot.seenWorld))
            {
                pose.position = Vector3(world[3]);
            }
            else
            {
                pose = Decompose(world);
            }
            slot.seenWorld = world;
        }
        const bool moved =
            matrixChanged && (pose.position != slot.syncedPosition || pose.rotation != slot.syncedRotation);
        if (slot.fresh || moved)
        {
            body.setWorldTransform(ToBt(pose));
            // A kinematic body that follows its transform keeps the motion as its velocity; a
            // fresh body or a teleported dynamic one just appears there.
            if (slot.fresh || !rb.m_IsKinematic)
            {
                body.setInterpolationWorldTransform(ToBt(pose));
            }
            // A body moved by its own transform wakes; one only carried along by moving
            // ancestors (a piece lying on a sliding object) follows them as it is, so that
            // once at rest it can fall asleep and stop costing contacts every step.
            const Transform& transform = rb.GetTransform();
            const bool carried = !slot.fresh && transform.LocalPosition() == slot.syncedLocalPosition &&
                                 transform.LocalRotation() == slot.syncedLocalRotation;
            if (!rb.m_IsKinematic && !carried)
            {
                body.activate(true);
            }
            // The world refreshes the bounds of awake bodies only.
            if (!body.isActive() && slot.inDynamicsWorld)
            {
                dynamics.updateSingleAabb(&body);
            }
            slot.syncedPosition = pose.position;
            slot.syncedRotation = pose.rotation;
        }
        slot.placed = slot.fresh || moved;
        slot.syncedLocalPosition = rb.GetTransform().LocalPosition();
        slot.syncedLocalRotation = rb.GetTransform().LocalRotation();
        slot.fresh = false;
        if (slot.component->m_AngularAcceleration != Vector3(0.0f))
        {
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(slot.component->m_AngularAcceleration * i_Delta) *
                                        body.getAngularFactor());
            body.activate(true);
            slot.component->m_AngularAcceleration = Vector3(0.0f);
        }
    }

    for (std::size_t i = 0; i < colliders.size(); ++i)
    {
        ColliderSlot& slot = colliders[i];
        if (!slot.used)
        {
            continue;
        }
        const Collider& collider = *slot.component;
        if (collider.Object().Layer() != slot.layer)
        {
            RebuildCollider(static_cast<int>(i));  // takes the new layer, keeps the pairs
        }
        const Matrix4& world = collider.GetTransform().LocalToWorld();
        if (SameMatrix(world, slot.seenWorld))
        {
            continue;
        }
        // A collider on its body's own object sits at its centre times the object's scale in
        // the body's frame, whatever the body's pose: the body carries it, and only a new scale
        // needs work.
        if (slot.body >= 0 &&
            &collider.Object() == &bodies[static_cast<std::size_t>(slot.body)].component->Object() &&
            (SameBasis(world, slot.seenWorld) || SameScale(ScaleOf(world), slot.seenScale)))
        {
            slot.seenWorld = world;
            continue;
        }
        slot.seenWorld = world;
        const Pose pose = Decompose(world);
        const bool rescaled = !SameScale(pose.scale, slot.seenScale);
        if (rescaled)
        {
            UpdateShape(slot, pose);
        }
        if (slot.body >= 0)
        {
            BodySlot& body = bodies[static_cast<std::size_t>(slot.body)];
            const btTransform relative = ShapePoseInBody(slot, pose);
            const bool shifted = !NearlySame(relative, slot.relative);
            if (shifted)
            {
                slot.relative = relative;
            }
            slot.relativeChanged = slot.relativeChanged || shifted || rescaled;
            if (slot.child >= 0 && (shifted || rescaled))
            {
                body.compound->updateChildTransform(slot.child, slot.relative, true);
                UpdateMassProperties(body);
            }
        }
        else
        {
            const Vector3 centre = Vector3(world * Vector4(collider.Center(), 1.0f));
            const btTransform shapeWorld(ToBt(pose.rotation), ToBt(centre));
            slot.query->setWorldTransform(shapeWorld);
            if (slot.inQuery)
            {
                query.updateSingleAabb(slot.query.get());
            }
            if (slot.inFixed)
            {
                slot.fixed->setWorldTransform(shapeWorld);
                dynamics.updateSingleAabb(slot.fixed.get());
            }
        }
    }
    if (membershipDirty)
    {
        UpdateQueryMembership();
    }
}

void PhysicsWorld::Impl::WriteBack()
{
    for (BodySlot& slot : bodies)
    {
        if (!slot.used || slot.component->m_IsKinematic || !slot.body->isActive())
        {
            continue;
        }
        const btTransform& pose = slot.body->getWorldTransform();
        Transform& transform = slot.component->GetTransform();
        transform.SetPosition(FromBt(pose.getOrigin()));
        transform.SetRotation(FromBt(pose.getRotation()));
        // The pose written is the body's; the matrix it gives tells the next step whether anyone
        // else moved the transform since.
        slot.seenWorld = transform.LocalToWorld();
        slot.syncedPosition = FromBt(pose.getOrigin());
        slot.syncedRotation = FromBt(pose.getRotation());
        slot.syncedLocalPosition = transform.LocalPosition();
        slot.syncedLocalRotation = transform.LocalRotation();
        // Colliders on the body's own object moved with it, as the step placed them: the next
        // Sync has nothing to check on them.
        for (const int c : slot.attached)
        {
            ColliderSlot& collider = colliders[static_cast<std::size_t>(c)];
            if (&collider.component->Object() == &slot.component->Object())
            {
                collider.seenWorld = slot.seenWorld;
            }
        }
    }
}
}  // namespace engine
