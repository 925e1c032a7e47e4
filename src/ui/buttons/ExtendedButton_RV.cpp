/*
 * Turns a click into a request for a rewarded video and steers the button by the video's close and
 * by availability reports. Both Setup forms end in CommonSetup, which stores the screen's
 * callbacks and adds the click listener; OnClick then hands copies of the close callbacks to the
 * ads manager. m_SetupGeneration tells a late close step whether the button still belongs to its
 * request, and m_ShowingVideo mutes availability reports while a video is up.
 */
#include "ui/buttons/ExtendedButton_RV.h"

#include <utility>

#include "framework/Managers.h"
#include "framework/Utils.h"

namespace TorvinSDKSlim
{
void ExtendedButton_RV::Setup(ResultCallback i_RewardVideoCallResult,
                              ClickCallback i_CloseWithSuccessCallback, ClickCallback i_CloseWithFailCallback,
                              std::string_view i_PlacementID)
{
    if (m_IsSetup)
    {
        return;
    }
    CommonSetup(true, std::move(i_RewardVideoCallResult), std::move(i_CloseWithSuccessCallback),
                std::move(i_CloseWithFailCallback), i_PlacementID);
}

void ExtendedButton_RV::Setup(const TweenData& i_TweenData, ResultCallback i_RewardVideoCallResult,
                              ClickCallback i_CloseWithSuccessCallback, ClickCallback i_CloseWithFailCallback,
                              std::string_view i_PlacementID)
{
    // The base Setup has the same guard but returns silently, so without this check CommonSetup
    // would still run and add a second click listener.
    if (m_IsSetup)
    {
        return;
    }
    // No click callback is passed on, because CommonSetup adds the listener; tracking waits for
    // OnFadeAnimDelayCallback.
    ExtendedButton_FadeAnim::Setup(i_TweenData);
    CommonSetup(false, std::move(i_RewardVideoCallResult), std::move(i_CloseWithSuccessCallback),
                std::move(i_CloseWithFailCallback), i_PlacementID);
}

void ExtendedButton_RV::CommonSetup(bool i_TrackAvailability, ResultCallback&& i_RewardVideoCallResult,
                                    ClickCallback&& i_CloseWithSuccessCallback,
                                    ClickCallback&& i_CloseWithFailCallback, std::string_view i_PlacementID)
{
    m_IsSetup = true;
    // A video requested under set-up 1 that closes after set-up 2 compares 1 with 2 and leaves the
    // button's state alone.
    ++m_SetupGeneration;
    m_ShowingVideo = false;
    m_ResultCallback = std::move(i_RewardVideoCallResult);
    m_SuccessCallback = std::move(i_CloseWithSuccessCallback);
    m_FailCallback = std::move(i_CloseWithFailCallback);
    m_PlacementID.assign(i_PlacementID);
    if (i_TrackAvailability)
    {
        StartTracking();
    }
    const engine::Ref<ExtendedButton_RV> self(this);
    AddClickListener(
        [self]
        {
            if (ExtendedButton_RV* button = self.Get())
            {
                button->OnClick();
            }
        });
}

void ExtendedButton_RV::OnClick()
{
    const engine::Ref<ExtendedButton_RV> self(this);
    const unsigned generation = m_SetupGeneration;
    // The screen's callbacks travel with the request: they are the answer to this click even if
    // the button is set up anew before the video closes.
    ClickCallback success = m_SuccessCallback;
    ClickCallback fail = m_FailCallback;
    // Raised before the request, so that an availability report arriving during the call is
    // already ignored.
    m_ShowingVideo = true;
    const eRewardVideoCallResult result = AdsManagerBase::Instance().ShowRewardVideo(
        [self, generation, success]
        {
            ExtendedButton_RV* button = self.Get();
            // ResetState does not change the generation, so a button that was only reset still
            // counts as current; the m_IsSetup test below keeps it from being reset again.
            const bool current = button != nullptr && button->m_SetupGeneration == generation;
            if (current)
            {
                button->m_ShowingVideo = false;
            }
            ExtensionMethods::InvokeSafe(success);
            if (current && button->m_IsSetup)
            {
                button->ResetState();
            }
        },
        [self, generation, fail]
        {
            ExtendedButton_RV* button = self.Get();
            const bool current = button != nullptr && button->m_SetupGeneration == generation;
            if (current)
            {
                button->m_ShowingVideo = false;
            }
            ExtensionMethods::InvokeSafe(fail);
            if (current && button->m_IsSetup)
            {
                // Availability reports were dropped while the video was up, so the present state
                // is read afresh.
                button->SetInteractable(AdsManagerBase::Instance().IsRewardVideoLoaded());
            }
        },
        m_PlacementID);
    if (result != eRewardVideoCallResult::Success)
    {
        m_ShowingVideo = false;
    }
    ExtensionMethods::InvokeSafe(m_ResultCallback, result);
    // Locks the button whatever the answer was; after a refused request the flag is already down,
    // so the next availability report can unlock it.
    SetInteractable(false);
}

void ExtendedButton_RV::StartTracking()
{
    if (!m_Tracking)
    {
        m_Tracking = true;
        AdsManagerBase::OnRewardVideoAvailabilityChange
            .Subscribe<&ExtendedButton_RV::onRewardVideoAvailabilityChange>(this);
    }
    // Reports are heard only from the subscription on, so the state at this moment is read once
    // here, even if tracking was already running.
    SetInteractable(AdsManagerBase::Instance().IsRewardVideoLoaded());
}

void ExtendedButton_RV::StopTracking()
{
    if (m_Tracking)
    {
        m_Tracking = false;
        AdsManagerBase::OnRewardVideoAvailabilityChange
            .Unsubscribe<&ExtendedButton_RV::onRewardVideoAvailabilityChange>(this);
    }
}

// Replaces the unconditional unlock of the base: here the end of the delay unlocks the button only
// if a video is loaded.
void ExtendedButton_RV::OnFadeAnimDelayCallback()
{
    m_WaitingToShow = false;
    StartTracking();
}

void ExtendedButton_RV::onRewardVideoAvailabilityChange(bool i_Value)
{
    if (!m_ShowingVideo)
    {
        SetInteractable(i_Value);
    }
}

// The event is a static that was given this object's pointer, so the subscription must not outlive
// the button.
void ExtendedButton_RV::OnDestroy()
{
    StopTracking();
}

void ExtendedButton_RV::ResetState()
{
    // The base goes first: completing the pending delay may run OnFadeAnimDelayCallback, which
    // subscribes, and StopTracking then undoes that.
    ExtendedButton_FadeAnim::ResetState();
    StopTracking();
}
}  // namespace TorvinSDKSlim
