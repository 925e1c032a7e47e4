#pragma once
// Internal to platform_physics: the Bullet side of PhysicsWorld, shared by its sources.
//
// Two Bullet worlds. The dynamics world holds one btRigidBody per Rigidbody (its shape the
// compound of its solid colliders) and one static object per solid collider without a body; it
// simulates. The query world holds one plain collision object per collider, trigger or solid,
// posed like its shape; its broadphase only finds candidates, and every trigger pair is one
// collider against one collider with an exact primitive test of our own (box-box, sphere-box,
// sphere-sphere) that answers yes or no without contact points. Both worlds
// filter pairs in the broadphase with our rules (layers, bodies, triggers), so pairs that can
// never matter cost nothing further.
//
// Registration is free of heap allocation once warm: a freed body slot keeps its compound,
// rigid body and child lists for the next body, and a freed collider hands its shape and
// collision objects to a spare list of its shape kind for the next collider of that kind. Reused
// Bullet objects are rebuilt in place, so a reused one starts exactly like a new one.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine
{
class Collider;
class Rigidbody;

namespace physics_detail
{
inline btVector3 ToBt(const Vector3& i_V)
{
    return btVector3(i_V.x, i_V.y, i_V.z);
}
inline Vector3 FromBt(const btVector3& i_V)
{
    return Vector3(i_V.x(), i_V.y(), i_V.z());
}
inline btQuaternion ToBt(const Quaternion& i_Q)
{
    return btQuaternion(i_Q.x, i_Q.y, i_Q.z, i_Q.w);
}
inline Quaternion FromBt(const btQuaternion& i_Q)
{
    return Quaternion(i_Q.w(), i_Q.x(), i_Q.y(), i_Q.z());
}

// A world matrix split into position, rotation and (positive) scale.
struct Pose
{
    Vector3 position{0.0f};
    Quaternion rotation = IdentityRotation();
    Vector3 scale{1.0f};
};
Pose Decompose(const Matrix4& i_World);
inline btTransform ToBt(const Pose& i_Pose)
{
    return btTransform(ToBt(i_Pose.rotation), ToBt(i_Pose.position));
}

// How far bounds are fattened in the direction of motion, in half sizes of the shape.
inline constexpr float k_BroadphasePrediction = 0.5f;

// A body without a solid collider still needs a sane inertia: that of a sphere of radius 0.5.
inline btVector3 FallbackInertia(float i_Mass)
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

inline std::size_t KindIndex(eColliderShape i_Shape)
{
    return i_Shape == eColliderShape::Box ? 0u : 1u;
}

inline bool SameMatrix(const Matrix4& i_A, const Matrix4& i_B)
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

inline Vector3 ScaleOf(const Matrix4& i_World)
{
    return Vector3(glm::length(Vector3(i_World[0])), glm::length(Vector3(i_World[1])),
                   glm::length(Vector3(i_World[2])));
}

// Scales read off a rotating matrix wobble in their last bits; only a real change counts, or a
// tumbling body would rebuild its shapes and mass every step.
inline bool SameScale(const Vector3& i_A, const Vector3& i_B)
{
    constexpr float k_Relative = 1e-5f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(i_A[i] - i_B[i]) > k_Relative * std::max(std::abs(i_A[i]), std::abs(i_B[i])))
        {
            return false;
        }
    }
    return true;
}

// Same rotation and scale: the matrices differ at most in their translation.
inline bool SameBasis(const Matrix4& i_A, const Matrix4& i_B)
{
    return i_A[0] == i_B[0] && i_A[1] == i_B[1] && i_A[2] == i_B[2];
}

inline bool NearlySame(const btTransform& i_A, const btTransform& i_B)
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

// Whether the shapes of two trigger-world objects (boxes and spheres) overlap, not just touch
// (ShapeOverlap.cpp).
bool ShapesOverlap(const btCollisionObject& i_A, const btCollisionObject& i_B);

// Routes Bullet's heap through free lists kept for the process (BulletMemory.cpp); idempotent.
void InstallBulletMemory();

// What a Bullet object's user index 2 says it is.
enum eObjectKind : int
{
    k_KindBody = 1,
    k_KindStaticCollider = 2,
    k_KindQuery = 3,
};
}  // namespace physics_detail

struct PhysicsWorld::Impl
{
    struct BodySlot
    {
        bool used = false;
        HandleId id;
        Rigidbody* component = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::vector<int> solid;     // collider slots, in compound child order
        std::vector<int> attached;  // every collider slot of the body, solid or trigger
        Matrix4 seenWorld{0.0f};    // the transform's matrix when last synced or written
        bool seenStale = false;     // seenWorld is older than the pose written since (see Sync)
        Vector3 syncedPosition{0.0f};
        Quaternion syncedRotation = IdentityRotation();
        // The transform's own (local) pose when last synced: a body whose world pose changed
        // while this stayed is carried by its ancestors, not moved by a hand of its own. For a
        // transform without a parent it is the whole pose, so comparing it tells without the
        // matrix whether anyone moved the transform since.
        Vector3 syncedLocalPosition{0.0f};
        Quaternion syncedLocalRotation = IdentityRotation();
        Vector3 syncedLocalScale{1.0f};
        bool syncedRoot = false;  // the transform had no parent then
        int layer = 0;
        bool fresh = true;    // joined since the last step: take the transform's pose as is
        bool placed = false;  // Sync set its pose in this step (fresh, moved or carried)
        bool inDynamicsWorld = false;
    };

    struct ColliderSlot
    {
        bool used = false;
        HandleId id;
        uint64_t serial = 0;  // changes at every registration
        int64_t order = 0;    // creation order of the component
        Collider* component = nullptr;
        int body = -1;
        bool trigger = false;
        int layer = 0;
        std::unique_ptr<btConvexInternalShape> shape;
        std::unique_ptr<btCollisionObject> query;
        std::unique_ptr<btCollisionObject> fixed;  // static solid collider in the dynamics world
        bool inFixed = false;                      // fixed is in the dynamics world
        int child = -1;                            // compound child index when solid on a body
        // Solid colliders join the query world only while some trigger's layer meets theirs.
        bool inQuery = false;
        btTransform relative = btTransform::getIdentity();  // shape pose in the body's frame
        bool relativeIdentity = true;                       // the shape sits at the body's origin
        bool relativeChanged = false;                       // since the query pose was last set
        Matrix4 seenWorld{0.0f};                            // object matrix last synced
        Vector3 seenScale{-1.0f};
        // On its body's own object the shape depends on the object's scale alone; for an object
        // without a parent that is its local scale, as seen when the shape was last checked.
        bool onBodyObject = false;
        bool seenRoot = false;
        Vector3 seenLocalScale{0.0f};
    };

    // The Bullet side of a collider, kept between registrations.
    struct ColliderParts
    {
        std::unique_ptr<btConvexInternalShape> shape;
        std::unique_ptr<btCollisionObject> query;
        std::unique_ptr<btCollisionObject> fixed;
    };

    struct Pair
    {
        int a = -1;  // collider slots; a is the earlier created
        int b = -1;
        uint64_t serialA = 0;
        uint64_t serialB = 0;
        int64_t orderA = 0;
        int64_t orderB = 0;
        bool operator<(const Pair& i_Other) const
        {
            return orderA != i_Other.orderA ? orderA < i_Other.orderA : orderB < i_Other.orderB;
        }
        bool SameAs(const Pair& i_Other) const
        {
            return a == i_Other.a && b == i_Other.b && serialA == i_Other.serialA &&
                   serialB == i_Other.serialB;
        }
    };

    enum class eTriggerEvent
    {
        Enter,
        Stay,
        Exit,
    };
    struct PendingEvent
    {
        Pair pair;
        eTriggerEvent kind = eTriggerEvent::Enter;
    };

    struct DynamicsFilter : btOverlapFilterCallback
    {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* i_A, btBroadphaseProxy* i_B) const override;
    };
    struct QueryFilter : btOverlapFilterCallback
    {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* i_A, btBroadphaseProxy* i_B) const override;
    };

    explicit Impl(PhysicsWorld& i_Owner);
    ~Impl();

    // Registration.
    int AddBody(Rigidbody& i_Body);
    void RemoveBody(int i_Slot);
    int AddCollider(Collider& i_Collider);
    void RemoveCollider(int i_Slot);
    void RebuildCollider(int i_Slot);  // after a change of shape, trigger flag or body
    void ApplyBodySettings(int i_Slot);

    // Attachment of a collider's Bullet side.
    int FindBodyFor(const Collider& i_Collider) const;
    void Attach(int i_Slot);
    void Detach(int i_Slot);
    void UpdateShape(ColliderSlot& i_Slot, const physics_detail::Pose& i_ObjectPose);
    btTransform ShapePoseInBody(const ColliderSlot& i_Slot, const physics_detail::Pose& i_ObjectPose) const;
    void UpdateMassProperties(BodySlot& i_Body);
    void RefreshBody(BodySlot& i_Body);
    void RefreshQuery(ColliderSlot& i_Slot);
    void ReattachCollidersUnder(int i_BodySlot);
    static void SetRelative(ColliderSlot& io_Slot, const btTransform& i_Relative);
    void UpdateQueryBounds(ColliderSlot& io_Slot);
    void DropPairsOf(int i_ColliderSlot);
    bool NeedsQuery(const ColliderSlot& i_Slot) const;
    void UpdateQueryMembership();

    // The step.
    void Sync(float i_Delta);
    void WriteBack();
    void FindPairs();
    void DeliverEvents();
    void Deliver(const ColliderSlot& i_Self, const ColliderSlot& i_Other, eTriggerEvent i_Kind,
                 uint64_t i_SelfSerial, uint64_t i_OtherSerial);
    bool PairStillValid(const Pair& i_Pair) const;
    bool PairQualifies(int i_A, int i_B) const;

    PhysicsWorld& owner;
    bool memoryInstalled = (physics_detail::InstallBulletMemory(), true);  // before any Bullet object
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, 4.4 MB written
    // through when built; a level's busiest moment meets far fewer pairs, and pairs beyond the
    // pools come from the size-class heap installed above.
    static btDefaultCollisionConstructionInfo PoolSizes()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btCollisionDispatcher queryDispatcher{&configuration};
    btDbvtBroadphase queryBroadphase;
    btCollisionWorld query{&queryDispatcher, &queryBroadphase, &configuration};
    DynamicsFilter dynamicsFilter;
    QueryFilter queryFilter;

    std::vector<BodySlot> bodies;
    std::vector<ColliderSlot> colliders;
    std::vector<int> freeBodies;
    std::vector<int> freeColliders;
    std::array<std::vector<ColliderParts>, 2> spareParts;  // by shape kind: box, sphere
    std::size_t bodyCount = 0;
    std::size_t colliderCount = 0;
    uint64_t nextSerial = 1;
    bool refilterAll = false;
    // Live triggers per layer; a solid collider whose layer meets none of them stays out of the
    // query world, which spares it bounds updates and pair searches.
    std::array<int, k_PhysicsLayerCount> triggersOnLayer{};
    bool membershipDirty = false;
    int lastSubsteps = 0;

    std::vector<Pair> pairs;  // overlapping after the last step, sorted
    std::vector<Pair> current;
    std::vector<PendingEvent> events;
    std::vector<HandleId> recipients;
    std::vector<Collider*> scratchColliders;
    std::vector<int> scratchSlots;
};
}  // namespace engine
