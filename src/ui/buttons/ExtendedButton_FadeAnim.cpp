/*
 * Hides and locks a button at set-up, then lets two tweens bring it back: a delayed call that
 * unlocks it and a fade that raises the canvas group's alpha. m_WaitingToShow ties the steps
 * together, since it masks unlock requests from Setup until the delayed call clears it. Both
 * tweens are found again by ids tied to the scene object, which is how a new fade or a reset
 * reaches them.
 */
#include "ui/buttons/ExtendedButton_FadeAnim.h"

#include <string>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim
{
// Built on first use and then kept; both accessors go through here, so their callers do not get an
// unset id.
void ExtendedButton_FadeAnim::MakeIds()
{
    if (m_FadeDelayID.IsNone())
    {
        const std::string id = std::to_string(Object().InstanceId());
        m_FadeDelayID = engine::TweenId(id);
        m_FadeAnimID = engine::TweenId(id + id);
    }
}

const engine::TweenId& ExtendedButton_FadeAnim::FadeDelayID()
{
    MakeIds();
    return m_FadeDelayID;
}

const engine::TweenId& ExtendedButton_FadeAnim::FadeAnimID()
{
    MakeIds();
    return m_FadeAnimID;
}

void ExtendedButton_FadeAnim::Setup(const TweenData& i_TweenData, ClickCallback i_OnClick,
                                    PointerCallback i_OnDownEvent, PointerCallback i_OnUpEvent,
                                    PointerCallback i_OnBeginDragEvent, PointerCallback i_OnDragEvent,
                                    PointerCallback i_OnEndDragEvent)
{
    if (m_IsSetup)
    {
        return;
    }
    m_IsSetup = true;
    SetEvents(std::move(i_OnClick), std::move(i_OnDownEvent), std::move(i_OnUpEvent),
              std::move(i_OnBeginDragEvent), std::move(i_OnDragEvent), std::move(i_OnEndDragEvent));
    // Hidden and locked without the disabled tint: it is about to appear.
    engine::Button::SetInteractable(false);
    SetGraphicsVisibility(false);
    m_WaitingToShow = true;
    // The ids stay the same from one set-up to the next, so a delayed call left over from before
    // could otherwise unlock the button too early.
    engine::Tweens::Kill(FadeDelayID(), false);
    engine::Tweens::Kill(FadeAnimID(), false);
    const engine::Ref<ExtendedButton_FadeAnim> self(this);
    engine::Tweens::DelayedCall(
        i_TweenData.Delay,
        [self]
        {
            if (ExtendedButton_FadeAnim* button = self.Get())
            {
                button->OnFadeAnimDelayCallback();
            }
        },
        true)
        .SetId(FadeDelayID());
    FadeButton(true, i_TweenData);
}

void ExtendedButton_FadeAnim::FadeButton(bool i_Enable, const TweenData& i_TweenData,
                                         engine::TweenCallback i_OnComplete)
{
    engine::Tweens::Kill(FadeAnimID(), false);
    engine::CanvasGroup* group = m_CanvasGroup.Get();
    if (group == nullptr)
    {
        // Nothing to fade: the button is shown or hidden as it is.
        if (i_OnComplete)
        {
            // Without a group the callback runs inside this call, with neither delay nor duration.
            i_OnComplete();
        }
        return;
    }
    engine::Tween fade = engine::UiTweens::Fade(*group, i_Enable ? 1.0f : 0.0f, i_TweenData.Duration);
    fade.SetEase(i_TweenData.Ease).SetDelay(i_TweenData.Delay).SetId(FadeAnimID());
    if (i_OnComplete)
    {
        fade.OnComplete(std::move(i_OnComplete));
    }
}

void ExtendedButton_FadeAnim::OnFadeAnimDelayCallback()
{
    // The flag has to fall first, because SetInteractable turns true into false while it is set.
    m_WaitingToShow = false;
    SetInteractable(true);
}

void ExtendedButton_FadeAnim::SetInteractable(bool i_Value)
{
    // A true that comes during the wait is dropped, not remembered; false always passes.
    ExtendedButton::SetInteractable(i_Value && !m_WaitingToShow);
}

void ExtendedButton_FadeAnim::ResetState()
{
    // Completing comes before the kill, as a fade that was only killed would stay at the alpha it
    // had reached.
    engine::Tweens::Complete(FadeDelayID());
    engine::Tweens::Complete(FadeAnimID());
    // Completed tweens are removed after the pass; a later kill makes sure none advances again.
    engine::Tweens::Kill(FadeDelayID(), false);
    engine::Tweens::Kill(FadeAnimID(), false);
    m_WaitingToShow = false;
    ExtendedButton::ResetState();
}
}  // namespace TorvinSDKSlim
