#pragma once
// Scene-wide physics settings and the static facade over the current physics world.
// Layers are the scene object's Layer() (0..31); two colliders can meet (collide or report a
// trigger pair) only when the collision matrix lets their layers meet. The matrix is symmetric
// and every pair of layers meets by default.
#include <array>
#include <cstdint>

#include "platform/core/Math.h"

namespace engine
{
inline constexpr int k_PhysicsLayerCount = 32;

// How AddForce, AddTorque and AddExplosionForce turn their vector into a change of velocity
// (step = the physics step, mass = the body's mass):
//   Force          Δv = F × step ÷ mass   (applied over the next step)
//   Acceleration   Δv = F × step          (applied over the next step)
//   Impulse        Δv = F ÷ mass          (at once)
//   VelocityChange Δv = F                 (at once)
// For torques the inertia tensor takes the place of the mass.
enum class eForceMode
{
    Force = 0,
    Acceleration = 5,
    Impulse = 1,
    VelocityChange = 2,
};

struct PhysicsSettings
{
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Bit b of entry a: layer a meets layer b. Kept symmetric by SetLayerCollision.
    std::array<uint32_t, k_PhysicsLayerCount> layerMasks = DefaultMasks();
    // Bodies whose linear and angular speed stay under these for the sleep delay (seconds of
    // simulated time) fall asleep, and cost nothing until something wakes them.
    float sleepLinearThreshold = 0.05f;
    float sleepAngularThreshold = 0.05f;
    float sleepDelay = 0.4f;
    // Passes of the contact solver per step (at least 1). More make contacts between many
    // touching bodies stiffer; a scene whose bodies only rest alone on static ground needs few.
    int solverIterations = 10;

    void SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide);
    bool GetLayerCollision(int i_LayerA, int i_LayerB) const;

    static std::array<uint32_t, k_PhysicsLayerCount> DefaultMasks()
    {
        std::array<uint32_t, k_PhysicsLayerCount> masks{};
        masks.fill(0xFFFFFFFFu);
        return masks;
    }
};

// Reads and writes the settings of PhysicsWorld::Current(). Without a world the setters log and
// do nothing, and the getters answer with the defaults.
class Physics
{
  public:
    static void SetLayerCollision(int i_LayerA, int i_LayerB, bool i_Collide);
    static void IgnoreLayerCollision(int i_LayerA, int i_LayerB, bool i_Ignore = true)
    {
        SetLayerCollision(i_LayerA, i_LayerB, !i_Ignore);
    }
    static bool GetLayerCollision(int i_LayerA, int i_LayerB);
    static Vector3 Gravity();
    static void SetGravity(const Vector3& i_Gravity);
};
}  // namespace engine
