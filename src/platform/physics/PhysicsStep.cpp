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
        const Transform& transform = rb.GetTransform();
        const bool root = transform.Parent() == nullptr;
        // A transform without a parent is posed by its own values alone. When they are those last
        // synced or written, nobody moved it: its matrix need not even be built. When only the
        // position differs, the body slides: the new position is the whole change.
        const bool known = !slot.fresh && root && slot.syncedRoot;
        const bool sameBasis = known && transform.LocalRotation() == slot.syncedLocalRotation &&
                               transform.LocalScale() == slot.syncedLocalScale;
        bool matrixChanged = false;
        Pose pose{slot.syncedPosition, slot.syncedRotation};
        if (sameBasis)
        {
            matrixChanged = transform.LocalPosition() != slot.syncedLocalPosition;
            if (matrixChanged)
            {
                pose.position = transform.LocalPosition();
                slot.seenStale = true;
            }
        }
        else
        {
            // Otherwise the matrix tells. Most bodies stand still or were last placed by the step
            // itself, and an unchanged matrix spares the decomposition; one that only slides
            // keeps its rotation: no decomposition either.
            const Matrix4& world = transform.LocalToWorld();
            const bool seenKnown = !slot.fresh && !slot.seenStale;
            matrixChanged = !seenKnown || !SameMatrix(world, slot.seenWorld);
            if (matrixChanged)
            {
                if (seenKnown && SameBasis(world, slot.seenWorld))
                {
                    pose.position = Vector3(world[3]);
                }
                else
                {
                    pose = Decompose(world);
                }
                slot.seenWorld = world;
                slot.seenStale = false;
            }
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
        slot.syncedLocalPosition = transform.LocalPosition();
        slot.syncedLocalRotation = transform.LocalRotation();
        slot.syncedLocalScale = transform.LocalScale();
        slot.syncedRoot = root;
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
        // A collider on its body's own object sits at its centre times the object's scale in
        // the body's frame, whatever the body's pose: the body carries it, and only a new scale
        // needs work. Without a parent, that scale is the object's own.
        const Transform& transform = collider.GetTransform();
        const bool root = transform.Parent() == nullptr;
        if (slot.onBodyObject && root && slot.seenRoot && transform.LocalScale() == slot.seenLocalScale)
        {
            continue;
        }
        const Matrix4& world = transform.LocalToWorld();
        if (SameMatrix(world, slot.seenWorld))
        {
            continue;
        }
        if (slot.onBodyObject &&
            (SameBasis(world, slot.seenWorld) || SameScale(ScaleOf(world), slot.seenScale)))
        {
            slot.seenWorld = world;
            slot.seenRoot = root;
            slot.seenLocalScale = transform.LocalScale();
            continue;
        }
        slot.seenWorld = world;
        slot.seenRoot = root;
        slot.seenLocalScale = transform.LocalScale();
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
                SetRelative(slot, relative);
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
        const Vector3 position = FromBt(pose.getOrigin());
        const Quaternion rotation = FromBt(pose.getRotation());
        Transform& transform = slot.component->GetTransform();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        slot.syncedPosition = position;
        slot.syncedRotation = rotation;
        slot.syncedLocalPosition = transform.LocalPosition();
        slot.syncedLocalRotation = transform.LocalRotation();
        if (transform.Parent() == nullptr)
        {
            // Its own values are the pose written: the next Sync compares those, and the matrix
            // is left for whoever needs it next.
            slot.seenStale = true;
            continue;
        }
        // The pose written is the body's; the matrix it gives tells the next step whether anyone
        // else moved the transform since.
        slot.seenWorld = transform.LocalToWorld();
        slot.seenStale = false;
        // Colliders on the body's own object moved with it, as the step placed them: the next
        // Sync has nothing to check on them.
        for (const int c : slot.attached)
        {
            ColliderSlot& collider = colliders[static_cast<std::size_t>(c)];
            if (collider.onBodyObject)
            {
                collider.seenWorld = slot.seenWorld;
            }
        }
    }
}
}  // namespace engine
