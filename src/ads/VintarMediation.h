/*
 * Declares an adapter and the three parts it reaches through handles. Awake looks the parts up,
 * Init starts them and raises the initialised event, and banner show and hide are forwarded.
 * Interstitial and rewarded calls are answered by the adapter itself without asking its parts.
 */
#pragma once
// The publishing partner's placeholder adapter: it reports itself initialised at once, claims
// interstitials and rewarded videos are always available, and shows nothing: a rewarded video
// it accepts never opens, closes or fails. Its banner reports shown at once and, on hide,
// destroyed and hidden. The ads manager never selects it.
#include <optional>
#include <string>

#include "ads/IMediationNetwork.h"
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class VintarBanner : public engine::Component, public IBanner
{
  public:
    std::string AndroidPlacementId = "banner_android";
    std::string IOSPlacementId = "banner_ios";

    void Initialize() override {}
    void ShowBanner(const BannerEvents& i_BannerEvents) override;
    void HideBanner() override;
    void DestroyBanner() override {}
    void SimulateFailedBannerLoad() override {}
    void OnAppPause(bool) override {}
    bool IsBannerRequested() const { return m_IsBannerRequested; }

  private:
    // Empty until the first show. It is not cleared on hide, so another hide reports to the same
    // events again.
    std::optional<BannerEvents> m_BannerEventsDummy;
    bool m_IsBannerRequested = false;
};

// Accepts a show without keeping or calling its events, so a caller must not wait for a close from
// it.
class VintarInterstitial : public engine::Component, public IInterstitial
{
  public:
    void Initialize() override {}
    bool IsInterstitialAvailable() const override { return true; }
    void ShowInterstitial(const InterstitialEvents&, bool) override {}
    void LoadInterstitial() override {}
    void SimulateShownSuccessAndClose() override {}
    void SimulateFailedInterstitialLoad() override {}
};

// Availability says nothing about an outcome here: even the simulate methods raise no reward,
// close or failure.
class VintarRewardVideo : public engine::Component, public IRewardVideo
{
  public:
    void Initialize() override {}
    bool IsRewardVideoAvailable() const override { return true; }
    void ShowRewardVideo(const RewardVideoEvents&, bool) override {}
    void SimulateShownSuccessAndClose() override {}
    void SimulateFailedRewardVideoLoad() override {}
};

class VintarMediation : public engine::Component, public IMediationNetwork
{
  public:
    // Handles, looked up at each use, so a missing part makes a banner call do nothing and makes
    // the matching accessor return null.
    engine::Ref<VintarBanner> LumeriBanner;
    engine::Ref<VintarInterstitial> LumeriInterstitial;
    engine::Ref<VintarRewardVideo> LumeriRewardVideo;

    bool IsInit() const override { return m_IsInit; }
    // Sets the flag alone; the initialised listeners are called only by Init.
    void SetIsInit(bool i_IsInit) override { m_IsInit = i_IsInit; }
    void Init(Callback i_InitializedCallback) override;
    void SetRefs() override;
    // Answered without looking at the interstitial part, so it holds even when Interstitial()
    // returns null.
    bool IsInterstitialAvailable() const override { return true; }
    bool IsRewardVideoAvailable() const override { return true; }
    void ShowBanner(const BannerEvents& i_Events) override;
    void ShowInterstitial(const InterstitialEvents&, bool) override {}
    void ShowRewardVideo(const RewardVideoEvents&, bool) override {}
    void HideBanner() override;
    void DestroyBanner() override {}
    void LoadInterstitial() override {}
    void ShowMediationDebugger() override {}
    void OnAppPause(bool) override {}
    AdCallbackId AddInterstitialAdReadyListener(Callback i_Callback) override
    {
        // The returned id is what the matching remove method needs, so the caller has to keep it.
        return OnInterstitialAdReadyEvent.Add(std::move(i_Callback));
    }
    void RemoveInterstitialAdReadyListener(AdCallbackId i_Id) override
    {
        OnInterstitialAdReadyEvent.Remove(i_Id);
    }
    AdCallbackId AddInitializedListener(Callback i_Callback) override
    {
        // Init raises this event when it runs. Register before that, or ask IsInit first.
        return OnInitializedCallback.Add(std::move(i_Callback));
    }
    void RemoveInitializedListener(AdCallbackId i_Id) override { OnInitializedCallback.Remove(i_Id); }
    IBanner* Banner() override { return LumeriBanner.Get(); }
    IInterstitial* Interstitial() override { return LumeriInterstitial.Get(); }
    IRewardVideo* RewardVideo() override { return LumeriRewardVideo.Get(); }
    // A part set here before Awake stays, since SetRefs fills only empty handles.
    void SetBanner(VintarBanner* i_Banner) { LumeriBanner = i_Banner; }
    void SetInterstitial(VintarInterstitial* i_Interstitial) { LumeriInterstitial = i_Interstitial; }
    void SetRewardVideo(VintarRewardVideo* i_RewardVideo) { LumeriRewardVideo = i_RewardVideo; }

    void Awake() override { SetRefs(); }

  private:
    bool m_IsInit = false;
    AdCallback<> OnInterstitialAdReadyEvent;
    // Holds both the callbacks given to Init and those of AddInitializedListener, so running Init
    // again calls them all again.
    AdCallback<> OnInitializedCallback;
};
}  // namespace TorvinSDKSlim
