/*
 * Runs the shared life of one tween. A derived StartAnimation first calls the base one, which
 * completes the running tween, then builds its own and hands it to Play, which configures and
 * stores it. ResetValues is virtual, so enabling and game resets reach the derived restore code.
 */
#include "hud/AnimatorBase.h"

#include "platform/core/Random.h"

namespace TorvinSDKSlim
{
void AnimatorBase::Awake()
{
    if (RandomStartTime)
    {
        StartTime = engine::Random::Range(0.0f, 1.0f);
    }
}

void AnimatorBase::OnEnable()
{
    GameManager::OnGameReset.Subscribe<&AnimatorBase::OnGameReset>(this);
    ResetValues();
    if (PlayWhenEnabled)
    {
        StartAnimation();
    }
}

void AnimatorBase::OnDisable()
{
    GameManager::OnGameReset.Unsubscribe<&AnimatorBase::OnGameReset>(this);
    StopAnimation();
}

void AnimatorBase::OnGameReset()
{
    const int id = FinalID();
    if (id != DOTWeenIDsBase::RateUsRays && id != DOTWeenIDsBase::NoKillOnReset)
    {
        ResetValues();
    }
}

void AnimatorBase::ResetValues()
{
    StopAnimation();
}

void AnimatorBase::StartAnimation()
{
    Tween.Kill(true);
    m_IsPlaying = true;
}

void AnimatorBase::StopAnimation()
{
    m_IsPlaying = false;
    Tween.Kill(true);
}

void AnimatorBase::SetId(engine::Tween i_Tween)
{
    if (i_Tween.IsActive() && FinalID() != k_NoId)
    {
        i_Tween.SetId(FinalID());
    }
}

void AnimatorBase::Play(engine::Tween i_Tween, bool i_Relative)
{
    i_Tween.SetEase(Ease).SetRelative(i_Relative);
    if (m_UsingLoops())
    {
        i_Tween.SetLoops(LoopCount, LoopType);
    }
    Tween = i_Tween;
    SetId(Tween);
    // Set again because a derived ResetValues, called between the base start and this point,
    // clears it through StopAnimation.
    m_IsPlaying = true;
    // A StartTime of 0.25 with Duration 2 jumps to 0.5; 0 and 1 themselves are ignored.
    if (StartTime > 0.0f && StartTime < 1.0f)
    {
        Tween.Goto(StartTime * Duration, true);
    }
}
}  // namespace TorvinSDKSlim
