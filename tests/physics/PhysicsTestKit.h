#pragma once
// Small scene helpers for the physics tests: an engine with a physics world, and a component
// that writes down every trigger event it hears.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test
{
using engine::Vector3;

struct TriggerLog
{
    std::vector<std::string> lines;
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

// Writes "<own object>:<Enter|Stay|Exit>:<other collider's object>".
class TriggerRecorder : public engine::Component
{
  public:
    explicit TriggerRecorder(TriggerLog& i_Log) : m_Log(&i_Log) {}
    void OnTriggerEnter(engine::Collider& i_Other) override { Write("Enter", i_Other); }
    void OnTriggerStay(engine::Collider& i_Other) override { Write("Stay", i_Other); }
    void OnTriggerExit(engine::Collider& i_Other) override { Write("Exit", i_Other); }

  private:
    void Write(const char* i_Kind, engine::Collider& i_Other)
    {
        m_Log->lines.push_back(Name() + ":" + i_Kind + ":" + i_Other.Name());
    }
    TriggerLog* m_Log;
};

// Moves its object by a fixed offset in every physics step, before the world steps.
class StepMover : public engine::Component
{
  public:
    explicit StepMover(const Vector3& i_Step) : m_Step(i_Step) {}
    void FixedUpdate() override { GetTransform().SetPosition(GetTransform().Position() + m_Step); }

  private:
    Vector3 m_Step;
};

struct PhysicsScene
{
    static constexpr float k_Step = 0.02f;

    engine::Engine engine;
    engine::PhysicsWorld world{engine};
    TriggerLog log;

    PhysicsScene() { engine.GetClock().fixedDeltaTime = k_Step; }

    engine::SceneObject& Object(const std::string& i_Name, const Vector3& i_Position)
    {
        engine::SceneObject& object = engine.CreateObject(i_Name);
        object.GetTransform().SetPosition(i_Position);
        return object;
    }
    // One frame of exactly one physics step.
    void Step(int i_Count = 1)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            engine.Frame(k_Step);
        }
    }
};
}  // namespace physics_test
