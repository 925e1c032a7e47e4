// The physics world's colliders: a slot per Collider, its shape and Bullet objects (kept for reuse),
// attachment to the body above it or to the static world, and membership of the query world.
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

// Ties each Collider to a slot holding one shape, a query object for trigger overlaps and, for
// solid static colliders, a fixed object in the dynamics world. AddCollider prepares the slot and
// Attach places it, under the body FindBodyFor returns or in the static world; Detach undoes this,
// and a rebuild is one after the other. Slots cache the trigger flag, layer and body they were
// attached with, so Detach reverses exactly what Attach did. The trigger counts per layer decide
// which solid colliders need to be in the query world, and membershipDirty records that this may
// have changed.
int PhysicsWorld::Impl::FindBodyFor(const Collider& i_Collider) const
{
    for (const SceneObject* o = &i_Collider.Object(); o != nullptr; o = o->Parent())
    {
        for (const auto& component : o->Components())
        {
            if (const auto* body = dynamic_cast<const Rigidbody*>(component.get()))
            {
                // A body not registered in this world is passed over, and the search goes on
                // upwards to the next one.
                if (body->m_World == &owner && body->m_WorldSlot >= 0)
                {
                    return body->m_WorldSlot;
                }
            }
        }
    }
    return -1;
}

int PhysicsWorld::Impl::AddCollider(Collider& i_Collider)
{
    int slotIndex;
    if (!freeColliders.empty())
    {
        slotIndex = freeColliders.back();
        freeColliders.pop_back();
    }
    else
    {
        slotIndex = static_cast<int>(colliders.size());
        colliders.emplace_back();
    }
    ColliderSlot& slot = colliders[static_cast<std::size_t>(slotIndex)];
    slot = ColliderSlot{};
    slot.used = true;
    slot.id = i_Collider.Id();
    // Slot indices are reused but the serial keeps rising, which tells successive users of one
    // slot apart.
    slot.serial = nextSerial++;
    // Component instance ids count down from -1 as components are made: negate for creation order.
    slot.order = -static_cast<int64_t>(i_Collider.InstanceId());
    slot.component = &i_Collider;
    // The shape is sized in Attach; a kept one only needs its kind to match.
    std::vector<ColliderParts>& spare = spareParts[KindIndex(i_Collider.Shape())];
    if (!spare.empty())
    {
        ColliderParts& parts = spare.back();
        slot.shape = std::move(parts.shape);
        slot.query = std::move(parts.query);
        slot.fixed = std::move(parts.fixed);
        spare.pop_back();
        Renew(*slot.query);
    }
    else
    {
        if (i_Collider.Shape() == eColliderShape::Box)
        {
            slot.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        }
        else
        {
            slot.shape = std::make_unique<btSphereShape>(0.5f);
        }
        slot.query = std::make_unique<btCollisionObject>();
    }
    slot.query->setCollisionShape(slot.shape.get());
    slot.query->setUserIndex(slotIndex);
    slot.query->setUserIndex2(k_KindQuery);
    slot.query->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet skips a pair when neither object is active, and nothing else would keep a query
    // object awake.
    slot.query->setActivationState(DISABLE_DEACTIVATION);
    ++colliderCount;
    Attach(slotIndex);
    return slotIndex;
}

void PhysicsWorld::Impl::RemoveCollider(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
    // Pairs and Bullet worlds must let go of the slot before its objects move to the spare list,
    // because the worlds hold plain pointers to them.
    DropPairsOf(i_Slot);
    Detach(i_Slot);
    slot.component->m_WorldSlot = -1;
    slot.component->m_World = nullptr;
    spareParts[KindIndex(slot.component->Shape())].push_back(
        ColliderParts{std::move(slot.shape), std::move(slot.query), std::move(slot.fixed)});
    slot = ColliderSlot{};
    freeColliders.push_back(i_Slot);
    --colliderCount;
}

void PhysicsWorld::Impl::RebuildCollider(int i_Slot)
{
    // Pairs survive a change of shape: the next step decides whether they still overlap.
    Detach(i_Slot);
    Attach(i_Slot);
}

void PhysicsWorld::Impl::UpdateShape(ColliderSlot& i_Slot, const Pose& i_ObjectPose)
{
    const Collider& collider = *i_Slot.component;
    if (collider.Shape() == eColliderShape::Box)
    {
        const auto& box = static_cast<const BoxCollider&>(collider);
        auto& shape = static_cast<btBoxShape&>(*i_Slot.shape);
        // Margin first: Bullet's implicit dimensions exclude the margin, and changing it later
        // would add the old margin to the new extents. A size of 2 at scale 3 gives a half extent
        // of 3.
        shape.setMargin(0.0f);
        shape.setImplicitShapeDimensions(ToBt(glm::abs(box.Size()) * 0.5f * i_ObjectPose.scale));
    }
    else
    {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        const Vector3& s = i_ObjectPose.scale;
        static_cast<btSphereShape&>(*i_Slot.shape)
            .setUnscaledRadius(std::abs(sphere.Radius()) * std::max(s.x, std::max(s.y, s.z)));
    }
    i_Slot.seenScale = i_ObjectPose.scale;
}

// Gives the shape's pose in the body's frame, without scale, since a Bullet transform has none.
// Scale is already in the shape's dimensions and in the centre's offset. The slot must have a
// body.
btTransform PhysicsWorld::Impl::ShapePoseInBody(const ColliderSlot& i_Slot, const Pose& i_ObjectPose) const
{
    const Collider& collider = *i_Slot.component;
    const BodySlot& body = bodies[static_cast<std::size_t>(i_Slot.body)];
    // On the body's own object the rotation is exactly identity and the offset is the scaled
    // centre, for example (0, 1, 0) at scale 2 gives (0, 2, 0). Skipping the inverse below avoids
    // rounding that would defeat the exact test in SetRelative.
    if (&collider.Object() == &body.component->Object())
    {
        return btTransform(btQuaternion::getIdentity(), ToBt(collider.Center() * i_ObjectPose.scale));
    }
    const Vector3 centre = Vector3(collider.GetTransform().LocalToWorld() * Vector4(collider.Center(), 1.0f));
    const btTransform shapeWorld(ToBt(i_ObjectPose.rotation), ToBt(centre));
    const Pose bodyPose = Decompose(body.component->GetTransform().LocalToWorld());
    return ToBt(bodyPose).inverse() * shapeWorld;
}

void PhysicsWorld::Impl::SetRelative(ColliderSlot& io_Slot, const btTransform& i_Relative)
{
    io_Slot.relative = i_Relative;
    const btMatrix3x3& basis = i_Relative.getBasis();
    // The comparison is exact, so a pose that is off by a rounding error counts as not identity.
    io_Slot.relativeIdentity =
        i_Relative.getOrigin() == btVector3(0.0f, 0.0f, 0.0f) && basis[0] == btVector3(1.0f, 0.0f, 0.0f) &&
        basis[1] == btVector3(0.0f, 1.0f, 0.0f) && basis[2] == btVector3(0.0f, 0.0f, 1.0f);
}

void PhysicsWorld::Impl::Attach(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
    const Collider& collider = *slot.component;
    slot.trigger = collider.IsTrigger();
    slot.layer = collider.Object().Layer();
    // Set before ShapePoseInBody, which looks up the body through the slot.
    slot.body = FindBodyFor(collider);
    const Matrix4& world = collider.GetTransform().LocalToWorld();
    const Pose pose = Decompose(world);
    slot.seenWorld = world;
    slot.seenRoot = collider.GetTransform().Parent() == nullptr;
    slot.seenLocalScale = collider.GetTransform().LocalScale();
    slot.onBodyObject =
        slot.body >= 0 &&
        &collider.Object() == &bodies[static_cast<std::size_t>(slot.body)].component->Object();
    // Sizing comes before addChildShape, because Bullet reads the child's bounds when it joins the
    // compound.
    UpdateShape(slot, pose);

    btTransform shapeWorld;
    if (slot.body >= 0)
    {
        BodySlot& body = bodies[static_cast<std::size_t>(slot.body)];
        SetRelative(slot, ShapePoseInBody(slot, pose));
        // The attached list holds triggers too, while solid holds just the compound's children in
        // the same order.
        body.attached.push_back(i_Slot);
        if (!slot.trigger)
        {
            // The count before the insertion is the new child's index: with two children present
            // this one becomes child 2 and lands in solid[2].
            slot.child = body.compound->getNumChildShapes();
            body.compound->addChildShape(slot.relative, slot.shape.get());
            body.solid.push_back(i_Slot);
            UpdateMassProperties(body);
        }
        // Follows the Bullet body's transform rather than the scene's, so the query object lines
        // up with the simulated body.
        shapeWorld = body.body->getWorldTransform() * slot.relative;
    }
    else
    {
        const Vector3 centre = Vector3(world * Vector4(collider.Center(), 1.0f));
        shapeWorld = btTransform(ToBt(pose.rotation), ToBt(centre));
        if (!slot.trigger)
        {
            if (slot.fixed)
            {
                Renew(*slot.fixed);
            }
            else
            {
                slot.fixed = std::make_unique<btCollisionObject>();
            }
            slot.fixed->setCollisionShape(slot.shape.get());
            slot.fixed->setUserIndex(i_Slot);
            slot.fixed->setUserIndex2(k_KindStaticCollider);
            slot.fixed->setWorldTransform(shapeWorld);
            // Static, so never awake: a sleeping body resting on it then costs no contact test,
            // as with Bullet's own static bodies.
            slot.fixed->setActivationState(ISLAND_SLEEPING);
            // The mask leaves out StaticFilter, so static colliders make no pairs with each other
            // or with kinematic bodies.
            dynamics.addCollisionObject(slot.fixed.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            slot.inFixed = true;
        }
    }
    slot.query->setWorldTransform(shapeWorld);
    // The first trigger on a layer can bring solid colliders into the query world, so their
    // membership has to be worked out again. Counting comes before NeedsQuery below, which reads
    // the same counts.
    if (slot.trigger && slot.layer >= 0 && slot.layer < k_PhysicsLayerCount &&
        triggersOnLayer[static_cast<std::size_t>(slot.layer)]++ == 0)
    {
        membershipDirty = true;
    }
    slot.inQuery = NeedsQuery(slot);
    if (slot.inQuery)
    {
        query.addCollisionObject(slot.query.get());
    }
}

// Must match one earlier Attach. The trigger flag stays set in the slot, so a second call would
// lower the layer count twice. Pairs are left alone; callers that want them gone use DropPairsOf
// first.
void PhysicsWorld::Impl::Detach(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
    if (slot.inQuery)
    {
        query.removeCollisionObject(slot.query.get());
        slot.inQuery = false;
    }
    // Uses the cached flag and layer, not the collider's present ones, so the count drops on the
    // layer where Attach raised it.
    if (slot.trigger && slot.layer >= 0 && slot.layer < k_PhysicsLayerCount &&
        --triggersOnLayer[static_cast<std::size_t>(slot.layer)] == 0)
    {
        membershipDirty = true;
    }
    if (slot.inFixed)
    {
        dynamics.removeCollisionObject(slot.fixed.get());
        slot.inFixed = false;  // the object is kept for the next time the collider is static
    }
    if (slot.body >= 0)
    {
        BodySlot& body = bodies[static_cast<std::size_t>(slot.body)];
        body.attached.erase(std::find(body.attached.begin(), body.attached.end(), i_Slot));
        if (slot.child >= 0)
        {
            // Bullet moves the last child into the removed place; keep our mirror the same.
            const int last = body.compound->getNumChildShapes() - 1;
            body.compound->removeChildShapeByIndex(slot.child);
            // With solid as [7, 9, 4] and child 0 removed, slot 4 moves into place 0: solid
            // becomes [4, 9] and collider 4 gets child 0. When the removed child is the last one,
            // moved is i_Slot itself and its index becomes -1.
            const int moved = body.solid[static_cast<std::size_t>(last)];
            body.solid[static_cast<std::size_t>(slot.child)] = moved;
            body.solid.pop_back();
            colliders[static_cast<std::size_t>(moved)].child = moved == i_Slot ? -1 : slot.child;
            slot.child = -1;
            UpdateMassProperties(body);
        }
    }
    slot.body = -1;
    slot.onBodyObject = false;
}

void PhysicsWorld::Impl::RefreshQuery(ColliderSlot& i_Slot)
{
    // Bullet consults the broadphase filter when a pair is created, not on each step. Taking the
    // object out discards its cached pairs, and adding it again lets them be filtered anew.
    if (i_Slot.inQuery)
    {
        query.removeCollisionObject(i_Slot.query.get());
        query.addCollisionObject(i_Slot.query.get());
    }
    if (i_Slot.inFixed)
    {
        dynamics.removeCollisionObject(i_Slot.fixed.get());
        dynamics.addCollisionObject(i_Slot.fixed.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
}

bool PhysicsWorld::Impl::NeedsQuery(const ColliderSlot& i_Slot) const
{
    if (i_Slot.trigger)
    {
        return true;
    }
    // A solid collider matters to the query world only if some trigger sits on a layer that
    // collides with its own. With triggers on layer 3 alone and collision between 0 and 3 switched
    // off, a solid on layer 0 stays out.
    for (int layer = 0; layer < k_PhysicsLayerCount; ++layer)
    {
        if (triggersOnLayer[static_cast<std::size_t>(layer)] > 0 &&
            owner.m_Settings.GetLayerCollision(i_Slot.layer, layer))
        {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::Impl::UpdateQueryMembership()
{
    membershipDirty = false;
    for (ColliderSlot& slot : colliders)
    {
        // Triggers are in the query world from Attach until Detach, so only solid colliders can
        // change sides here.
        if (!slot.used || slot.trigger)
        {
            continue;
        }
        const bool need = NeedsQuery(slot);
        if (need == slot.inQuery)
        {
            continue;
        }
        slot.inQuery = need;
        if (need)
        {
            // The body may have moved since the query object was last placed, and Bullet computes
            // the broadphase bounds from this transform when the object is added.
            if (slot.body >= 0)
            {
                slot.query->setWorldTransform(
                    bodies[static_cast<std::size_t>(slot.body)].body->getWorldTransform() * slot.relative);
            }
            query.addCollisionObject(slot.query.get());
        }
        else
        {
            query.removeCollisionObject(slot.query.get());
        }
    }
}
}  // namespace engine
