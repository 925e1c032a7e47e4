/*
 * Lets the player continue a failed level through a rewarded video while a circle drains, and
 * otherwise ends the level. The video's success, the decline button and the end of the countdown
 * compete for one outcome: the first to arrive sets m_Decided, and the others then do nothing
 * until the next enable. The countdown pauses for the video and resumes if the video fails.
 */
#include "framework/GameManager.h"
#include "framework/Utils.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "ui/LevelScreens.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void Screen_LevelFailedwithRevive::SetRefs()
{
    MenuScreenBase::SetRefs();
    const engine::Transform& root = GetTransform();
    m_RVCircle = ExtensionMethods::FindDeepChild<engine::Image>(root, ScreenChildren::RVCircle);
    m_ReviveButton = ExtensionMethods::FindDeepChild<ExtendedButton_RV>(root, ScreenChildren::ReviveButton);
    m_NoThanks = ExtensionMethods::FindDeepChild<ExtendedButton_FadeAnim>(root, ScreenChildren::NoThanks);
}

void Screen_LevelFailedwithRevive::OnEnable()
{
    MenuScreenBase::OnEnable();
    m_Decided = false;
    const engine::Ref<Screen_LevelFailedwithRevive> self(this);
    if (ExtendedButton_RV* revive = m_ReviveButton.Get())
    {
        revive->Setup(
            [self](eRewardVideoCallResult i_Result)
            {
                if (Screen_LevelFailedwithRevive* screen = self.Get())
                {
                    screen->RewardVideoButtonCallback(i_Result);
                }
            },
            [self]
            {
                if (Screen_LevelFailedwithRevive* screen = self.Get())
                {
                    screen->ReviveSuccess();
                }
            },
            [self]
            {
                if (Screen_LevelFailedwithRevive* screen = self.Get())
                {
                    screen->ReviveFailed();
                }
            },
            RewardVideoPlacementIDs::LevelFailedRevive_ReviveRV);
    }
    if (ExtendedButton_FadeAnim* noThanks = m_NoThanks.Get())
    {
        noThanks->Setup(NoThanksTween(),
                        [self]
                        {
                            if (Screen_LevelFailedwithRevive* screen = self.Get())
                            {
                                screen->OnNoThanksButtonClick();
                            }
                        });
    }
    if (engine::Image* circle = m_RVCircle.Get())
    {
        // Refilled each time, since the last opening may have left the circle partly drained. With
        // linear easing the fill equals the share of time left: halfway through TimeToAllowRevive
        // it stands at 0.5.
        circle->SetFillAmount(1.0f);
        m_CircleTween = engine::UiTweens::FillAmount(*circle, 0.0f, m_MenuVars().TimeToAllowRevive)
                            .SetEase(engine::eEase::Linear)
                            .OnComplete(
                                [self]
                                {
                                    if (Screen_LevelFailedwithRevive* screen = self.Get())
                                    {
                                        screen->GameOver();
                                    }
                                });
    }
}

void Screen_LevelFailedwithRevive::OnDisable()
{
    MenuScreenBase::OnDisable();
    // A countdown must never outlive its screen and fail a level later.
    m_CircleTween.Kill(false);
}

void Screen_LevelFailedwithRevive::RewardVideoButtonCallback(eRewardVideoCallResult i_Result)
{
    if (i_Result == eRewardVideoCallResult::Success)
    {
        SetButtonsInteractivity(false);
        // Without the pause the countdown could run out during the video; GameOver would then set
        // m_Decided, and the ReviveSuccess that follows would be ignored.
        m_CircleTween.Pause();
    }
}

void Screen_LevelFailedwithRevive::ReviveSuccess()
{
    if (!IsShown() || m_Decided)
    {
        return;
    }
    // Set before the game manager is called, so that anything reaching GameOver or ReviveFailed
    // from there finds the decision already made.
    m_Decided = true;
    m_CircleTween.Kill(false);
    GameManager::Instance().LevelContinue();
    Close();
}

void Screen_LevelFailedwithRevive::ReviveFailed()
{
    if (!IsShown() || m_Decided)
    {
        return;
    }
    // The countdown goes on from where it was paused, so a failed video neither uses up time nor
    // gives any back.
    m_CircleTween.Play();
    SetButtonsInteractivity(true);
}

void Screen_LevelFailedwithRevive::OnNoThanksButtonClick()
{
    GameOver();
}

void Screen_LevelFailedwithRevive::GameOver()
{
    // The decline tap and the end of the countdown both arrive here; when they fall close
    // together, the second returns without failing the level again.
    if (m_Decided)
    {
        return;
    }
    m_Decided = true;
    ResetButtonsState();
    GameManager::Instance().GameOver(true);
    m_CircleTween.Kill(false);
    Close();
}
}  // namespace TorvinSDKSlim::MenuManagerV1
