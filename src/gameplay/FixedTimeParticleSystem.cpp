/*
 * Advances a particle system by hand, one fixed step at a time, for as long as playing is set.
 */
#include "gameplay/FixedTimeParticleSystem.h"

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace TorvinSDKSlim
{
void FixedTimeParticleSystem::Awake()
{
    if (!ps)
    {
        ps = GetComponent<engine::ParticleSystem>();
    }
}

void FixedTimeParticleSystem::Play()
{
    if (engine::ParticleSystem* system = ps.Get())
    {
        system->Simulate(0.0f, true, true);
        playing = true;
    }
}

void FixedTimeParticleSystem::Stop()
{
    playing = false;
}

void FixedTimeParticleSystem::FixedUpdate()
{
    if (!playing)
    {
        return;
    }
    if (engine::ParticleSystem* system = ps.Get())
    {
        // The restart argument is false here, unlike in Play; otherwise each step would begin the
        // effect again.
        system->Simulate(engine::Time::FixedDeltaTime(), true, false);
    }
}
}  // namespace TorvinSDKSlim
