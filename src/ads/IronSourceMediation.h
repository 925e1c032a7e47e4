/*
 * Satisfies the mediation interface without showing an ad. IronSourceMediation holds references to
 * three part components, one each for banner, interstitial and rewarded video, and hands them out
 * through the interface's accessors. The parts' show methods have empty bodies and drop the events
 * passed to them, so a caller must not wait for a shown or closed callback after a request.
 * Listener registration does work: callbacks are stored in two lists that the adapter owns.
 */
#pragma once
// The alternative mediation adapter, an inert shell: no SDK is behind it, so initialisation never
// completes and nothing is ever available outside the editor. What it keeps is the translation
// of its network's events into the event holders, reached through the simulate operations (the
// reported errors carry the network's fixed texts). The ads manager never selects it.
#include <optional>
#include <string>

#include "ads/IMediationNetwork.h"
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
// The network's error record: whatever it is built from, it reads "100" / "Dummy Description".
class IronSourceError
{
  public:
    IronSourceError(int, std::string) {}
    std::string getErrorCode() const { return "100"; }
    std::string getCode() const { return "100"; }
    std::string getDescription() const { return "Dummy Description"; }
};

// Like the error record, this ignores its constructor arguments: a placement built with any names
// and amount still reads "Dummy Placement" and "Dummy Reward Name".
class IronSourcePlacement
{
  public:
    IronSourcePlacement(std::string, std::string, int) {}
    std::string getPlacementName() const { return "Dummy Placement"; }
    std::string getRewardName() const { return "Dummy Reward Name"; }
};

class IronSourceBanner : public engine::Component, public IBanner
{
  public:
    std::string AndroidPlacementId = "banner_android";
    std::string IOSPlacementId = "banner_ios";

    void Initialize() override {}
    // The events are neither stored nor raised here, whereas MAXBanner reports shown on every
    // request, even with no SDK installed.
    void ShowBanner(const BannerEvents&) override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
    void SimulateFailedBannerLoad() override;
    void OnAppPause(bool) override {}

    void BannerAdLoadFailedEvent(const IronSourceError& i_Error);
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdDestroyedEvent();

  private:
    void PrepareHolder();
    // Empty until a holder is put in, so it has to be tested before it is dereferenced.
    std::optional<BannerEvents> m_BannerEventsDummy;
    bool m_IsBannerRequested = false;
};

class IronSourceInterstitial : public engine::Component, public IInterstitial
{
  public:
    std::string AndroidPlacementId = "interstitial_android";
    std::string IOSPlacementId = "interstitial_ios";

    void Initialize() override {}
    // A constant answer: neither LoadInterstitial, which is empty, nor any earlier request can
    // turn it to true.
    bool IsInterstitialAvailable() const override { return false; }
    void ShowInterstitial(const InterstitialEvents&, bool) override {}
    void LoadInterstitial() override {}
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedInterstitialLoad() override;

    void InterstitialAdShowFailedEvent(const IronSourceError& i_Error);
    void InterstitialAdOpenedEvent();
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdClosedEvent();
    // A failed load is swallowed here and starts no retry, unlike in MAXInterstitial, which passes
    // it to LoadRetry.
    void InterstitialAdLoadFailedEvent(const IronSourceError&) {}

  private:
    void PrepareHolder();
    std::optional<InterstitialEvents> m_InterstitialEventsDummy;
};

class IronSourceRewardVideo : public engine::Component, public IRewardVideo
{
  public:
    void Initialize() override {}
    bool IsRewardVideoAvailable() const override { return false; }
    // No reward can follow from this call, because the request ends here and its events are
    // discarded.
    void ShowRewardVideo(const RewardVideoEvents&, bool) override {}
    void SimulateShownSuccessAndClose() override;
    void SimulateFailedRewardVideoLoad() override;

    void RewardedVideoAdShowFailedEvent(const IronSourceError& i_Error);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdRewardedEvent(const IronSourcePlacement& i_Placement);
    void RewardedVideoAdClosedEvent();
    bool IsRVSuccess() const { return m_IsRVSuccess; }

  private:
    void PrepareHolder();
    std::optional<RewardVideoEvents> m_RewardVideoEventsDummy;
    // Starts false, so IsRVSuccess reports no success for a component on which nothing has
    // happened yet.
    bool m_IsRVSuccess = false;
};

class IronSourceMediation : public engine::Component, public IMediationNetwork
{
  public:
    // Each of these three members has the same name as its type and hides it inside the class, so
    // the type must be written with its namespace.
    engine::Ref<TorvinSDKSlim::IronSourceBanner> IronSourceBanner;
    engine::Ref<TorvinSDKSlim::IronSourceInterstitial> IronSourceInterstitial;
    engine::Ref<TorvinSDKSlim::IronSourceRewardVideo> IronSourceRewardVideo;

    bool IsInit() const override { return m_IsInit; }
    // Changes the flag only. The stored initialised callbacks are not invoked, so a listener does
    // not learn of the change from this call.
    void SetIsInit(bool i_IsInit) override { m_IsInit = i_IsInit; }
    void Init(Callback i_InitializedCallback) override
    {
        // The callback joins the same list that AddInitializedListener fills. Its id is discarded,
        // so the caller of Init has no way to remove it later, and nothing is invoked here.
        OnInitializedCallback.Add(std::move(i_InitializedCallback));
    }
    void SetRefs() override;
    bool IsInterstitialAvailable() const override;
    bool IsRewardVideoAvailable() const override;
    void ShowBanner(const BannerEvents& i_Events) override;
    void ShowInterstitial(const InterstitialEvents& i_Events, bool i_IsDummyAd) override;
    void ShowRewardVideo(const RewardVideoEvents& i_Events, bool i_IsDummyAd) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowMediationDebugger() override {}
    void OnAppPause(bool) override {}
    AdCallbackId AddInterstitialAdReadyListener(Callback i_Callback) override
    {
        // The returned id is the only handle for removing this listener, so the caller has to keep
        // it.
        return OnInterstitialAdReadyEvent.Add(std::move(i_Callback));
    }
    void RemoveInterstitialAdReadyListener(AdCallbackId i_Id) override
    {
        OnInterstitialAdReadyEvent.Remove(i_Id);
    }
    AdCallbackId AddInitializedListener(Callback i_Callback) override
    {
        return OnInitializedCallback.Add(std::move(i_Callback));
    }
    void RemoveInitializedListener(AdCallbackId i_Id) override { OnInitializedCallback.Remove(i_Id); }
    // The three accessors lend a plain pointer and pass on no ownership. It is null while the
    // matching reference is unset, so callers must test it.
    IBanner* Banner() override { return IronSourceBanner.Get(); }
    IInterstitial* Interstitial() override { return IronSourceInterstitial.Get(); }
    IRewardVideo* RewardVideo() override { return IronSourceRewardVideo.Get(); }

    // Looks the parts up as soon as the component wakes, ahead of any use through the interface.
    void Awake() override { SetRefs(); }

  private:
    bool m_IsInit = false;
    AdCallback<> OnInterstitialAdReadyEvent;
    AdCallback<> OnInitializedCallback;
};
}  // namespace TorvinSDKSlim
