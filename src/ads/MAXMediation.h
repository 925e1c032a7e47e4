#pragma once
// The mediation adapter used at run time: drives the installed mediation SDK
// (platform/sdk/MediationSdk.h) for banners, interstitials and rewarded videos, and translates
// its events into the event holders of each request. The SDK raises its events on its own
// thread; every handler only posts to the main-thread dispatcher, so all adapter state, the
// holders and the game are touched on the main thread alone.
//
// On initialisation it opens the consent screen when the game requires one that has not been
// given (and the SDK says the dialog applies), initialises its three parts (found on or below its
// object) and reports itself initialised; nothing waits for the player's answer. The SDK is told
// of consent as it stands: given, unless the screen is asking, and given once the player accepts.
#include <vector>

#include "ads/IMediationNetwork.h"
#include "platform/core/Component.h"

namespace engine::sdk
{
class IMediationSdk;
struct MediationSdkConfiguration;
}  // namespace engine::sdk

namespace TorvinSDKSlim
{
class MAXBanner;
class MAXInterstitial;
class MAXRewardVideo;

class MAXMediation : public engine::Component, public IMediationNetwork
{
  public:
    engine::Ref<TorvinSDKSlim::MAXBanner> MAXBanner;
    engine::Ref<TorvinSDKSlim::MAXInterstitial> MAXInterstitial;
    engine::Ref<TorvinSDKSlim::MAXRewardVideo> MAXRewardVideo;
    // The installed SDK (engine::sdk::MediationSdk()), or nullptr when none is.
    static engine::sdk::IMediationSdk* ActiveSdk();

    bool IsInit() const override { return m_IsInit; }
    void SetIsInit(bool i_IsInit) override { m_IsInit = i_IsInit; }
    void Init(Callback i_InitializedCallback) override;
    void SetRefs() override;
    bool IsInterstitialAvailable() const override;
    bool IsRewardVideoAvailable() const override;
    void ShowBanner(const BannerEvents& i_BannerEvents) override;
    void ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd) override;
    void ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowMediationDebugger() override;
    void OnAppPause(bool) override {}
    AdCallbackId AddInterstitialAdReadyListener(Callback i_Callback) override;
    void RemoveInterstitialAdReadyListener(AdCallbackId i_Id) override;
    AdCallbackId AddInitializedListener(Callback i_Callback) override;
    void RemoveInitializedListener(AdCallbackId i_Id) override;
    IBanner* Banner() override;
    IInterstitial* Interstitial() override;
    IRewardVideo* RewardVideo() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool IsConsentPending() const { return m_IsConsentPending; }

  private:
    void onSdkInitializedEvent(int i_ConsentDialogState);

    bool m_IsInit = false;
    bool m_InitStarted = false;
    bool m_IsConsentPending = false;
    AdCallback<> OnInterstitialAdReadyEvent;
    AdCallback<> OnInitializedCallback;
    uint64_t m_InitializedSubscription = 0;
    uint64_t m_LoadedSubscription = 0;
    uint64_t m_SdkGeneration = 0;
};
}  // namespace TorvinSDKSlim
