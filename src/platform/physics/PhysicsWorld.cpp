// The physics world: registration of bodies and colliders, the step, and the Bullet glue.
// Trigger pairs and their events live in TriggerEvents.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <new>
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

namespace
{
PhysicsWorld* s_Current = nullptr;
// How far bounds are fattened in the direction of motion, in half sizes of the shape.
constexpr float k_BroadphasePrediction = 0.5f;

// A body without a solid collider still needs a sane inertia: that of a sphere of radius 0.5.
btVector3 FallbackInertia(float i_Mass)
{
    const float i = 0.4f * i_Mass * 0.25f;
    return btVector3(i, i, i);
}

// Rebuilds a kept Bullet object in place: the state of a new one, without a heap allocation.
template <class T, class... Args>
void Renew(T& o_Object, Args&&... i_Args)
{
    o_Object.~T();
    new (&o_Object) T(std::forward<Args>(i_Args)...);
}

std::size_t KindIndex(eColliderShape i_Shape)
{
    return i_Shape == eColliderShape::Box ? 0u : 1u;
}

bool SameMatrix(const Matrix4& i_A, const Matrix4& i_B)
{
    for (int c = 0; c < 4; ++c)
    {
        if (i_A[c] != i_B[c])
        {
            return false;
        }
    }
    return true;
}

bool NearlySame(const btTransform& i_A, const btTransform& i_B)
{
    constexpr float k_Epsilon = 1e-6f;
    if ((i_A.getOrigin() - i_B.getOrigin()).length2() > k_Epsilon * k_Epsilon)
    {
        return false;
    }
    const btQuaternion qa = i_A.getRotation();
    const btQuaternion qb = i_B.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < k_Epsilon;
}
}  // namespace

namespace physics_detail
{
Pose Decompose(const Matrix4& i_World)
{
    Pose pose;
    pose.position = Vector3(i_World[3]);
    glm::mat3 basis{Vector3(i_World[0]), Vector3(i_World[1]), Vector3(i_World[2])};
    for (int c = 0; c < 3; ++c)
    {
        const float length = glm::length(basis[c]);
        pose.scale[c] = length;
        basis[c] = length > 1e-12f ? basis[c] / length : Vector3(0.0f);
    }
    if (glm::determinant(basis) < 0.0f)
    {
        basis[0] = -basis[0];  // a mirrored object: the mirror is dropped, the shape keeps its size
    }
    if (pose.scale.x > 1e-12f && pose.scale.y > 1e-12f && pose.scale.z > 1e-12f)
    {
        pose.rotation = glm::normalize(glm::quat_cast(basis));
    }
    return pose;
}
}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------
// PhysicsSettings and the static facade

void PhysicsSettings::SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide)
{
    if (i_LayerA < 0 || i_LayerA >= k_PhysicsLayerCount || i_LayerB < 0 || i_LayerB >= k_PhysicsLayerCount)
    {
        GAME_LOG(eLogLevel::Error, "Physics", "SetLayerCollision", "layers must be 0..31, got ", i_LayerA,
                 " and ", i_LayerB);
        return;
    }
    const uint32_t bitA = 1u << static_cast<uint32_t>(i_LayerA);
    const uint32_t bitB = 1u << static_cast<uint32_t>(i_LayerB);
    if (i_Collide)
    {
        layerMasks[static_cast<std::size_t>(i_LayerA)] |= bitB;
        layerMasks[static_cast<std::size_t>(i_LayerB)] |= bitA;
    }
    else
    {
        layerMasks[static_cast<std::size_t>(i_LayerA)] &= ~bitB;
        layerMasks[static_cast<std::size_t>(i_LayerB)] &= ~bitA;
    }
}

bool PhysicsSettings::GetLayerCollision(int i_LayerA, int i_LayerB) const
{
    if (i_LayerA < 0 || i_LayerA >= k_PhysicsLayerCount || i_LayerB < 0 || i_LayerB >= k_PhysicsLayerCount)
    {
        return false;
    }
    return (layerMasks[static_cast<std::size_t>(i_LayerA)] & (1u << static_cast<uint32_t>(i_LayerB))) != 0u;
}

void Physics::SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide)
{
    if (PhysicsWorld* world = PhysicsWorld::Current())
    {
        world->SetLayerCollision(i_LayerA, i_LayerB, i_Collide);
        return;
    }
    GAME_LOG(eLogLevel::Error, "Physics", "SetLayerCollision", "there is no physics world");
}

bool Physics::GetLayerCollision(int i_LayerA, int i_LayerB)
{
    if (const PhysicsWorld* world = PhysicsWorld::Current())
    {
        return world->GetLayerCollision(i_LayerA, i_LayerB);
    }
    return PhysicsSettings{}.GetLayerCollision(i_LayerA, i_LayerB);
}

Vector3 Physics::Gravity()
{
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world != nullptr ? world->Gravity() : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(const Vector3& i_Gravity)
{
    if (PhysicsWorld* world = PhysicsWorld::Current())
    {
        world->SetGravity(i_Gravity);
        return;
    }
    GAME_LOG(eLogLevel::Error, "Physics", "SetGravity", "there is no physics world");
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& i_Engine, const PhysicsSettings& i_Settings)
    : m_Engine(i_Engine), m_Settings(i_Settings), m_Impl(std::make_unique<Impl>(*this))
{
    m_Previous = s_Current;
    s_Current = this;
    m_Engine.AddService(*this);

    // Bodies first, so the colliders find them at once.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    m_Engine.ForEachObject(
        [&](SceneObject& i_Object)
        {
            i_Object.GetComponents<Rigidbody>(bodies);
            i_Object.GetComponents<Collider>(colliders);
            return true;
        },
        false);
    for (Rigidbody* body : bodies)
    {
        if (body->IsLive())
        {
            Register(*body);
        }
    }
    for (Collider* collider : colliders)
    {
        if (collider->IsLive())
        {
            Register(*collider);
        }
    }
}

PhysicsWorld::~PhysicsWorld()
{
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
    Impl& impl = *m_Impl;
    for (std::size_t i = 0; i < impl.colliders.size(); ++i)
    {
        if (impl.colliders[i].used)
        {
            impl.RemoveCollider(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < impl.bodies.size(); ++i)
    {
        if (impl.bodies[i].used)
        {
            impl.RemoveBody(static_cast<int>(i));
        }
    }
}

PhysicsWorld* PhysicsWorld::Current()
{
    return s_Current;
}

void PhysicsWorld::SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide)
{
    if (m_Settings.GetLayerCollision(i_LayerA, i_LayerB) == i_Collide)
    {
        return;
    }
    m_Settings.SetLayerCollision(i_LayerA, i_LayerB, i_Collide);
    m_Impl->refilterAll = true;
}

void PhysicsWorld::SetGravity(const Vector3& i_Gravity)
{
    m_Settings.gravity = i_Gravity;
    m_Impl->dynamics.setGravity(ToBt(i_Gravity));
    for (std::size_t i = 0; i < m_Impl->bodies.size(); ++i)
    {
        if (m_Impl->bodies[i].used)
        {
            m_Impl->ApplyBodySettings(static_cast<int>(i));
        }
    }
}

std::size_t PhysicsWorld::BodyCount() const
{
    return m_Impl->bodyCount;
}
std::size_t PhysicsWorld::ColliderCount() const
{
    return m_Impl->colliderCount;
}
std::size_t PhysicsWorld::TriggerPairCount() const
{
    return m_Impl->pairs.size();
}

void PhysicsWorld::PhysicsStep(float i_FixedDelta)
{
    if (i_FixedDelta <= 0.0f)
    {
        return;
    }
    Impl& impl = *m_Impl;
    impl.Sync(i_FixedDelta);
    impl.dynamics.stepSimulation(i_FixedDelta, 0, i_FixedDelta);
    impl.WriteBack();
    impl.FindPairs();
    ++m_StepCount;
    impl.DeliverEvents();
}

void PhysicsWorld::Register(Rigidbody& i_Body)
{
    if (i_Body.m_World != nullptr || &i_Body.Object().GetEngine() != &m_Engine)
    {
        return;
    }
    i_Body.m_World = this;
    i_Body.m_WorldSlot = m_Impl->AddBody(i_Body);
}

void PhysicsWorld::Unregister(Rigidbody& i_Body)
{
    if (i_Body.m_World != this)
    {
        return;
    }
    m_Impl->RemoveBody(i_Body.m_WorldSlot);
}

void PhysicsWorld::Register(Collider& i_Collider)
{
    if (i_Collider.m_World != nullptr || &i_Collider.Object().GetEngine() != &m_Engine)
    {
        return;
    }
    i_Collider.m_World = this;
    i_Collider.m_WorldSlot = m_Impl->AddCollider(i_Collider);
}

void PhysicsWorld::Unregister(Collider& i_Collider)
{
    if (i_Collider.m_World != this)
    {
        return;
    }
    m_Impl->RemoveCollider(i_Collider.m_WorldSlot);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& i_Body)
{
    if (i_Body.m_World == this)
    {
        m_Impl->ApplyBodySettings(i_Body.m_WorldSlot);
    }
}

void PhysicsWorld::ColliderChanged(Collider& i_Collider)
{
    if (i_Collider.m_World == this)
    {
        m_Impl->RebuildCollider(i_Collider.m_WorldSlot);
    }
}

// ---------------------------------------------------------------------------------------------
// Impl: set-up and filters

namespace
{
constexpr int k_PrewarmedBodies = 256;
constexpr int k_PrewarmedColliders = 1024;
constexpr std::size_t k_PrewarmedListSize = 8;
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& i_Owner) : owner(i_Owner)
{
    dynamicsFilter.impl = this;
    queryFilter.impl = this;
    dynamics.getPairCache()->setOverlapFilterCallback(&dynamicsFilter);
    query.getPairCache()->setOverlapFilterCallback(&queryFilter);
    dynamics.setGravity(ToBt(owner.m_Settings.gravity));
    // Belt objects slide a little every step; bounds fattened ahead of the motion spare the
    // broadphase a tree update (and a pair search) in most steps.
    broadphase.setVelocityPrediction(k_BroadphasePrediction);
    queryBroadphase.setVelocityPrediction(k_BroadphasePrediction);
    // The same scene must give the same results: no random solver order.
    dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Slots for the busiest level up front, their lists sized, so that bodies and colliders
    // joining in play reuse them instead of growing the tables. Free slots are handed out from
    // the back, lowest index first, as fresh ones would be.
    bodies.resize(k_PrewarmedBodies);
    freeBodies.reserve(k_PrewarmedBodies * 2);
    for (int i = k_PrewarmedBodies - 1; i >= 0; --i)
    {
        BodySlot& slot = bodies[static_cast<std::size_t>(i)];
        slot.solid.reserve(k_PrewarmedListSize);
        slot.attached.reserve(k_PrewarmedListSize);
        freeBodies.push_back(i);
    }
    colliders.reserve(k_PrewarmedColliders);
    freeColliders.reserve(k_PrewarmedColliders);
    for (std::vector<ColliderParts>& spare : spareParts)
    {
        spare.reserve(k_PrewarmedColliders);
    }
    scratchSlots.reserve(32);
    pairs.reserve(64);
    current.reserve(64);
    events.reserve(128);
    recipients.reserve(16);
    scratchColliders.reserve(32);
}

PhysicsWorld::Impl::~Impl() = default;

bool PhysicsWorld::Impl::DynamicsFilter::needBroadphaseCollision(btBroadphaseProxy* i_A,
                                                                 btBroadphaseProxy* i_B) const
{
    const auto* a = static_cast<const btCollisionObject*>(i_A->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(i_B->m_clientObject);
    // Only pairs with a dynamic body need a narrow phase.
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
    {
        return false;
    }
    auto layerOf = [&](const btCollisionObject* i_Object)
    {
        const int slot = i_Object->getUserIndex();
        return i_Object->getUserIndex2() == k_KindBody
                   ? impl->bodies[static_cast<std::size_t>(slot)].layer
                   : impl->colliders[static_cast<std::size_t>(slot)].layer;
    };
    return impl->owner.m_Settings.GetLayerCollision(layerOf(a), layerOf(b));
}

bool PhysicsWorld::Impl::QueryFilter::needBroadphaseCollision(btBroadphaseProxy* i_A,
                                                              btBroadphaseProxy* i_B) const
{
    const auto* a = static_cast<const btCollisionObject*>(i_A->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(i_B->m_clientObject);
    return impl->PairQualifies(a->getUserIndex(), b->getUserIndex());
}

bool PhysicsWorld::Impl::PairQualifies(int i_A, int i_B) const
{
    const ColliderSlot& a = colliders[static_cast<std::size_t>(i_A)];
    const ColliderSlot& b = colliders[static_cast<std::size_t>(i_B)];
    if (!a.used || !b.used || (!a.trigger && !b.trigger))
    {
        return false;
    }
    if (a.body < 0 && b.body < 0)
    {
        return false;
    }
    if (a.body == b.body)
    {
        return false;
    }
    return owner.m_Settings.GetLayerCollision(a.layer, b.layer);
}

// ---------------------------------------------------------------------------------------------
// Impl: bodies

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
    slot.body->setInterpolationWorldTransform(ToBt(pose));
    slot.syncedPosition = pose.position;
    slot.syncedRotation = pose.rotation;
    ++bodyCount;

    ApplyBodySettings(slotIndex);
    slot.body->setLinearVelocity(ToBt(i_Body.m_Velocity));
    slot.body->setAngularVelocity(ToBt(i_Body.m_AngularVelocity));
    slot.body->applyCentralForce(ToBt(i_Body.m_PendingForce));
    slot.body->applyTorque(ToBt(i_Body.m_PendingTorque));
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
    component.m_Velocity = FromBt(slot.body->getLinearVelocity());
    component.m_AngularVelocity = FromBt(slot.body->getAngularVelocity());
    component.m_WorldSlot = -1;
    component.m_World = nullptr;

    // Its colliders fall to a body further up or become static; their pairs end silently.
    scratchSlots.assign(slot.attached.begin(), slot.attached.end());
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
    if (slot.inDynamicsWorld)
    {
        dynamics.removeRigidBody(&body);
        slot.inDynamicsWorld = false;
    }
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.m_IsKinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    const uint32_t c = rb.m_Constraints;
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
    i_Body.compound->recalculateLocalAabb();
    if (i_Body.component->m_IsKinematic)
    {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        const float mass = i_Body.component->m_Mass;
        btVector3 inertia = FallbackInertia(mass);
        if (i_Body.compound->getNumChildShapes() > 0)
        {
            i_Body.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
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
        if (FindBodyFor(*collider) != colliders[static_cast<std::size_t>(c)].body)
        {
            DropPairsOf(c);
            Detach(c);
            Attach(c);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Impl: colliders

int PhysicsWorld::Impl::FindBodyFor(const Collider& i_Collider) const
{
    for (const SceneObject* o = &i_Collider.Object(); o != nullptr; o = o->Parent())
    {
        for (const auto& component : o->Components())
        {
            if (const auto* body = dynamic_cast<const Rigidbody*>(component.get()))
            {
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
    slot.query->setActivationState(DISABLE_DEACTIVATION);
    ++colliderCount;
    Attach(slotIndex);
    return slotIndex;
}

void PhysicsWorld::Impl::RemoveCollider(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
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

btTransform PhysicsWorld::Impl::ShapePoseInBody(const ColliderSlot& i_Slot, const Pose& i_ObjectPose) const
{
    const Collider& collider = *i_Slot.component;
    const BodySlot& body = bodies[static_cast<std::size_t>(i_Slot.body)];
    if (&collider.Object() == &body.component->Object())
    {
        return btTransform(btQuaternion::getIdentity(), ToBt(collider.Center() * i_ObjectPose.scale));
    }
    const Vector3 centre = Vector3(collider.GetTransform().LocalToWorld() * Vector4(collider.Center(), 1.0f));
    const btTransform shapeWorld(ToBt(i_ObjectPose.rotation), ToBt(centre));
    const Pose bodyPose = Decompose(body.component->GetTransform().LocalToWorld());
    return ToBt(bodyPose).inverse() * shapeWorld;
}

void PhysicsWorld::Impl::Attach(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
    const Collider& collider = *slot.component;
    slot.trigger = collider.IsTrigger();
    slot.layer = collider.Object().Layer();
    slot.body = FindBodyFor(collider);
    const Matrix4& world = collider.GetTransform().LocalToWorld();
    const Pose pose = Decompose(world);
    slot.seenWorld = world;
    UpdateShape(slot, pose);

    btTransform shapeWorld;
    if (slot.body >= 0)
    {
        BodySlot& body = bodies[static_cast<std::size_t>(slot.body)];
        slot.relative = ShapePoseInBody(slot, pose);
        body.attached.push_back(i_Slot);
        if (!slot.trigger)
        {
            slot.child = body.compound->getNumChildShapes();
            body.compound->addChildShape(slot.relative, slot.shape.get());
            body.solid.push_back(i_Slot);
            UpdateMassProperties(body);
        }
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
            dynamics.addCollisionObject(slot.fixed.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            slot.inFixed = true;
        }
    }
    slot.query->setWorldTransform(shapeWorld);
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

void PhysicsWorld::Impl::Detach(int i_Slot)
{
    ColliderSlot& slot = colliders[static_cast<std::size_t>(i_Slot)];
    if (slot.inQuery)
    {
        query.removeCollisionObject(slot.query.get());
        slot.inQuery = false;
    }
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
            const int moved = body.solid[static_cast<std::size_t>(last)];
            body.solid[static_cast<std::size_t>(slot.child)] = moved;
            body.solid.pop_back();
            colliders[static_cast<std::size_t>(moved)].child = moved == i_Slot ? -1 : slot.child;
            slot.child = -1;
            UpdateMassProperties(body);
        }
    }
    slot.body = -1;
}

void PhysicsWorld::Impl::RefreshQuery(ColliderSlot& i_Slot)
{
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

// ---------------------------------------------------------------------------------------------
// Impl: the step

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
        const Pose pose = Decompose(rb.GetTransform().LocalToWorld());
        btRigidBody& body = *slot.body;
        const bool moved = pose.position != slot.syncedPosition || pose.rotation != slot.syncedRotation;
        if (slot.fresh || moved)
        {
            body.setWorldTransform(ToBt(pose));
            // A kinematic body that follows its transform keeps the motion as its velocity; a
            // fresh body or a teleported dynamic one just appears there.
            if (slot.fresh || !rb.m_IsKinematic)
            {
                body.setInterpolationWorldTransform(ToBt(pose));
            }
            if (!rb.m_IsKinematic)
            {
                body.activate(true);
            }
            slot.syncedPosition = pose.position;
            slot.syncedRotation = pose.rotation;
        }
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
        slot.seenWorld = world;
        const Pose pose = Decompose(world);
        const bool rescaled = pose.scale != slot.seenScale;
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
        // Remember what the transform reads back, so the next step tells our own write from a
        // teleport.
        const Pose written = Decompose(transform.LocalToWorld());
        slot.syncedPosition = written.position;
        slot.syncedRotation = written.rotation;
    }
}
}  // namespace engine
