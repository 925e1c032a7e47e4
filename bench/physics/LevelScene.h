#pragma once
// The benchmark scene in our physics layer: 40 kinematic belt objects sliding each step (30 of
// them with a trigger volume), the character (a dynamic body with a trigger hit area in front),
// the belt and the despawn collider, and 60 dynamic pieces beside the belt. Layered: the layers a
// level is authored with, so pieces never meet the triggers.
#include <vector>

#include "SceneCounts.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physicsbench
{
class TriggerCounter : public engine::Component
{
  public:
    long long events = 0;
    void OnTriggerEnter(engine::Collider&) override { ++events; }
    void OnTriggerStay(engine::Collider&) override { ++events; }
    void OnTriggerExit(engine::Collider&) override { ++events; }
};

class LevelScene
{
  public:
    // Pieces (layer 8) meet only the belt (0) and each other; belt objects (10) meet the hit area
    // (9) and the belt.
    LevelScene(bool i_Active, bool i_Layered) : m_Active(i_Active)
    {
        using engine::Vector3;
        if (i_Layered)
        {
            for (int layer = 0; layer < engine::k_PhysicsLayerCount; ++layer)
            {
                if (layer != 0 && layer != 8)
                {
                    m_World.SetLayerCollision(8, layer, false);
                }
            }
            m_World.SetLayerCollision(9, 0, false);
        }
        engine::SceneObject& floor = m_Engine.CreateObject("Belt");
        floor.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 10.0f));
        floor.AddComponent<engine::BoxCollider>(Vector3(4.0f, 1.0f, 60.0f));

        engine::SceneObject& despawn = m_Engine.CreateObject("Despawn");
        despawn.SetTag("Despawn");
        despawn.GetTransform().SetPosition(Vector3(0.0f, 0.5f, -2.0f));
        despawn.AddComponent<engine::BoxCollider>(Vector3(4.0f, 2.0f, 0.5f));

        for (int i = 0; i < 40; ++i)
        {
            engine::SceneObject& o = m_Engine.CreateObject("BeltObject");
            o.SetLayer(i_Layered ? 10 : 0);
            o.GetTransform().SetPosition(Vector3(0.0f, 0.5f, -10.0f + 1.5f * static_cast<float>(i)));
            o.AddComponent<engine::Rigidbody>().SetKinematic(true);
            o.AddComponent<engine::BoxCollider>(Vector3(0.6f));
            if (i < 30)
            {
                o.AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 1.0f), Vector3(0.0f), true);
                o.AddComponent<TriggerCounter>();
            }
            m_Belt.push_back(&o.GetTransform());
        }

        engine::SceneObject& hero = m_Engine.CreateObject("Character");
        m_Character = &hero.AddComponent<engine::Rigidbody>();
        m_Character->SetConstraints(engine::k_FreezeRotation);
        hero.AddComponent<engine::BoxCollider>(Vector3(0.8f, 1.8f, 0.6f), Vector3(0.0f, 0.9f, 0.0f));
        engine::SceneObject& hitArea = m_Engine.CreateObject("HitArea", &hero.GetTransform());
        hitArea.SetLayer(i_Layered ? 9 : 0);
        hitArea.GetTransform().SetLocalPosition(Vector3(0.0f, 0.5f, 1.0f));
        hitArea.AddComponent<engine::BoxCollider>(Vector3(1.5f, 1.0f, 1.2f), Vector3(0.0f), true);
        hitArea.AddComponent<TriggerCounter>();

        for (int i = 0; i < 60; ++i)
        {
            engine::SceneObject& piece = m_Engine.CreateObject("Piece");
            piece.SetLayer(i_Layered ? 8 : 0);
            // Beside the row of belt objects, where pieces end up after flying off.
            piece.GetTransform().SetPosition(Vector3(0.65f + 0.25f * static_cast<float>(i % 6), 0.15f,
                                                     2.0f + 0.25f * static_cast<float>(i / 6)));
            m_Pieces.push_back(&piece.AddComponent<engine::Rigidbody>());
            m_Pieces.back()->SetMass(0.1f);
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

    // One step of play: an explosion among the pieces every second in the active runs, the belt
    // slides back and wraps, the character walks on the spot, and the world steps.
    void Step()
    {
        using engine::Vector3;
        if (m_Active && m_Steps % k_ExplosionPeriod == 0)
        {
            for (engine::Rigidbody* piece : m_Pieces)
            {
                piece->AddExplosionForce(0.5f, Vector3(1.2f, 0.0f, 3.0f), 5.0f, 0.01f,
                                         engine::eForceMode::Impulse);
            }
        }
        for (engine::Transform* t : m_Belt)
        {
            Vector3 p = t->Position();
            p.z -= 0.1f;
            if (p.z < -10.0f)
            {
                p.z += 60.0f;
            }
            t->SetPosition(p);
        }
        m_Character->SetVelocity(Vector3(0.0f, m_Character->Velocity().y, 0.0f));
        m_World.PhysicsStep(k_Step);
        ++m_Steps;
    }

    Contents Census() const
    {
        const engine::PhysicsCensus census = m_World.Census();
        const engine::PhysicsSettings& settings = m_World.Settings();
        return Contents{census.dynamicBodies,
                        census.kinematicBodies,
                        census.staticColliders,
                        census.triggers,
                        census.boxes,
                        census.spheres,
                        settings.sleepLinearThreshold,
                        settings.sleepAngularThreshold,
                        settings.sleepDelay};
    }

    StepCounts Counts() const
    {
        const engine::PhysicsCensus census = m_World.Census();
        return StepCounts{census.substeps, census.awakeBodies, census.contactManifolds, census.contactPoints,
                          census.triggerPairs};
    }

  private:
    engine::Engine m_Engine;
    engine::PhysicsWorld m_World{m_Engine};
    std::vector<engine::Transform*> m_Belt;
    std::vector<engine::Rigidbody*> m_Pieces;
    engine::Rigidbody* m_Character = nullptr;
    bool m_Active;
    long long m_Steps = 0;
};
}  // namespace physicsbench
