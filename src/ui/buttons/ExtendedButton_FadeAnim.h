#pragma once
// A button that fades in after a delay: Setup hides it (alpha 0, not interactable), makes it
// clickable after TweenData.Delay seconds of real time and fades its canvas group to 1 over
// TweenData.Duration after the same delay. It becomes clickable when the fade starts, not when it
// ends. ResetState completes the pending delay and fade at once, so nothing fires later.
//
// While hidden (from Setup until the delay has passed) the button stays locked: SetInteractable
// (true) from a screen that unlocks all its buttons does not let it be tapped early.
//
// The two tween ids derive from the scene object's id: FadeDelayID is its decimal text, FadeAnimID
// that text twice ("57" -> "5757").
#include "framework/TweenData.h"
#include "platform/tween/Tween.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim
{
class ExtendedButton_FadeAnim : public ExtendedButton
{
  public:
    using ExtendedButton::Setup;

    void Setup(const TweenData& i_TweenData, ClickCallback i_OnClick = {}, PointerCallback i_OnDownEvent = {},
               PointerCallback i_OnUpEvent = {}, PointerCallback i_OnBeginDragEvent = {},
               PointerCallback i_OnDragEvent = {}, PointerCallback i_OnEndDragEvent = {});

    // Fades the canvas group to 1 (i_Enable) or 0 over the record's duration, after its delay,
    // replacing a fade still running; i_OnComplete runs at its end.
    virtual void FadeButton(bool i_Enable, const TweenData& i_TweenData,
                            engine::TweenCallback i_OnComplete = {});

    void ResetState() override;
    void SetInteractable(bool i_Value) override;
    bool IsWaitingToShow() const { return m_WaitingToShow; }

    const engine::TweenId& FadeDelayID();
    const engine::TweenId& FadeAnimID();

  protected:
    virtual void OnFadeAnimDelayCallback();

    bool m_WaitingToShow = false;

  private:
    void MakeIds();

    engine::TweenId m_FadeDelayID;
    engine::TweenId m_FadeAnimID;
};
}  // namespace TorvinSDKSlim
