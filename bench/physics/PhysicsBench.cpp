// Cost of one physics step in a level-sized scene: 40 kinematic belt objects sliding each step
// (30 of them with a trigger volume), the character (a dynamic body with a trigger hit area in
// front), the belt and the despawn collider, and 60 dynamic pieces. "Active" keeps the pieces
// flying with an explosion every second; "Settled" lets them come to rest as they do after a
// smash. The Layered runs use the layers a level is authored with, so pieces never meet the
// triggers. Reports allocations per step once warm (the goal is zero).
#include <benchmark/benchmark.h>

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
}  // namespace

BENCHMARK(BM_PhysicsStepActive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSettled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepActiveLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepSettledLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
