#pragma once
// The rewarded-video button. A click asks the ads manager for a rewarded video under a placement,
// reports the answer to the screen and locks the button; the video's close comes back through one
// of two steps: success (the screen's success callback, then the button resets) or fail (the
// screen's fail callback, then the button follows availability again). While it tracks
// availability it is interactable exactly when a rewarded video is loaded.
//
// The plain Setup tracks availability at once; the Setup with a TweenData fades in first and
// starts tracking when it becomes clickable. A close step that arrives after the button was reset
// (the screen went away while the video played) still reaches the screen's callback but leaves the
// button alone, so a later set-up is not disturbed. While a video plays, availability reports do
// not unlock the button: a second tap cannot ask for a second reward.
#include <functional>
#include <string>
#include <string_view>

#include "framework/AdsManager.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"

namespace TorvinSDKSlim
{
class ExtendedButton_RV : public ExtendedButton_FadeAnim
{
  public:
    using ResultCallback = std::function<void(eRewardVideoCallResult)>;

    void Setup(ResultCallback i_RewardVideoCallResult, ClickCallback i_CloseWithSuccessCallback,
               ClickCallback i_CloseWithFailCallback, std::string_view i_PlacementID);
    void Setup(const TweenData& i_TweenData, ResultCallback i_RewardVideoCallResult,
               ClickCallback i_CloseWithSuccessCallback, ClickCallback i_CloseWithFailCallback,
               std::string_view i_PlacementID);

    void ResetState() override;
    virtual void onRewardVideoAvailabilityChange(bool i_Value);

    bool IsTrackingAvailability() const { return m_Tracking; }
    // Between a click that started a video and the video's close.
    bool IsShowingVideo() const { return m_ShowingVideo; }

    void OnDestroy() override;

  protected:
    void OnFadeAnimDelayCallback() override;

  private:
    void CommonSetup(bool i_TrackAvailability, ResultCallback&& i_RewardVideoCallResult,
                     ClickCallback&& i_CloseWithSuccessCallback, ClickCallback&& i_CloseWithFailCallback,
                     std::string_view i_PlacementID);
    void StartTracking();
    void StopTracking();
    void OnClick();

    ResultCallback m_ResultCallback;
    ClickCallback m_SuccessCallback;
    ClickCallback m_FailCallback;
    std::string m_PlacementID;
    // Counts set-ups, so that the close steps of a video requested under an earlier set-up know
    // the button has moved on.
    unsigned m_SetupGeneration = 0;
    bool m_Tracking = false;
    bool m_ShowingVideo = false;
};
}  // namespace TorvinSDKSlim
