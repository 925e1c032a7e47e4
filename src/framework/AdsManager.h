#pragma once
// The ads manager as the rest of the game sees it: the single instance, the three global ad event
// holders every listener joins, the class-wide notifications, the result codes and placements of
// rewarded videos, and the commands (banner, interstitial, rewarded video, level hooks).
//
// This base serves no ads: every show is dropped and a rewarded-video request answers
// AdsMediationNotInitialized, as a game without a mediation network would. The ads layer's
// AdsManager (src/ads/AdsManager.h) overrides every command with the real manager; the game
// scene places that one, and the framework reaches it through this interface only.
#include <functional>
#include <string>
#include <string_view>

#include "framework/AdEvents.h"
#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
enum class eRewardVideoCallResult : int
{
    Success = 0,
    AdsMediationNotInitialized = 1,
    AdsMediationIsDisabledByRemoteSettings = 2,
    RewardVideoIsDisabledByRemoteSettings = 3,
    RewardVideoIsNotAvailable = 4,
};

struct RewardVideoPlacementIDs
{
    static constexpr const char* None = "None";
    static constexpr const char* LevelFailedRevive_ReviveRV = "LevelFailedRevive_ReviveRV";
    static constexpr const char* LevelCompleted_ClaimRV = "LevelCompleted_ClaimRV";
};

class AdsManagerBase : public Singleton<AdsManagerBase>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::AdsManager;
    static constexpr float k_RVAvailbilityCounterCheckerTimer = 2.0f;

    // Created before first use, never replaced; listeners add and remove themselves.
    static inline BannerEvents BannerEventsGlobal;
    static inline InterstitialEvents InterstitialEventsGlobal;
    static inline RewardVideoEvents RewardVideoEventsGlobal;

    static inline engine::Event<> OnAdsMediationInitialized;
    static inline engine::Event<> OnBannerShown;
    static inline engine::Event<> OnBannerHidden;
    static inline engine::Event<bool> OnRewardVideoAvailabilityChange;

    virtual bool IsInit() const { return false; }
    virtual bool IsInterstitialLoaded() const { return false; }
    virtual bool IsRewardVideoLoaded() const { return false; }

    virtual void ShowBanner(BannerShown /*i_ShownCallback*/, std::string_view /*i_PlacementId*/,
                            BannerHidden /*i_HiddenCallback*/, BannerFailed /*i_FailedCallback*/,
                            BannerDestroyed /*i_DestroyedCallback*/)
    {
    }
    void ShowBanner(std::string_view i_PlacementId) { ShowBanner({}, i_PlacementId, {}, {}, {}); }
    virtual void HideBanner() {}
    virtual void DestroyBanner() {}
    virtual void LoadInterstitial() {}
    virtual void ShowInterstitial(InterstitialShown /*i_InterstitialShown*/,
                                  std::string_view /*i_PlacementId*/, InterstitialOpen /*i_InterstitialOpen*/,
                                  InterstitialClose /*i_InterstitialClose*/,
                                  InterstitialShownFail /*i_InterstitialShownFail*/)
    {
    }
    virtual eRewardVideoCallResult ShowRewardVideo(RewardVideoSuccess /*i_SuccessCallback*/,
                                                   std::string_view /*i_PlacementName*/,
                                                   RewardVideoOpen /*i_OpenCallback*/,
                                                   RewardVideoClose /*i_CloseCallback*/,
                                                   RewardVideoFail /*i_FailCallback*/)
    {
        return eRewardVideoCallResult::AdsMediationNotInitialized;
    }
    // The rewarded-video button's form: the outcome arrives only through the close, as success
    // when the reward was granted and as fail otherwise.
    eRewardVideoCallResult ShowRewardVideo(std::function<void()> i_CloseWithSuccessCallback,
                                           std::function<void()> i_CloseWithFailCallback,
                                           std::string_view i_PlacementName);

    // Level hooks, called by the game manager.
    virtual void LevelLoaded() {}
    virtual void LevelCompleted() {}
    virtual void LevelFailed() {}
    virtual void TryShowInterstitial(bool /*i_IsLevelCompleted*/) {}
    virtual void ShowInterstitialOnLaunch() {}

    virtual void ShowMediationDebugPanel() {}
    // A debug key drove the game flow; nothing reads it.
    virtual void SetShortcutKeyPress() { m_WasDebugKeyPressed = true; }
    bool IsShortcutKeyPressed() const { return m_WasDebugKeyPressed; }

    // Debug and binding entry points.
    void InvokeInterstitialShown() { ShowInterstitial({}, "None", {}, {}, {}); }
    void InvokeBannerShown() { ShowBanner({}, "None", {}, {}, {}); }
    void InvokeBannerHidden() { HideBanner(); }
    void InvokeDestroyBanner() { DestroyBanner(); }
    void ShowRewardVideo_Debug()
    {
        ShowRewardVideo(std::function<void()>{}, std::function<void()>{}, "Debug");
    }

  protected:
    bool m_WasDebugKeyPressed = false;
};

inline eRewardVideoCallResult AdsManagerBase::ShowRewardVideo(
    std::function<void()> i_CloseWithSuccessCallback, std::function<void()> i_CloseWithFailCallback,
    std::string_view i_PlacementName)
{
    RewardVideoClose onClose =
        [success = std::move(i_CloseWithSuccessCallback), fail = std::move(i_CloseWithFailCallback)](
            const std::string&, bool i_IsRVSuccess)
    {
        const std::function<void()>& callback = i_IsRVSuccess ? success : fail;
        if (callback)
        {
            callback();
        }
    };
    return ShowRewardVideo(RewardVideoSuccess{}, i_PlacementName, RewardVideoOpen{}, std::move(onClose),
                           RewardVideoFail{});
}
}  // namespace TorvinSDKSlim
