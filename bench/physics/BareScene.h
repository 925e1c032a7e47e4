#pragma once
// The floor: the benchmark scene written straight against Bullet the way a careful user of it
// would, for our step to be measured against. One dynamics world with the settings ours has
// (bounds fattened along motion, no random solver order, bounds refreshed for awake objects only),
// so that what differs is what our layer does around Bullet's step; trigger volumes as objects
// without contact response, moved with their owners, their overlaps read off the contact
// manifolds; one overlap filter that lets through only the pairs our rules let meet. The bodies
// are ours: the same masses, inertias, damping, sleeping rules and starting places, the same
// forces applied the same way, added to the world in the same order.
//
// Shapes are bare (a compound only where a shape sits off the body's centre) unless Wrapped: then
// every body holds its shape in a compound as ours do. Bullet keeps a contact manifold for every
// pair of bare boxes whose fattened bounds meet, and a moving kinematic body wakes whatever it has
// a manifold with, so beside the sliding belt bare pieces never sleep; a compound only keeps
// manifolds for shapes whose own bounds meet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "SceneCounts.h"
#include "platform/physics/PhysicsSettings.h"

namespace physicsbench
{
class BareScene
{
  public:
    BareScene(bool i_Active, bool i_Layered, bool i_Wrapped) : m_Active(i_Active), m_Wrapped(i_Wrapped)
    {
        m_Masks.fill(0xFFFFFFFFu);
        if (i_Layered)
        {
            for (int layer = 0; layer < 32; ++layer)
            {
                if (layer != 0 && layer != 8)
                {
                    Separate(8, layer);
                }
            }
            Separate(9, 0);
        }
        m_Filter.scene = this;
        m_World.getPairCache()->setOverlapFilterCallback(&m_Filter);
        m_World.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        m_World.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        m_World.setForceUpdateAllAabbs(false);
        m_Broadphase.setVelocityPrediction(0.5f);
        m_Objects.reserve(256);
        m_Shapes.reserve(256);

        AddStatic(Box(btVector3(4.0f, 1.0f, 60.0f)), btVector3(0.0f, -0.5f, 10.0f));
        AddStatic(Box(btVector3(4.0f, 2.0f, 0.5f)), btVector3(0.0f, 0.5f, -2.0f));
        btCollisionShape* beltBox = Box(btVector3(0.6f, 0.6f, 0.6f));
        for (int i = 0; i < 40; ++i)
        {
            const btVector3 at(0.0f, 0.5f, -10.0f + 1.5f * static_cast<float>(i));
            m_Belt.push_back(Follower{AddBody(beltBox, 0.0f, at, i_Layered ? 10 : 0, true), nullptr});
        }

        // The character: a box raised by its centre, so a compound, as any offset shape needs.
        auto* hero = new btCompoundShape(false, 1);
        m_Shapes.emplace_back(hero);
        hero->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 0.9f, 0.0f)),
                            Box(btVector3(0.8f, 1.8f, 0.6f)));
        m_Character = AddBody(hero, 1.0f, btVector3(0.0f, 0.0f, 0.0f), 0);
        m_Character->setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));

        btCollisionShape* pieceBox = Box(btVector3(0.2f, 0.2f, 0.2f));
        auto* pieceSphere = new btSphereShape(0.1f);
        m_Shapes.emplace_back(pieceSphere);
        for (int i = 0; i < 60; ++i)
        {
            const btVector3 at(0.65f + 0.25f * static_cast<float>(i % 6), 0.15f,
                               2.0f + 0.25f * static_cast<float>(i / 6));
            m_Pieces.push_back(AddBody(i % 2 == 0 ? pieceBox : pieceSphere, 0.1f, at, i_Layered ? 8 : 0));
        }

        // Trigger volumes last: the solid objects keep the broadphase ids they have in our world.
        btCollisionShape* triggerBox = Box(btVector3(1.0f, 1.0f, 1.0f));
        for (int i = 0; i < 30; ++i)
        {
            Follower& follower = m_Belt[static_cast<std::size_t>(i)];
            follower.trigger = AddTrigger(triggerBox, follower.body->getWorldTransform().getOrigin(),
                                          i_Layered ? 10 : 0, follower.body->getUserIndex2());
        }
        m_HitArea = AddTrigger(Box(btVector3(1.5f, 1.0f, 1.2f)), btVector3(0.0f, 0.5f, 1.0f),
                               i_Layered ? 9 : 0, m_Character->getUserIndex2());
    }

    ~BareScene()
    {
        for (const std::unique_ptr<btCollisionObject>& object : m_Objects)
        {
            if (auto* body = btRigidBody::upcast(object.get()))
            {
                m_World.removeRigidBody(body);
            }
            else
            {
                m_World.removeCollisionObject(object.get());
            }
        }
    }
    BareScene(const BareScene&) = delete;
    BareScene& operator=(const BareScene&) = delete;

    void Step()
    {
        if (m_Active && m_Steps % k_ExplosionPeriod == 0)
        {
            Explode(0.5f, btVector3(1.2f, 0.0f, 3.0f), 5.0f, 0.01f);
        }
        // The belt slides: kinematic bodies are placed and Bullet derives their velocity from the
        // motion, as ours do; their trigger volumes go with them.
        for (Follower& f : m_Belt)
        {
            btTransform pose = f.body->getWorldTransform();
            btVector3 p = pose.getOrigin();
            p.setZ(p.z() - 0.1f);
            if (p.z() < -10.0f)
            {
                p.setZ(p.z() + 60.0f);
            }
            pose.setOrigin(p);
            f.body->setWorldTransform(pose);
            if (f.trigger != nullptr)
            {
                f.trigger->setWorldTransform(pose);
            }
        }
        const btVector3 v = m_Character->getLinearVelocity();
        m_Character->setLinearVelocity(btVector3(0.0f, v.y(), 0.0f));
        m_Character->activate(true);

        gDeactivationTime = k_Sleep.sleepDelay;
        m_Substeps = m_World.stepSimulation(k_Step, 0, k_Step);
        // The hit area follows the character; then trigger overlaps are read off the manifolds.
        m_HitArea->setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        m_Character->getWorldTransform().getOrigin() + btVector3(0.0f, 0.5f, 1.0f)));
        m_Overlaps = 0;
        btDispatcher& dispatcher = *m_World.getDispatcher();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            if (manifold->getBody0()->hasContactResponse() && manifold->getBody1()->hasContactResponse())
            {
                continue;
            }
            for (int c = 0; c < manifold->getNumContacts(); ++c)
            {
                if (manifold->getContactPoint(c).getDistance() < 0.0f)
                {
                    ++m_Overlaps;
                    break;
                }
            }
        }
        ++m_Steps;
    }

    bool Wrapped() const { return m_Wrapped; }

    Contents Census() const
    {
        Contents contents;
        for (const std::unique_ptr<btCollisionObject>& object : m_Objects)
        {
            if (!object->hasContactResponse())
            {
                ++contents.triggers;
                continue;
            }
            if (object->isKinematicObject())
            {
                ++contents.kinematicBodies;
            }
            else if (object->isStaticObject())
            {
                ++contents.staticColliders;
            }
            else
            {
                ++contents.dynamicBodies;
            }
            CountShapes(*object->getCollisionShape(), contents);
        }
        contents.sleepLinear = m_Pieces.front()->getLinearSleepingThreshold();
        contents.sleepAngular = m_Pieces.front()->getAngularSleepingThreshold();
        contents.sleepDelay = k_Sleep.sleepDelay;
        return contents;
    }

    StepCounts Counts() const
    {
        StepCounts counts;
        counts.substeps = m_Substeps;
        counts.triggerPairs = m_Overlaps;
        for (const std::unique_ptr<btCollisionObject>& object : m_Objects)
        {
            if (object->hasContactResponse() && !object->isStaticOrKinematicObject() && object->isActive())
            {
                ++counts.awake;
            }
        }
        const btCollisionDispatcher& dispatcher = m_Dispatcher;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            if (manifold->getBody0()->hasContactResponse() && manifold->getBody1()->hasContactResponse() &&
                manifold->getNumContacts() > 0)
            {
                ++counts.manifolds;
                counts.contacts += manifold->getNumContacts();
            }
        }
        return counts;
    }

  private:
    struct Follower
    {
        btRigidBody* body;
        btCollisionObject* trigger;
    };

    // Each object carries what the filter needs: its layer and kind in user index 1, the body it
    // is or belongs to (or -1) in user index 2.
    enum eKind : int
    {
        k_Static = 0,
        k_Dynamic = 1,
        k_Kinematic = 2,
        k_Trigger = 3,
    };
    static int KindOf(const btCollisionObject& i_Object) { return i_Object.getUserIndex() & 3; }
    static int LayerOf(const btCollisionObject& i_Object) { return i_Object.getUserIndex() >> 2; }

    // The pairs our world lets meet: two solids when one is dynamic, a trigger and anything when
    // one of them belongs to a body and not both to the same; always only when the layers meet.
    struct Filter : btOverlapFilterCallback
    {
        const BareScene* scene = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* i_A, btBroadphaseProxy* i_B) const override
        {
            const auto& a = *static_cast<const btCollisionObject*>(i_A->m_clientObject);
            const auto& b = *static_cast<const btCollisionObject*>(i_B->m_clientObject);
            const int kindA = KindOf(a);
            const int kindB = KindOf(b);
            if (kindA == k_Trigger || kindB == k_Trigger)
            {
                if ((a.getUserIndex2() < 0 && b.getUserIndex2() < 0) ||
                    a.getUserIndex2() == b.getUserIndex2())
                {
                    return false;
                }
            }
            else if (kindA != k_Dynamic && kindB != k_Dynamic)
            {
                return false;
            }
            return (scene->m_Masks[static_cast<std::size_t>(LayerOf(a))] & (1u << LayerOf(b))) != 0u;
        }
    };

    void Separate(int i_A, int i_B)
    {
        m_Masks[static_cast<std::size_t>(i_A)] &= ~(1u << i_B);
        m_Masks[static_cast<std::size_t>(i_B)] &= ~(1u << i_A);
    }

    static void CountShapes(const btCollisionShape& i_Shape, Contents& io_Contents)
    {
        if (i_Shape.isCompound())
        {
            const auto& compound = static_cast<const btCompoundShape&>(i_Shape);
            for (int c = 0; c < compound.getNumChildShapes(); ++c)
            {
                CountShapes(*compound.getChildShape(c), io_Contents);
            }
        }
        else if (i_Shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            ++io_Contents.boxes;
        }
        else if (i_Shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        {
            ++io_Contents.spheres;
        }
    }

    // Our explosion: strength falling off with the distance of the body's nearest point from the
    // centre, pushed along the line from the lowered centre, applied at that point.
    void Explode(float i_Force, const btVector3& i_Centre, float i_Radius, float i_Upwards)
    {
        for (btRigidBody* piece : m_Pieces)
        {
            const btVector3 nearest = NearestPoint(*piece, i_Centre);
            const float distance = (nearest - i_Centre).length();
            if (distance > i_Radius)
            {
                continue;
            }
            const float strength = i_Force * (1.0f - distance / i_Radius);
            btVector3 direction = nearest - (i_Centre - btVector3(0.0f, i_Upwards, 0.0f));
            if (direction.length2() < 1e-12f)
            {
                direction = piece->getWorldTransform().getOrigin() - i_Centre;
            }
            piece->applyImpulse(direction.normalized() * strength,
                                nearest - piece->getWorldTransform().getOrigin());
            piece->activate(true);
        }
    }

    static btVector3 NearestPoint(const btRigidBody& i_Body, const btVector3& i_Point)
    {
        const btTransform& pose = i_Body.getWorldTransform();
        const btCollisionShape* held = i_Body.getCollisionShape();
        const btCollisionShape& shape =
            held->isCompound() ? *static_cast<const btCompoundShape*>(held)->getChildShape(0) : *held;
        if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        {
            const float radius = static_cast<const btSphereShape&>(shape).getRadius();
            const btVector3 offset = i_Point - pose.getOrigin();
            const float distance = offset.length();
            return distance <= radius ? i_Point : pose.getOrigin() + offset * (radius / distance);
        }
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btVector3 local = pose.invXform(i_Point);
        local.setMax(-half);
        local.setMin(half);
        return pose(local);
    }

    btCollisionShape* Box(const btVector3& i_Size)
    {
        auto* box = new btBoxShape(i_Size * 0.5f);
        box->setMargin(0.0f);  // as our boxes: exact corners
        m_Shapes.emplace_back(box);
        return box;
    }

    // Our bodies take the inertia of their shapes' bounds (a box around them); so do these.
    static btVector3 BoundsInertia(const btCollisionShape& i_Shape, float i_Mass)
    {
        btVector3 min;
        btVector3 max;
        i_Shape.getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        return btVector3(size.y() * size.y() + size.z() * size.z(), size.x() * size.x() + size.z() * size.z(),
                         size.x() * size.x() + size.y() * size.y()) *
               (i_Mass / 12.0f);
    }

    btRigidBody* AddBody(btCollisionShape* i_Shape, float i_Mass, const btVector3& i_At, int i_Layer,
                         bool i_Kinematic = false)
    {
        const btVector3 inertia =
            i_Mass > 0.0f ? BoundsInertia(*i_Shape, i_Mass) : btVector3(0.0f, 0.0f, 0.0f);
        if (m_Wrapped && !i_Shape->isCompound() && (i_Mass > 0.0f || i_Kinematic))
        {
            auto* wrapper = new btCompoundShape(false, 1);
            m_Shapes.emplace_back(wrapper);
            wrapper->addChildShape(btTransform::getIdentity(), i_Shape);
            i_Shape = wrapper;
        }
        btRigidBody::btRigidBodyConstructionInfo info(i_Mass, nullptr, i_Shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), i_At);
        info.m_linearSleepingThreshold = k_Sleep.sleepLinearThreshold;
        info.m_angularSleepingThreshold = k_Sleep.sleepAngularThreshold;
        // Our default drag: none on motion, 0.05 per second on spin.
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 1.0f - std::exp(-0.05f);
        auto* body = new btRigidBody(info);
        m_Objects.emplace_back(body);
        const int kind = i_Kinematic ? k_Kinematic : i_Mass > 0.0f ? k_Dynamic : k_Static;
        if (i_Kinematic)
        {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        body->setUserIndex(kind | (i_Layer << 2));
        body->setUserIndex2(kind == k_Static ? -1 : static_cast<int>(m_Objects.size()));
        m_World.addRigidBody(body);
        return body;
    }

    void AddStatic(btCollisionShape* i_Shape, const btVector3& i_At) { AddBody(i_Shape, 0.0f, i_At, 0); }

    btCollisionObject* AddTrigger(btCollisionShape* i_Shape, const btVector3& i_At, int i_Layer, int i_Owner)
    {
        auto* object = new btCollisionObject();
        object->setCollisionShape(i_Shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), i_At));
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setActivationState(DISABLE_DEACTIVATION);
        object->setUserIndex(k_Trigger | (i_Layer << 2));
        object->setUserIndex2(i_Owner);
        m_Objects.emplace_back(object);
        m_World.addCollisionObject(object);
        return object;
    }

    static inline const engine::PhysicsSettings k_Sleep{};
    bool m_Active;
    bool m_Wrapped;
    long long m_Steps = 0;
    int m_Substeps = 0;
    std::array<uint32_t, 32> m_Masks{};
    Filter m_Filter;
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher{&m_Configuration};
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration};
    std::vector<std::unique_ptr<btCollisionShape>> m_Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_Objects;
    std::vector<Follower> m_Belt;
    std::vector<btRigidBody*> m_Pieces;
    btRigidBody* m_Character = nullptr;
    btCollisionObject* m_HitArea = nullptr;
    int m_Overlaps = 0;
};
}  // namespace physicsbench
