#pragma once
// Base of the small animators that drive one property of their object with one tween. Enabling
// returns the animator to its recorded values and, with PlayWhenEnabled, starts it; disabling
// stops it, completing its tween. A game reset returns it to its recorded values unless its tween
// id is one of the two protected ids (RateUsRays, NoKillOnReset).
//
// Starting always completes the tween still running first, so a restarted pop jumps to its end
// before it begins again. A start time strictly between 0 and 1 starts the tween that fraction of
// Duration in.
#include "framework/ExecutionOrder.h"
#include "framework/GameManager.h"
#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace TorvinSDKSlim
{
class AnimatorBase : public engine::Component
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::Animator;
    static constexpr int k_NoId = -9999;

    bool m_IsPlaying = false;
    engine::Tween Tween;
    bool PlayWhenEnabled = false;
    bool RandomStartTime = false;
    float StartTime = 0.0f;
    bool UseDotweenID = false;
    int Id = k_NoId;
    int DoTweenID = DOTWeenIDsBase::Default;
    float Duration = 1.0f;
    engine::eEase Ease = engine::eEase::Linear;
    bool IsRelative = false;
    engine::eUpdateType UpdateType = engine::eUpdateType::Normal;
    bool UpdateFrameIndependant = false;
    int LoopCount = 0;
    engine::eLoopType LoopType = engine::eLoopType::Restart;

    int FinalID() const { return UseDotweenID ? DoTweenID : Id; }
    bool m_UsingLoops() const { return LoopCount > 0 || LoopCount == -1; }

    void Awake() override;
    void Start() override {}
    virtual void SetRestartAction() {}
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnGameReset();
    virtual void ResetValues();
    virtual void StartAnimation();
    virtual void StopAnimation();
    virtual void SetId(engine::Tween i_Tween);

  protected:
    // The common end of every StartAnimation: ease, relative, loops, id, start time.
    void Play(engine::Tween i_Tween, bool i_Relative);
};
}  // namespace TorvinSDKSlim
