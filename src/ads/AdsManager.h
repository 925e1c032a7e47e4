#pragma once
// The ads manager: waits for the remote configuration (or its own timeout), starts the mediation
// adapter, and then serves the banner, interstitials (between levels under the pacing rules, or
// once at session start) and rewarded videos behind the remote switches. It keeps the
// interstitial cool-down of the storage up to date after each ad and reports rewarded-video
// availability changes every 2 seconds of game time, and at once when a rewarded video closes.
//
// Order of a level load: skip the first load of a run and a load after a level in which a
// rewarded video was watched to the end; otherwise ask the pacing handler, with the storage's
// level lowered by one after a won level so pacing sees the level just won.
//
// An interstitial is never shown while a level is in play: a request that arrives then (debug
// panel, session-start ad loading late, a preview ending after the level started) is dropped.
#include <memory>
#include <string>

#include "ads/IMediationNetwork.h"
#include "ads/InterstitialHandler.h"
#include "framework/AdsManager.h"
#include "platform/core/Routine.h"

namespace TorvinSDKSlim
{
class AdsInterstitialPreview;

class AdsManager : public AdsManagerBase
{
  public:
    bool AdsAlwaysAvailableInEditor = false;
    bool AutoShowBanner = true;
    float BannerDelayStart = 1.0f;
    int RemoteConfigTimeoutSeconds = 0;
    bool ShowInterstitialPreview = true;
    engine::Ref<TorvinSDKSlim::AdsInterstitialPreview> AdsInterstitialPreview;
    // The adapter; when unset at creation, the first MAX adapter on or below this object.
    IMediationNetwork* MediationNetwork = nullptr;
    TorvinSDKSlim::InterstitialHandler InterstitialHandler;

    bool IsAdsMediationRemotelyEnabled() const;
    bool IsBannerRemotelyEnabled() const;
    bool IsInterstitialRemotelyEnabled() const;
    bool IsRewardVideoRemotelyEnabled() const;

    bool IsInit() const override { return m_IsInit; }
    bool IsInterstitialLoaded() const override;
    bool IsRewardVideoLoaded() const override;
    bool WasInitMediationCalled() const { return m_WasInitMediationCalled; }
    bool IsRewardVideoShownOnThisLevel() const { return m_IsRewardVideoShownOnThisLevel; }
    bool IsLevelCompletedFlag() const { return m_IsLevelCompleted; }
    bool RewardVideoAvailabilityState() const { return m_RVAvailabilityState; }

    using AdsManagerBase::ShowBanner;
    using AdsManagerBase::ShowRewardVideo;
    void ShowBanner(BannerShown i_ShownCallback, std::string_view i_PlacementId,
                    BannerHidden i_HiddenCallback, BannerFailed i_FailedCallback,
                    BannerDestroyed i_DestroyedCallback) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowInterstitial(InterstitialShown i_InterstitialShown, std::string_view i_PlacementId,
                          InterstitialOpen i_InterstitialOpen, InterstitialClose i_InterstitialClose,
                          InterstitialShownFail i_InterstitialShownFail) override;
    eRewardVideoCallResult ShowRewardVideo(RewardVideoSuccess i_SuccessCallback,
                                           std::string_view i_PlacementName, RewardVideoOpen i_OpenCallback,
                                           RewardVideoClose i_CloseCallback,
                                           RewardVideoFail i_FailCallback) override;

    void LevelLoaded() override;
    void LevelCompleted() override;
    void LevelFailed() override;
    void TryShowInterstitial(bool i_IsLevelCompleted) override;
    void ShowInterstitialOnLaunch() override;
    void ShowMediationDebugPanel() override;

    void ShowInterstitialNormal_Debug()
    {
        InterstitialHandler.TryShowInterstitial(InterstitialType::LevelCompleted);
    }
    void ShowInterstitialTimedBased_Debug()
    {
        InterstitialHandler.TryShowInterstitial(InterstitialType::TimeBased);
    }

    // The remote configuration reported (whatever the result).
    void OnFirebaseRemotConfigUpdated(bool i_IsUpdated);

    void Update() override;
    void OnApplicationPause(bool i_Paused) override;
    void OnDestroy() override;

    // The last error reported for each format ("" when none), for the debug panel.
    const std::string& LastBannerError() const { return m_LastBannerError; }
    const std::string& LastInterstitialError() const { return m_LastInterstitialError; }
    const std::string& LastRewardVideoError() const { return m_LastRewardVideoError; }

  protected:
    void OnCreateEvent() override;

  private:
    void InitMediation();
    void RemoteConfigTimeout();
    void onAdsMediationInitialized();
    void DelayedStart();
    engine::Routine RemoteConfigTimeoutRoutine();
    engine::Routine DelayedStartRoutine();
    void ShowInterstitialNow(bool i_IsDummyAd);
    static bool IsLevelInPlay();

    void onBannerShown(const std::string& i_Placement);
    void onBannerHidden(const std::string& i_Placement);
    void onInterstitialShown(const std::string& i_Placement);
    void onRewardVideoClosed(const std::string& i_PlacementName, bool i_IsRVSuccess);
    // Reports a change of rewarded-video availability since the last report.
    void CheckRewardVideoAvailability();

    bool m_IsInit = false;
    BannerEvents m_BannerEventsDummy;
    InterstitialEvents m_InterstitialEventsDummy;
    RewardVideoEvents m_RewardVideoCallbacksDummy;
    float m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
    bool m_RVAvailabilityState = false;
    bool m_WasInitMediationCalled = false;
    bool m_IsLevelCompleted = false;
    bool m_IsRewardVideoShownOnThisLevel = false;

    engine::RoutineHandle m_RemoteConfigTimeout;
    engine::EventToken m_RemoteConfigToken = engine::EventToken::Make();
    AdCallbackId m_LaunchListener = 0;
    bool m_LaunchListenerRegistered = false;
    AdCallbackId m_GlobalListeners[7] = {};
    std::string m_LastBannerError;
    std::string m_LastInterstitialError;
    std::string m_LastRewardVideoError;
};
}  // namespace TorvinSDKSlim
