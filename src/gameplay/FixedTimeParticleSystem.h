#pragma once
// Steps a particle effect (children included) with the physics time step instead of the frame
// time, so it looks the same at any frame rate. Play restarts the simulation at time 0; Stop
// freezes the particles where they are.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine
{
class ParticleSystem;
}

namespace TorvinSDKSlim
{
class FixedTimeParticleSystem : public engine::Component
{
  public:
    engine::Ref<engine::ParticleSystem> ps;
    bool playing = false;

    void Play();
    void Stop();

    void Awake() override;
    void FixedUpdate() override;
};
}  // namespace TorvinSDKSlim
