#pragma once
// A CPU particle system: particles live in a fixed pool (MaxParticles, allocated when the
// settings are applied, never per frame), are emitted by a rate per second and by bursts at set
// times of the cycle, leave in a cone around the object's up axis (local +y) with a random speed,
// fall with gravity, slow with drag, and change colour and size over their life.
//
// Time: a live system advances by the scaled frame time in Update, unless it is manually stepped
// (SetManualStep), in which case only Simulate moves it. Simulate(t, withChildren, restart)
// advances by t seconds; with restart it first clears and rewinds to time 0 and reseeds, so the
// same calls give the same particles. Child systems (on child objects) follow Play, Stop, Clear
// and Simulate when asked to.
//
// The renderer draws live systems as camera-facing quads or as small meshes.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace engine
{
class Mesh;

enum class eParticleSpace
{
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

enum class eParticleRender
{
    Billboard,  // camera-facing quads of side `size`
    Mesh,       // the settings' mesh, scaled by `size`, spun by the particle's rotation
};

struct ParticleBurst
{
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

struct ColorKey
{
    float time = 0.0f;  // 0..1 of the particle's life
    Color color{1.0f};
};

struct FloatKey
{
    float time = 0.0f;  // 0..1 of the particle's life
    float value = 1.0f;
};

struct ParticleSettings
{
    float duration = 5.0f;  // one cycle
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 256;
    eParticleSpace space = eParticleSpace::Local;

    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 5.0f, speedMax = 5.0f;
    float sizeMin = 0.2f, sizeMax = 0.2f;
    // Each particle's start colour is a random blend between these two.
    Color colorA{1.0f}, colorB{1.0f};
    float rotationMin = 0.0f, rotationMax = 0.0f;          // degrees
    float angularSpeedMin = 0.0f, angularSpeedMax = 0.0f;  // degrees per second
    float gravity = 0.0f;                                  // multiplies (0, -9.81, 0)
    float drag = 0.0f;                                     // fraction of speed lost per second

    // Emission.
    float rate = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape: a cone around local +y with this half angle, starting on a disc of this radius.
    float coneAngle = 25.0f;  // degrees; 180 emits in every direction
    float radius = 0.0f;

    // Over the particle's life; empty means constant (colour 1, size 1). Multiplies the start.
    std::vector<ColorKey> colorOverLife;
    std::vector<FloatKey> sizeOverLife;

    eParticleRender render = eParticleRender::Billboard;
    std::shared_ptr<const Mesh> mesh;  // for eParticleRender::Mesh
    bool additive = false;             // additive blending (flames), else alpha blending

    uint64_t seed = 1;
};

struct Particle
{
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Color startColor{1.0f};
    Color color{1.0f};  // current
    float startSize = 1.0f;
    float size = 1.0f;  // current
    float rotation = 0.0f;
    float angularSpeed = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component
{
  public:
    ParticleSystem();
    explicit ParticleSystem(const ParticleSettings& i_Settings);
    ~ParticleSystem() override;

    const ParticleSettings& Settings() const { return m_Settings; }
    // Replaces the settings; the pool is resized and the system cleared.
    void SetSettings(const ParticleSettings& i_Settings);

    void Play(bool i_WithChildren = true);
    // Stops emitting; living particles finish their life unless i_Clear.
    void Stop(bool i_WithChildren = true, bool i_Clear = false);
    void Clear(bool i_WithChildren = true);
    void Simulate(float i_Seconds, bool i_WithChildren = true, bool i_Restart = true);
    // Emits i_Count particles now (limited by the pool).
    void Emit(int i_Count);

    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Playing && !m_Finished; }
    // Playing or still has particles.
    bool IsAlive() const { return IsEmitting() || m_Count > 0; }
    float Time() const { return m_Time; }
    int ParticleCount() const { return m_Count; }
    std::span<const Particle> Particles() const
    {
        return {m_Particles.data(), static_cast<std::size_t>(m_Count)};
    }

    bool ManualStep() const { return m_ManualStep; }
    void SetManualStep(bool i_Manual) { m_ManualStep = i_Manual; }

    // Local-to-world of the particles' space (identity for world space).
    Matrix4 ParticleToWorld() const;

    // The live systems, for the renderer.
    static const std::vector<ParticleSystem*>& LiveSystems();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    template <class F>
    void ForSelfAndChildren(bool i_WithChildren, F&& i_Do);
    void Advance(float i_Seconds);
    void EmitOne();
    void Restart();

    ParticleSettings m_Settings;
    std::vector<Particle> m_Particles;
    int m_Count = 0;
    float m_Time = 0.0f;    // into the current cycle
    int m_RateEmitted = 0;  // particles the rate emitted in the current cycle
    int m_NextBurst = 0;
    bool m_Playing = false;
    bool m_Finished = false;  // a non-looping cycle ran out
    bool m_ManualStep = false;
    Random m_Random;
    int32_t m_RegistryIndex = -1;
    std::vector<ParticleSystem*> m_ChildScratch;
};
}  // namespace engine
