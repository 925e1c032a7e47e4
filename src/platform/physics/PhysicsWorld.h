#pragma once
// The physics world: an engine service over Bullet that owns the simulation of every live
// Rigidbody and Collider of its engine.
//
// One PhysicsStep(dt), called by the engine once per fixed step, does in this order:
//  1. sync: kinematic bodies, teleported dynamic bodies and moved static colliders take their
//     pose from their transforms; collider sizes, centres, scales and layers are picked up;
//  2. the world steps by exactly dt (one step, no substeps);
//  3. dynamic bodies that moved write their pose back to their transforms;
//  4. trigger pairs are computed and their events delivered.
//
// Trigger pairs. Two colliders form a pair when at least one is a trigger, at least one of the
// two belongs to a Rigidbody (dynamic or kinematic), they do not belong to the same body, their
// layers meet, and their shapes overlap exactly (not just their bounds). A pair reports
// OnTriggerEnter in the step its overlap begins, OnTriggerStay once in every later step while it
// lasts, and OnTriggerExit in the first step it no longer overlaps. Each side is told about the
// other collider: the components of the collider's object, then those of its body's object when
// that is another object. Components of an active object hear it whether enabled or not.
// Events of a step go out after the world step, in one deterministic order: pairs sorted by the
// creation order of their two colliders.
//
// A collider (or its body) that stops being live while in a pair produces no exit: its pairs are
// dropped silently at once, and it enters afresh once it is back and overlapping. A hook run by an
// event may activate, deactivate or destroy anything: pairs of a collider that leaves are skipped
// for the rest of the step; colliders that join take part from the next step.
//
// Bodies and colliders are kept in slot tables checked by their component handles; Bullet objects
// carry slot numbers, never addresses of our components. Bodies and colliders enter Bullet in the
// order they become live, so the same scene driven the same way gives the same results.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSettings.h"

namespace engine
{
class Rigidbody;
class Collider;

// What a world holds and what its last step simulated, counted as Bullet sees it. For benchmarks
// and diagnostics: it walks every object and contact, so it is not meant for every frame.
struct PhysicsCensus
{
    int dynamicBodies = 0;  // awake or asleep
    int kinematicBodies = 0;
    int staticColliders = 0;  // solid colliders without a body
    int triggers = 0;
    int boxes = 0;  // solid shapes in the simulation, by kind
    int spheres = 0;
    int awakeBodies = 0;       // dynamic bodies not asleep
    int substeps = 0;          // simulation steps taken by the last PhysicsStep
    int contactManifolds = 0;  // pairs of solid shapes in contact after the last step
    int contactPoints = 0;
    int triggerPairs = 0;  // overlapping trigger pairs after the last step
};

class PhysicsWorld : public EngineService
{
  public:
    // Adds itself to i_Engine's services and takes in the bodies and colliders already live.
    explicit PhysicsWorld(Engine& i_Engine, const PhysicsSettings& i_Settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The newest world alive; bodies and colliders join it when they become live.
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return m_Settings; }
    void SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide);
    bool GetLayerCollision(int i_LayerA, int i_LayerB) const
    {
        return m_Settings.GetLayerCollision(i_LayerA, i_LayerB);
    }
    void SetGravity(const Vector3& i_Gravity);
    const Vector3& Gravity() const { return m_Settings.gravity; }
    // Values under 1 are raised to 1.
    void SetSolverIterations(int i_Iterations);

    void PhysicsStep(float i_FixedDelta) override;

    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    // Trigger pairs overlapping after the last step.
    std::size_t TriggerPairCount() const;
    // Dynamic bodies the simulation moves this step (neither kinematic nor asleep).
    std::size_t AwakeBodyCount() const;
    int64_t StepCount() const { return m_StepCount; }
    PhysicsCensus Census() const;

  private:
    friend class Rigidbody;
    friend class Collider;
    struct Impl;

    void Register(Rigidbody& i_Body);
    void Unregister(Rigidbody& i_Body);
    void Register(Collider& i_Collider);
    void Unregister(Collider& i_Collider);
    void BodySettingsChanged(Rigidbody& i_Body);
    void ColliderChanged(Collider& i_Collider);
    Impl& GetImpl() { return *m_Impl; }
    const Impl& GetImpl() const { return *m_Impl; }

    Engine& m_Engine;
    PhysicsSettings m_Settings;
    std::unique_ptr<Impl> m_Impl;
    PhysicsWorld* m_Previous = nullptr;
    int64_t m_StepCount = 0;
};
}  // namespace engine
