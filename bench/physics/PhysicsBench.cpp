// Cost of one physics step in a level-sized scene: 40 kinematic belt objects sliding each step
// (30 of them with a trigger volume), the character (a dynamic body with a trigger hit area in
// front), the belt and the despawn collider, and 60 dynamic pieces. "Active" keeps the pieces
// flying with an explosion every second; "Settled" lets them come to rest as they do after a
// smash. The Layered runs use the layers a level is authored with, so pieces never meet the
// triggers. Reports allocations per step once warm (the goal is zero).
//
// BM_BareBullet* is the floor: the same scene written straight against Bullet the way a careful
// user of it would (one dynamics world, trigger volumes as objects without contact response
// moved with their owners, overlaps read from the contact manifolds), with the same logic per
// step. Our step should cost at most 1.1 times the floor.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/CountingAllocator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace
{
using engine::Vector3;
constexpr float k_Step = 0.02f;

class Counter : public engine::Component
{
  public:
    long long events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

struct LevelScene
{
    engine::Engine engine;
    engine::PhysicsWorld world{engine};
    std::vector<engine::Transform*> belt;
    std::vector<engine::Rigidbody*> pieces;
    engine::Rigidbody* character = nullptr;

    // i_Layered: the layers a level is authored with. Pieces (layer 8) meet only the belt (0) and
    // each other; belt objects (10) meet the hit area (9) and the despawn collider (0).
    explicit LevelScene(bool i_Layered)
    {
        if (i_Layered)
        {
            for (int layer = 0; layer < engine::k_PhysicsLayerCount; ++layer)
            {
                if (layer != 0 && layer != 8)
                {
                    world.SetLayerCollision(8, layer, false);
                }
            }
            world.SetLayerCollision(9, 0, false);
        }
        engine::SceneObject& floor = engine.CreateObject("Belt");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 10.0f));
        floor.AddComponent<engine::BoxCollider>(Vector3(4.0f, 1.0f, 60.0f));

        engine::SceneObject& despawn = engine.CreateObject("Despawn");
        despawn.SetTag("Despawn");
        despawn.GetTransform().SetPosition(Vector3(0.0f, 0.5f, -2.0f));
        despawn.AddComponent<engine::BoxCollider>(Vector3(4.0f, 2.0f, 0.5f));

        for (int i = 0; i < 40; ++i)
        {
            engine::SceneObject& o = engine.CreateObject("BeltObject");
            o.SetLayer(i_Layered ? 10 : 0);
            o.GetTransform().SetPosition(Vector3(0.0f, 0.5f, -10.0f + 1.5f * static_cast<float>(i)));
            o.AddComponent<engine::Rigidbody>().SetKinematic(true);
            o.AddComponent<engine::BoxCollider>(Vector3(0.6f));
            if (i < 30)
            {
                o.AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 1.0f), Vector3(0.0f), true);
                o.AddComponent<Counter>();
            }
            belt.push_back(&o.GetTransform());
        }

        engine::SceneObject& hero = engine.CreateObject("Character");
        character = &hero.AddComponent<engine::Rigidbody>();
        character->SetConstraints(engine::k_FreezeRotation);
        hero.AddComponent<engine::BoxCollider>(Vector3(0.8f, 1.8f, 0.6f), Vector3(0.0f, 0.9f, 0.0f));
        engine::SceneObject& hitArea = engine.CreateObject("HitArea", &hero.GetTransform());
        hitArea.SetLayer(i_Layered ? 9 : 0);
        hitArea.GetTransform().SetLocalPosition(Vector3(0.0f, 0.5f, 1.0f));
        hitArea.AddComponent<engine::BoxCollider>(Vector3(1.5f, 1.0f, 1.2f), Vector3(0.0f), true);
        hitArea.AddComponent<Counter>();

        for (int i = 0; i < 60; ++i)
        {
            engine::SceneObject& piece = engine.CreateObject("Piece");
            piece.SetLayer(i_Layered ? 8 : 0);
            // Beside the row of belt objects, where pieces end up after flying off.
            piece.GetTransform().SetPosition(Vector3(0.65f + 0.25f * static_cast<float>(i % 6), 0.15f,
                                                     2.0f + 0.25f * static_cast<float>(i / 6)));
            pieces.push_back(&piece.AddComponent<engine::Rigidbody>());
            pieces.back()->SetMass(0.1f);
            if (i % 2 == 0)
            {
                piece.AddComponent<engine::BoxCollider>(Vector3(0.2f));
            }
            else
            {
                piece.AddComponent<engine::SphereCollider>(0.1f);
            }
        }
    }

    // Game logic of one step: the belt slides back and wraps, the character walks on the spot.
    void Logic()
    {
        for (engine::Transform* t : belt)
        {
            Vector3 p = t->Position();
            p.z -= 0.1f;
            if (p.z < -10.0f)
            {
                p.z += 60.0f;
            }
            t->SetPosition(p);
        }
        character->SetVelocity(Vector3(0.0f, character->Velocity().y, 0.0f));
    }

    void Explode()
    {
        for (engine::Rigidbody* piece : pieces)
        {
            piece->AddExplosionForce(0.5f, Vector3(1.2f, 0.0f, 3.0f), 5.0f, 0.01f,
                                     engine::eForceMode::Impulse);
        }
    }
};

void RunSteps(benchmark::State& state, bool i_Active, bool i_Layered)
{
    LevelScene scene(i_Layered);
    for (int i = 0; i < 300; ++i)
    {
        if (i_Active && i % 50 == 0)
        {
            scene.Explode();
        }
        scene.Logic();
        scene.world.PhysicsStep(k_Step);
    }
    const long long before = benchalloc::Count();
    long long steps = 0;
    for (auto _ : state)
    {
        if (i_Active && steps % 50 == 0)
        {
            scene.Explode();
        }
        scene.Logic();
        scene.world.PhysicsStep(k_Step);
        ++steps;
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(benchalloc::Count() - before) / static_cast<double>(steps));
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(scene.world.TriggerPairCount()));
    state.counters["awake"] = benchmark::Counter(static_cast<double>(
        std::count_if(scene.pieces.begin(), scene.pieces.end(),
                      [](const engine::Rigidbody* i_Piece) { return !i_Piece->IsSleeping(); })));
}

void BM_PhysicsStepActive(benchmark::State& state)
{
    RunSteps(state, true, false);
}
void BM_PhysicsStepSettled(benchmark::State& state)
{
    RunSteps(state, false, false);
}
void BM_PhysicsStepActiveLayered(benchmark::State& state)
{
    RunSteps(state, true, true);
}
void BM_PhysicsStepSettledLayered(benchmark::State& state)
{
    RunSteps(state, false, true);
}
// The same scene in Bullet alone.
class BareScene
{
  public:
    explicit BareScene(bool i_Layered) : m_Layered(i_Layered)
    {
        m_World.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        m_World.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        // Bounds of what sleeps or stands still are not recomputed every step; bodies fall asleep
        // by the same rules as in our world (k_Sleep), so both scenes let the same bodies rest.
        m_World.setForceUpdateAllAabbs(false);
        m_Objects.reserve(256);
        m_Shapes.reserve(256);

        AddStatic(Box(btVector3(4.0f, 1.0f, 60.0f)), btVector3(0.0f, -0.5f, 10.0f), k_Belt);
        AddStatic(Box(btVector3(4.0f, 2.0f, 0.5f)), btVector3(0.0f, 0.5f, -2.0f), k_Belt);
        btCollisionShape* beltBox = Box(btVector3(0.6f, 0.6f, 0.6f));
        btCollisionShape* triggerBox = Box(btVector3(1.0f, 1.0f, 1.0f));
        for (int i = 0; i < 40; ++i)
        {
            const btVector3 at(0.0f, 0.5f, -10.0f + 1.5f * static_cast<float>(i));
            btRigidBody* body = AddBody(beltBox, 0.0f, at, i_Layered ? k_BeltObject : k_Belt);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            Follower follower{body, nullptr};
            if (i < 30)
            {
                follower.trigger = AddTrigger(triggerBox, at, i_Layered ? k_BeltObject : k_Belt);
                IgnorePair(*follower.trigger, *body);
            }
            m_Belt.push_back(follower);
        }

        // The character: a box raised by its centre, so a compound, as any offset shape needs.
        auto* hero = new btCompoundShape();
        m_Shapes.emplace_back(hero);
        hero->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 0.9f, 0.0f)),
                            Box(btVector3(0.8f, 1.8f, 0.6f)));
        m_Character = AddBody(hero, 1.0f, btVector3(0.0f, 0.0f, 0.0f), k_Belt);
        m_Character->setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
        m_HitArea = AddTrigger(Box(btVector3(1.5f, 1.0f, 1.2f)), btVector3(0.0f, 0.5f, 1.0f),
                               i_Layered ? k_HitArea : k_Belt);
        IgnorePair(*m_HitArea, *m_Character);

        btCollisionShape* pieceBox = Box(btVector3(0.2f, 0.2f, 0.2f));
        auto* pieceSphere = new btSphereShape(0.1f);
        m_Shapes.emplace_back(pieceSphere);
        for (int i = 0; i < 60; ++i)
        {
            const btVector3 at(0.65f + 0.25f * static_cast<float>(i % 6), 0.15f,
                               2.0f + 0.25f * static_cast<float>(i / 6));
            m_Pieces.push_back(
                AddBody(i % 2 == 0 ? pieceBox : pieceSphere, 0.1f, at, i_Layered ? k_Piece : k_Belt));
        }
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

    void Logic()
    {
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
            f.body->setInterpolationWorldTransform(pose);
            if (f.trigger != nullptr)
            {
                f.trigger->setWorldTransform(pose);
            }
        }
        const btVector3 v = m_Character->getLinearVelocity();
        m_Character->setLinearVelocity(btVector3(0.0f, v.y(), 0.0f));
    }

    void Explode()
    {
        const btVector3 centre(1.2f, 0.0f, 3.0f);
        for (btRigidBody* piece : m_Pieces)
        {
            btVector3 direction =
                piece->getWorldTransform().getOrigin() - (centre - btVector3(0.0f, 0.01f, 0.0f));
            const float distance = direction.length();
            if (distance > 5.0f || distance <= 0.0f)
            {
                continue;
            }
            piece->activate(true);
            piece->applyCentralImpulse(direction / distance * (0.5f * (1.0f - distance / 5.0f)));
        }
    }

    void Step()
    {
        gDeactivationTime = k_Sleep.sleepDelay;
        m_World.stepSimulation(k_Step, 0, k_Step);
        // The hit area follows the character; then trigger overlaps are read off the manifolds.
        m_HitArea->setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        m_Character->getWorldTransform().getOrigin() + btVector3(0.0f, 0.5f, 1.0f)));
        m_Overlaps = 0;
        btDispatcher& dispatcher = *m_World.getDispatcher();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const bool trigger =
                !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
            if (!trigger)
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
    }

    int Overlaps() const { return m_Overlaps; }
    long long AwakePieces() const
    {
        return std::count_if(m_Pieces.begin(), m_Pieces.end(),
                             [](const btRigidBody* i_Piece) { return i_Piece->isActive(); });
    }

  private:
    // Collision groups: with m_Layered, pieces meet only the belt and each other, belt objects
    // meet the hit area and the belt; otherwise everything meets everything.
    static constexpr int k_Belt = 1;
    static constexpr int k_Piece = 2;
    static constexpr int k_HitArea = 4;
    static constexpr int k_BeltObject = 8;

    struct Follower
    {
        btRigidBody* body;
        btCollisionObject* trigger;
    };

    // A trigger volume and the body it belongs to never form a pair.
    static void IgnorePair(btCollisionObject& io_A, btCollisionObject& io_B)
    {
        io_A.setIgnoreCollisionCheck(&io_B, true);
        io_B.setIgnoreCollisionCheck(&io_A, true);
    }

    int MaskOf(int i_Group) const
    {
        if (!m_Layered)
        {
            return -1;
        }
        switch (i_Group)
        {
            case k_Piece:
                return k_Belt | k_Piece;
            case k_HitArea:
                return k_BeltObject;
            case k_BeltObject:
                return k_HitArea | k_Belt;
            default:
                return k_Belt | k_Piece | k_BeltObject;
        }
    }

    btCollisionShape* Box(const btVector3& i_Size)
    {
        m_Shapes.emplace_back(new btBoxShape(i_Size * 0.5f));
        return m_Shapes.back().get();
    }

    btRigidBody* AddBody(btCollisionShape* i_Shape, float i_Mass, const btVector3& i_At, int i_Group)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (i_Mass > 0.0f)
        {
            i_Shape->calculateLocalInertia(i_Mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(i_Mass, nullptr, i_Shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), i_At);
        info.m_linearSleepingThreshold = k_Sleep.sleepLinearThreshold;
        info.m_angularSleepingThreshold = k_Sleep.sleepAngularThreshold;
        auto* body = new btRigidBody(info);
        m_Objects.emplace_back(body);
        m_World.addRigidBody(body, i_Group, MaskOf(i_Group));
        return body;
    }

    void AddStatic(btCollisionShape* i_Shape, const btVector3& i_At, int i_Group)
    {
        AddBody(i_Shape, 0.0f, i_At, i_Group);
    }

    btCollisionObject* AddTrigger(btCollisionShape* i_Shape, const btVector3& i_At, int i_Group)
    {
        auto* object = new btCollisionObject();
        object->setCollisionShape(i_Shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), i_At));
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setActivationState(DISABLE_DEACTIVATION);
        m_Objects.emplace_back(object);
        m_World.addCollisionObject(object, i_Group, MaskOf(i_Group));
        return object;
    }

    static inline const engine::PhysicsSettings k_Sleep{};
    bool m_Layered;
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

void RunBareSteps(benchmark::State& state, bool i_Active, bool i_Layered)
{
    BareScene scene(i_Layered);
    for (int i = 0; i < 300; ++i)
    {
        if (i_Active && i % 50 == 0)
        {
            scene.Explode();
        }
        scene.Logic();
        scene.Step();
    }
    long long steps = 0;
    for (auto _ : state)
    {
        if (i_Active && steps % 50 == 0)
        {
            scene.Explode();
        }
        scene.Logic();
        scene.Step();
        ++steps;
    }
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(scene.Overlaps()));
    state.counters["awake"] = benchmark::Counter(static_cast<double>(scene.AwakePieces()));
}

void BM_BareBulletActive(benchmark::State& state)
{
    RunBareSteps(state, true, false);
}
void BM_BareBulletSettled(benchmark::State& state)
{
    RunBareSteps(state, false, false);
}
void BM_BareBulletActiveLayered(benchmark::State& state)
{
    RunBareSteps(state, true, true);
}
void BM_BareBulletSettledLayered(benchmark::State& state)
{
    RunBareSteps(state, false, true);
}
}  // namespace

BENCHMARK(BM_BareBulletActive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletSettled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletActiveLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletSettledLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepActive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSettled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepActiveLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSettledLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
