#pragma once
// The contract between the ads manager and a mediation adapter: the adapter, split into a banner
// part, an interstitial part and a rewarded-video part. Results come back through the event
// holder given with each request (framework/AdEvents.h). Everything here runs on the main
// thread; an adapter hands its SDK's callbacks to the main thread itself.
#include <functional>

#include "framework/AdEvents.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
class IBanner
{
  public:
    virtual ~IBanner() = default;
    virtual void Initialize() = 0;
    virtual void ShowBanner(const BannerEvents& i_BannerEvents) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void SimulateFailedBannerLoad() = 0;
    virtual void OnAppPause(bool i_Pause) = 0;
};

class IInterstitial
{
  public:
    virtual ~IInterstitial() = default;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual void ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd) = 0;
    virtual void LoadInterstitial() = 0;
    virtual void SimulateShownSuccessAndClose() = 0;
    virtual void SimulateFailedInterstitialLoad() = 0;
};

class IRewardVideo
{
  public:
    virtual ~IRewardVideo() = default;
    virtual void Initialize() = 0;
    virtual bool IsRewardVideoAvailable() const = 0;
    virtual void ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd) = 0;
    virtual void SimulateShownSuccessAndClose() = 0;
    virtual void SimulateFailedRewardVideoLoad() = 0;
};

class IMediationNetwork
{
  public:
    using Callback = std::function<void()>;

    virtual ~IMediationNetwork() = default;

    virtual bool IsInit() const = 0;
    virtual void SetIsInit(bool i_IsInit) = 0;
    virtual void Init(Callback i_InitializedCallback) = 0;
    // Authoring-time validation: finds the parts.
    virtual void OnValidate() { SetRefs(); }
    virtual void SetRefs() = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsRewardVideoAvailable() const = 0;
    virtual void ShowBanner(const BannerEvents& i_BannerEvents) = 0;
    virtual void ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd) = 0;
    virtual void ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd) = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowMediationDebugger() = 0;
    virtual void OnAppPause(bool i_Pause) = 0;
    virtual AdCallbackId AddInterstitialAdReadyListener(Callback i_Callback) = 0;
    virtual void RemoveInterstitialAdReadyListener(AdCallbackId i_Id) = 0;
    virtual AdCallbackId AddInitializedListener(Callback i_Callback) = 0;
    virtual void RemoveInitializedListener(AdCallbackId i_Id) = 0;
    virtual IBanner* Banner() = 0;
    virtual IInterstitial* Interstitial() = 0;
    virtual IRewardVideo* RewardVideo() = 0;
};
}  // namespace TorvinSDKSlim
