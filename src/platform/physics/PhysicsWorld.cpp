// The physics world: settings, the static facade, the world service and the Bullet set-up with
// its pair filters. Bodies (PhysicsBodies.cpp), colliders (PhysicsColliders.cpp), the step
// (PhysicsStep.cpp) and trigger pairs with their events (TriggerEvents.cpp) live beside it.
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
// Top of a stack of living worlds linked through m_Previous: the constructor puts the new world
// here and the destructor puts the one before it back.
PhysicsWorld* s_Current = nullptr;
}  // namespace

namespace physics_detail
{
// Takes the position from column 3 and each axis scale as the length of its column, so scales come
// out zero or positive. For example, a first column of (0, 2, 0) gives scale.x = 2 and the unit
// axis (0, 1, 0). Only the normalised axes go into the rotation.
Pose Decompose(const Matrix4& i_World)
{
    Pose pose;
    pose.position = Vector3(i_World[3]);
    glm::mat3 basis{Vector3(i_World[0]), Vector3(i_World[1]), Vector3(i_World[2])};
    for (int c = 0; c < 3; ++c)
    {
        const float length = glm::length(basis[c]);
        pose.scale[c] = length;
        // A column squashed to nothing has no direction, and dividing by its length would spread
        // infinities or NaN; it becomes a zero axis instead.
        basis[c] = length > 1e-12f ? basis[c] / length : Vector3(0.0f);
    }
    // A negative determinant means the axes are left-handed, which no quaternion can express.
    // Whichever axis was mirrored, flipping x restores the handedness: a scale of (1, -1, 1)
    // leaves the axes x, -y, z, which become -x, -y, z, a half turn about z.
    if (glm::determinant(basis) < 0.0f)
    {
        basis[0] = -basis[0];  // a mirrored object: the mirror is dropped, the shape keeps its size
    }
    // With a flattened axis the basis is not a rotation and quat_cast would give nonsense, so the
    // rotation stays as Pose initialises it. Position and scale are still filled in.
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
    // Both layers are checked before any use, since they index the array and set the shift width;
    // a shift by a negative count or by 32 and more is undefined. A bad layer leaves the matrix
    // untouched.
    if (i_LayerA < 0 || i_LayerA >= k_PhysicsLayerCount || i_LayerB < 0 || i_LayerB >= k_PhysicsLayerCount)
    {
        GAME_LOG(eLogLevel::Error, "Physics", "SetLayerCollision", "layers must be 0..31, got ", i_LayerA,
                 " and ", i_LayerB);
        return;
    }
    // Each layer's bit goes into the other layer's entry, which keeps the matrix symmetric. For
    // layers 3 and 5, bitA is 8 and bitB is 32: entry 3 gains or loses 32, entry 5 gains or loses
    // 8. With equal layers the same bit is simply written twice.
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
    // Unlike the setter, a layer out of range is answered without a log line: it meets nothing.
    if (i_LayerA < 0 || i_LayerA >= k_PhysicsLayerCount || i_LayerB < 0 || i_LayerB >= k_PhysicsLayerCount)
    {
        return false;
    }
    // Reading one entry is enough, because SetLayerCollision writes both halves of the matrix
    // together.
    return (layerMasks[static_cast<std::size_t>(i_LayerA)] & (1u << static_cast<uint32_t>(i_LayerB))) != 0u;
}

void Physics::SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide)
{
    if (PhysicsWorld* world = PhysicsWorld::Current())
    {
        // Goes through the world rather than straight to its settings, so that the world also
        // marks its bodies and colliders for refiltering.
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
    // Impl was built in the initialiser list and already read gravity and solver iterations
    // through its owner, so m_Settings has to be initialised before m_Impl.
    m_Previous = s_Current;
    s_Current = this;
    m_Engine.AddService(*this);

    // Bodies first, so the colliders find them at once.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    // The walk only collects; registration waits until it is over. Registering on the way could
    // add a collider before a body that the walk reaches later.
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
    // A world that is not the current one leaves s_Current alone, so a newer world stays in
    // charge.
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
    // Colliders go first: their slots hold the index of their body and may sit in its compound
    // shape, so the bodies must still be there while they leave.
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
    // Setting the value that already holds costs nothing; otherwise each such call would make the
    // next Sync refresh every body and collider.
    if (m_Settings.GetLayerCollision(i_LayerA, i_LayerB) == i_Collide)
    {
        return;
    }
    m_Settings.SetLayerCollision(i_LayerA, i_LayerB, i_Collide);
    // Only a flag: the next Sync does the refresh, so many layer changes between two steps cost a
    // single pass.
    m_Impl->refilterAll = true;
}

void PhysicsWorld::SetSolverIterations(int i_Iterations)
{
    // Clamped so that the solver makes at least one pass: 0 or -3 is stored as 1.
    m_Settings.solverIterations = std::max(1, i_Iterations);
    m_Impl->dynamics.getSolverInfo().m_numIterations = m_Settings.solverIterations;
}

void PhysicsWorld::SetGravity(const Vector3& i_Gravity)
{
    m_Settings.gravity = i_Gravity;
    m_Impl->dynamics.setGravity(ToBt(i_Gravity));
    // Bullet keeps gravity in each body, and its world call hands the new value only to bodies
    // that are awake. Reapplying the settings slot by slot covers the sleeping ones too.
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
    // A separate count, because the table also holds free slots: right after set-up it has 256
    // entries and no body.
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
std::size_t PhysicsWorld::AwakeBodyCount() const
{
    std::size_t awake = 0;
    for (const Impl::BodySlot& slot : m_Impl->bodies)
    {
        // The used test comes first, so component and body are read only for occupied slots.
        // Kinematic bodies are left out even when Bullet has them active.
        if (slot.used && slot.inDynamicsWorld && !slot.component->m_IsKinematic && slot.body->isActive())
        {
            ++awake;
        }
    }
    return awake;
}

// Gathers the figures by walking the tables and Bullet's manifolds, so its cost grows with the
// scene. Shapes are reached along two paths that do not overlap: through the compounds of bodies,
// and through static colliders. A body with two boxes and a sphere beside one static box gives 3
// boxes and 1 sphere.
PhysicsCensus PhysicsWorld::Census() const
{
    const Impl& impl = *m_Impl;
    PhysicsCensus census;
    auto countShape = [&census](const btCollisionShape& i_Shape)
    {
        if (i_Shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            ++census.boxes;
        }
        else if (i_Shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        {
            ++census.spheres;
        }
    };
    for (const Impl::BodySlot& slot : impl.bodies)
    {
        if (!slot.used || !slot.inDynamicsWorld)
        {
            continue;
        }
        if (slot.component->m_IsKinematic)
        {
            ++census.kinematicBodies;
        }
        else
        {
            ++census.dynamicBodies;
            census.awakeBodies += slot.body->isActive() ? 1 : 0;
        }
        // Children of kinematic bodies are counted as well as those of dynamic ones.
        for (int c = 0; c < slot.compound->getNumChildShapes(); ++c)
        {
            countShape(*slot.compound->getChildShape(c));
        }
    }
    for (const Impl::ColliderSlot& slot : impl.colliders)
    {
        if (!slot.used)
        {
            continue;
        }
        // A trigger adds to the trigger count alone, not to boxes or spheres here. A solid
        // collider on a body matches neither branch, its shape having been counted with the
        // compound above.
        if (slot.trigger)
        {
            ++census.triggers;
        }
        else if (slot.inFixed)
        {
            ++census.staticColliders;
            countShape(*slot.shape);
        }
    }
    census.substeps = impl.lastSubsteps;
    const btCollisionDispatcher& dispatcher = impl.dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const int points = dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
        // Bullet keeps a manifold for a pair whose bounds overlap even when the shapes do not
        // touch, so empty ones are not counted. Three manifolds with 4, 0 and 1 points give 2
        // manifolds and 5 points.
        census.contactManifolds += points > 0 ? 1 : 0;
        census.contactPoints += points;
    }
    census.triggerPairs = static_cast<int>(impl.pairs.size());
    return census;
}

void PhysicsWorld::PhysicsStep(float i_FixedDelta)
{
    // A step of no length does nothing at all: no sync, no events, and the step count stays.
    if (i_FixedDelta <= 0.0f)
    {
        return;
    }
    Impl& impl = *m_Impl;
    // Bullet keeps the sleep delay in one process-wide value; the world that steps sets its own.
    gDeactivationTime = m_Settings.sleepDelay;
    // Must precede the simulation: it brings in transforms changed since the last step and turns
    // pending angular acceleration into velocity over this same delta.
    impl.Sync(i_FixedDelta);
    // Zero as the substep limit switches off Bullet's own time accumulator: it advances once by
    // exactly the delta given. A delta of 0.02 makes one step of 0.02 and returns 1.
    impl.lastSubsteps = impl.dynamics.stepSimulation(i_FixedDelta, 0, i_FixedDelta);
    // Transforms get their new poses before the pair search and the events, so whatever runs from
    // an event sees objects where this step left them.
    impl.WriteBack();
    impl.FindPairs();
    ++m_StepCount;
    impl.DeliverEvents();
}

void PhysicsWorld::Register(Rigidbody& i_Body)
{
    // A body already in a world, this one or another, is ignored, and so is one whose object
    // belongs to another engine. Registering twice therefore cannot take a second slot.
    if (i_Body.m_World != nullptr || &i_Body.Object().GetEngine() != &m_Engine)
    {
        return;
    }
    i_Body.m_World = this;
    i_Body.m_WorldSlot = m_Impl->AddBody(i_Body);
}

void PhysicsWorld::Unregister(Rigidbody& i_Body)
{
    // A slot number has meaning only in the world that gave it out; without this test, another
    // world's number could remove an unrelated body here.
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
    // A body in no world, or in another one, has no slot here to update, so the call does nothing.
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
// Starting sizes, not limits: the vectors grow past them, at the cost of allocating during play.
constexpr int k_PrewarmedBodies = 256;
constexpr int k_PrewarmedColliders = 1024;
constexpr std::size_t k_PrewarmedListSize = 8;
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& i_Owner) : owner(i_Owner)
{
    // Both filters read the slot tables through this pointer, so it is set before Bullet is given
    // them.
    dynamicsFilter.impl = this;
    queryFilter.impl = this;
    // An installed callback replaces Bullet's own group and mask test. The dynamics world pairs
    // objects for contacts, the query world for triggers, each by its own rule.
    dynamics.getPairCache()->setOverlapFilterCallback(&dynamicsFilter);
    query.getPairCache()->setOverlapFilterCallback(&queryFilter);
    dynamics.setGravity(ToBt(owner.m_Settings.gravity));
    // Belt objects slide a little every step; bounds fattened ahead of the motion spare the
    // broadphase a tree update (and a pair search) in most steps.
    broadphase.setVelocityPrediction(k_BroadphasePrediction);
    queryBroadphase.setVelocityPrediction(k_BroadphasePrediction);
    // The same scene must give the same results: no random solver order.
    dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Clamped here again, because settings handed to the constructor have not passed through
    // SetSolverIterations.
    dynamics.getSolverInfo().m_numIterations = std::max(1, owner.m_Settings.solverIterations);
    // Bounds are refreshed for awake bodies by the world and for whatever Sync moves by Sync;
    // sleeping bodies and static colliders that stay put keep theirs.
    dynamics.setForceUpdateAllAabbs(false);
    // Slots for the busiest level up front, their lists sized, so that bodies and colliders
    // joining in play reuse them instead of growing the tables. Free slots are handed out from
    // the back, lowest index first, as fresh ones would be.
    bodies.resize(k_PrewarmedBodies);
    freeBodies.reserve(k_PrewarmedBodies * 2);
    // Counting down pushes 255 first and 0 last, so taking from the back hands out slot 0 first.
    for (int i = k_PrewarmedBodies - 1; i >= 0; --i)
    {
        BodySlot& slot = bodies[static_cast<std::size_t>(i)];
        slot.solid.reserve(k_PrewarmedListSize);
        slot.attached.reserve(k_PrewarmedListSize);
        freeBodies.push_back(i);
    }
    // Only capacity is reserved here, unlike the bodies, whose slots are created at once.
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

// Bullet asks this when two bounds begin to overlap and keeps the pair afterwards without asking
// again. That is why a changed layer or matrix needs the refresh in Sync to reach pairs that
// already exist.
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
    // The user index is a slot number and the second user index tells which table it belongs to,
    // so both must be set before an object joins the world. The layer is the slot's copy, which
    // Sync keeps up with the scene object.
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
    // The query world holds colliders alone, so the user index is a collider slot without any test
    // of its kind.
    return impl->PairQualifies(a->getUserIndex(), b->getUserIndex());
}

// Two colliders form a trigger pair when at least one is a trigger, at least one has a body, they
// are not on the same body, and their layers meet. A trigger without a body (-1) and a solid
// collider on body 4 qualify; whether that body is kinematic plays no part.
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
    // Two colliders without a body were turned away above, so equal indices here mean one shared
    // body, not -1 on both sides.
    if (a.body == b.body)
    {
        return false;
    }
    return owner.m_Settings.GetLayerCollision(a.layer, b.layer);
}
}  // namespace engine
