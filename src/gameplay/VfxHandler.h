#pragma once
// A pooled effect that returns itself to its pool Duration seconds (scaled time) after each
// activation.
#include "gameplay/ePoolType.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace TorvinSDKSlim
{
class VfxHandler : public engine::Component
{
  public:
    float Duration = 1.0f;
    ePoolType PoolType = ePoolType::ExplosionVfx;

    void OnEnable() override;

  private:
    engine::Routine ReturnAfterDuration();
};
}  // namespace TorvinSDKSlim
