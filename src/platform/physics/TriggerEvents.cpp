// Trigger pairs: found in the query world after each step, compared with the pairs of the step
// before, and reported as enter, stay and exit events in the order of the sorted pair list.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace engine
{
void PhysicsWorld::Impl::FindPairs()
{
    // Shapes on bodies that may have moved follow their body's new pose: awake bodies, bodies
    // Sync placed, shapes whose place on the body changed (a sleeping body does not move in the
    // step). Static shapes were placed, and their bounds refreshed, in Sync. Only these bounds
    // are refreshed: the query world would otherwise recompute every object's, the many that
    // stand still included.
    for (ColliderSlot& slot : colliders)
    {
        if (!slot.used || !slot.inQuery || slot.body < 0)
        {
            continue;
        }
        const BodySlot& body = bodies[static_cast<std::size_t>(slot.body)];
        if (body.body->isActive() || body.placed || slot.relativeChanged)
        {
            slot.relativeChanged = false;
            slot.query->setWorldTransform(slot.relativeIdentity
                                              ? body.body->getWorldTransform()
                                              : body.body->getWorldTransform() * slot.relative);
            UpdateQueryBounds(slot);
        }
    }
    query.computeOverlappingPairs();

    current.clear();
    const btBroadphasePairArray& candidates = query.getPairCache()->getOverlappingPairArray();
    for (int p = 0; p < candidates.size(); ++p)
    {
        const btBroadphaseProxy& proxyA = *candidates[p].m_pProxy0;
        const btBroadphaseProxy& proxyB = *candidates[p].m_pProxy1;
        // The broadphase keeps a pair a little while after the bounds part.
        if (!TestAabbAgainstAabb2(proxyA.m_aabbMin, proxyA.m_aabbMax, proxyB.m_aabbMin, proxyB.m_aabbMax))
        {
            continue;
        }
        const auto& objectA = *static_cast<const btCollisionObject*>(proxyA.m_clientObject);
        const auto& objectB = *static_cast<const btCollisionObject*>(proxyB.m_clientObject);
        int a = objectA.getUserIndex();
        int b = objectB.getUserIndex();
        if (!PairQualifies(a, b) || !physics_detail::ShapesOverlap(objectA, objectB))
        {
            continue;
        }
        if (colliders[static_cast<std::size_t>(b)].order < colliders[static_cast<std::size_t>(a)].order)
        {
            std::swap(a, b);
        }
        const ColliderSlot& first = colliders[static_cast<std::size_t>(a)];
        const ColliderSlot& second = colliders[static_cast<std::size_t>(b)];
        current.push_back(Pair{a, b, first.serial, second.serial, first.order, second.order});
    }
    std::sort(current.begin(), current.end());

    events.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pairs.size() || j < current.size())
    {
        if (j == current.size() || (i < pairs.size() && pairs[i] < current[j]))
        {
            events.push_back(PendingEvent{pairs[i++], eTriggerEvent::Exit});
        }
        else if (i == pairs.size() || current[j] < pairs[i])
        {
            events.push_back(PendingEvent{current[j++], eTriggerEvent::Enter});
        }
        else
        {
            // Same two colliders. A collider that left and came back between two steps has a
            // new serial: its old pair was dropped when it left, so this cannot be a stale pair.
            events.push_back(PendingEvent{current[j], eTriggerEvent::Stay});
            ++i;
            ++j;
        }
    }
    pairs.swap(current);
}

void PhysicsWorld::Impl::UpdateQueryBounds(ColliderSlot& io_Slot)
{
    // The bounds Bullet would give the shape, widened by the contact threshold as Bullet widens
    // them, worked out for our two shapes without a virtual call.
    const btTransform& pose = io_Slot.query->getWorldTransform();
    btVector3 extent;
    if (io_Slot.shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        const btMatrix3x3 turn = pose.getBasis().absolute();
        extent = static_cast<const btBoxShape&>(*io_Slot.shape)
                     .getHalfExtentsWithMargin()
                     .dot3(turn[0], turn[1], turn[2]);
    }
    else
    {
        const float radius = static_cast<const btSphereShape&>(*io_Slot.shape).getRadius();
        extent = btVector3(radius, radius, radius);
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    queryBroadphase.setAabb(io_Slot.query->getBroadphaseHandle(), (pose.getOrigin() - extent) - threshold,
                            (pose.getOrigin() + extent) + threshold, &queryDispatcher);
}

void PhysicsWorld::Impl::DropPairsOf(int i_ColliderSlot)
{
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Pair& i_Pair)
                               { return i_Pair.a == i_ColliderSlot || i_Pair.b == i_ColliderSlot; }),
                pairs.end());
}

bool PhysicsWorld::Impl::PairStillValid(const Pair& i_Pair) const
{
    const ColliderSlot& a = colliders[static_cast<std::size_t>(i_Pair.a)];
    const ColliderSlot& b = colliders[static_cast<std::size_t>(i_Pair.b)];
    return a.used && b.used && a.serial == i_Pair.serialA && b.serial == i_Pair.serialB;
}

void PhysicsWorld::Impl::DeliverEvents()
{
    // A hook may change the collider tables; events are read by index and checked each time.
    for (std::size_t e = 0; e < events.size(); ++e)
    {
        const PendingEvent event = events[e];
        if (!PairStillValid(event.pair))
        {
            continue;
        }
        Deliver(colliders[static_cast<std::size_t>(event.pair.a)],
                colliders[static_cast<std::size_t>(event.pair.b)], event.kind, event.pair.serialA,
                event.pair.serialB);
        if (!PairStillValid(event.pair))
        {
            continue;
        }
        Deliver(colliders[static_cast<std::size_t>(event.pair.b)],
                colliders[static_cast<std::size_t>(event.pair.a)], event.kind, event.pair.serialB,
                event.pair.serialA);
    }
    events.clear();
}

void PhysicsWorld::Impl::Deliver(const ColliderSlot& i_Self, const ColliderSlot& i_Other,
                                 eTriggerEvent i_Kind, uint64_t i_SelfSerial, uint64_t i_OtherSerial)
{
    const HandleId otherId = i_Other.id;
    const int selfSlot = i_Self.component->m_WorldSlot;
    const int otherSlot = i_Other.component->m_WorldSlot;
    auto stillHere = [&]
    {
        const ColliderSlot& self = colliders[static_cast<std::size_t>(selfSlot)];
        const ColliderSlot& other = colliders[static_cast<std::size_t>(otherSlot)];
        return self.used && other.used && self.serial == i_SelfSerial && other.serial == i_OtherSerial;
    };

    // The receivers: the collider's object, then its body's object when that is another one.
    recipients.clear();
    recipients.push_back(i_Self.component->Object().Id());
    if (i_Self.body >= 0)
    {
        const SceneObject& bodyObject = bodies[static_cast<std::size_t>(i_Self.body)].component->Object();
        if (bodyObject.Id() != recipients.front())
        {
            recipients.push_back(bodyObject.Id());
        }
    }

    for (std::size_t r = 0; r < recipients.size(); ++r)
    {
        auto* object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(recipients[r]));
        // Components are visited by index; one added by a hook is not told this time.
        const std::size_t count = object != nullptr ? object->Components().size() : 0;
        for (std::size_t k = 0; k < count; ++k)
        {
            object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(recipients[r]));
            if (object == nullptr || !object->ActiveInHierarchy() || k >= object->Components().size() ||
                !stillHere())
            {
                break;
            }
            Component& component = *object->Components()[k];
            if (!component.HasAwoken() || component.IsPendingDestroy())
            {
                continue;
            }
            auto* other = static_cast<Component*>(HandleTable::Instance().Resolve(otherId));
            Collider& otherCollider = *static_cast<Collider*>(other);
            try
            {
                switch (i_Kind)
                {
                    case eTriggerEvent::Enter:
                        component.OnTriggerEnter(otherCollider);
                        break;
                    case eTriggerEvent::Stay:
                        component.OnTriggerStay(otherCollider);
                        break;
                    case eTriggerEvent::Exit:
                        component.OnTriggerExit(otherCollider);
                        break;
                }
            }
            catch (const std::exception& e)
            {
                GAME_LOG(eLogLevel::Error, object->Name(), "OnTrigger", "threw: ", e.what());
            }
            catch (...)
            {
                GAME_LOG(eLogLevel::Error, object->Name(), "OnTrigger", "threw an unknown exception");
            }
        }
    }
}
}  // namespace engine
