/*
 * Connects the mediation interface to the SDK and to three child components that do the work for
 * each ad format. Init subscribes and starts the SDK; its initialised report, moved to the main
 * thread, settles consent, initialises the parts and then calls the waiting callbacks. Show, hide
 * and load requests are passed to the matching part and do nothing when it is absent. Update stays
 * idle unless consent is pending, and OnDestroy gives back the subscriptions.
 */
#include "ads/MAXMediation.h"

#include "ads/MAXBanner.h"
#include "ads/MAXInterstitial.h"
#include "ads/MAXRewardVideo.h"
#include "ads/MainThreadPost.h"
#include "framework/GameConfig.h"
#include "framework/GameSettings.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/sdk/MediationSdk.h"

namespace TorvinSDKSlim
{
engine::sdk::IMediationSdk* MAXMediation::ActiveSdk()
{
    return engine::sdk::MediationSdk();
}

void MAXMediation::Awake()
{
    SetRefs();
}

void MAXMediation::SetRefs()
{
    const engine::SceneObject& object = Object();
    // References already set are kept, so this can run from both Awake and Init. The members hide
    // the types of the same name, hence the namespace in each lookup.
    if (!MAXBanner)
    {
        MAXBanner = object.GetComponentInChildren<TorvinSDKSlim::MAXBanner>(true);
    }
    if (!MAXInterstitial)
    {
        MAXInterstitial = object.GetComponentInChildren<TorvinSDKSlim::MAXInterstitial>(true);
    }
    if (!MAXRewardVideo)
    {
        MAXRewardVideo = object.GetComponentInChildren<TorvinSDKSlim::MAXRewardVideo>(true);
    }
}

void MAXMediation::Init(Callback i_InitializedCallback)
{
    // Added before the early returns, so a caller arriving while initialisation is under way is
    // still called when it completes.
    OnInitializedCallback.Add(std::move(i_InitializedCallback));
    if (m_InitStarted)
    {
        return;
    }
    engine::sdk::IMediationSdk* sdk = ActiveSdk();
    if (sdk == nullptr)
    {
        LOG_ERROR(Name(), "Init", "no mediation SDK is installed; ads stay off");
        return;
    }
    // Set only once an SDK has been found, so a call that failed for lack of one can be followed
    // by another that succeeds.
    m_InitStarted = true;
    SetRefs();

    engine::Ref<MAXMediation> self = this;
    // Both subscriptions come before InitializeSdk, so a report raised during that call is not
    // missed.
    m_InitializedSubscription = sdk->Events().OnSdkInitializedEvent.Subscribe(
        [self](const engine::sdk::MediationSdkConfiguration& i_Configuration)
        {
            // The state is copied out by value because the configuration reference may not outlive
            // the SDK's callback.
            const int state = i_Configuration.ConsentDialogState;
            PostToMainThread(self, [state](MAXMediation& i_Self) { i_Self.onSdkInitializedEvent(state); });
        });
    // Separate from MAXInterstitial's subscription to the same event: this one tells the ready
    // listeners, that one resets the load retry.
    m_LoadedSubscription = sdk->Events().OnInterstitialLoadedEvent.Subscribe(
        [self](const std::string&) {
            PostToMainThread(self, [](MAXMediation& i_Self) { i_Self.OnInterstitialAdReadyEvent.Invoke(); });
        });
    m_SdkGeneration = engine::sdk::MediationSdkGeneration();
    const GameSettings* settings = GameSettings::Instance();
    sdk->SetSdkKey(settings != nullptr ? settings->AdsMediation.MAXSDKKey : std::string());
    sdk->InitializeSdk();
}

void MAXMediation::onSdkInitializedEvent(int i_ConsentDialogState)
{
    if (m_IsInit)
    {
        return;  // a repeated report initialises nothing twice
    }
    // Consent is declared only once it is given: while the consent screen waits for the player
    // the network hears "no consent", and Update declares it when the answer is stored.
    const GameConfig* config = GameConfig::Instance();
    // With consent required, none stored and a dialog state of 1, asking is true: the network is
    // told false and the screen opens. With consent already stored, asking is false and the
    // network is told true at once. A missing config also counts as not asking.
    const bool asking = config != nullptr && config->Menus.GDPR.IsGDPRRequired &&
                        !StorageManager::Instance().IsGDPRConsentGiven() &&
                        (i_ConsentDialogState == 1 || engine::Application::IsEditor());
    if (engine::sdk::IMediationSdk* sdk = ActiveSdk())
    {
        sdk->SetHasUserConsent(!asking);
    }
    m_IsConsentPending = asking;
    if (asking)
    {
        // The config needs no null test here, since asking can be true only when it exists.
        config->Menus.OpenGDPRScreen();
    }
    // The parts subscribe to their own events only now, after consent has been declared, and an
    // absent part is skipped.
    if (auto* banner = MAXBanner.Get())
        banner->Initialize();
    if (auto* interstitial = MAXInterstitial.Get())
        interstitial->Initialize();
    if (auto* video = MAXRewardVideo.Get())
        video->Initialize();
    // Set before the callbacks run, so a listener that queries IsInit sees true, and a repeated
    // report stops at the top.
    m_IsInit = true;
    OnInitializedCallback.Invoke();
}

void MAXMediation::Update()
{
    // The pending flag is tested first, so the storage is not queried on every frame.
    // IsInstanceNull comes before Instance so that a missing storage manager is not used.
    if (!m_IsConsentPending || StorageManager::IsInstanceNull() ||
        !StorageManager::Instance().IsGDPRConsentGiven())
    {
        return;
    }
    // Cleared first, so the answer is declared once and later frames return early.
    m_IsConsentPending = false;
    if (engine::sdk::IMediationSdk* sdk = ActiveSdk())
    {
        sdk->SetHasUserConsent(true);
    }
}

void MAXMediation::OnDestroy()
{
    engine::sdk::IMediationSdk* sdk = ActiveSdk();
    // The ids are valid only for the SDK that issued them. If another has been installed since
    // Init, the generations differ and nothing is unsubscribed.
    if (m_InitStarted && sdk != nullptr && m_SdkGeneration == engine::sdk::MediationSdkGeneration())
    {
        sdk->Events().OnSdkInitializedEvent.Unsubscribe(m_InitializedSubscription);
        sdk->Events().OnInterstitialLoadedEvent.Unsubscribe(m_LoadedSubscription);
    }
}

bool MAXMediation::IsInterstitialAvailable() const
{
    const auto* part = MAXInterstitial.Get();
    // An absent part counts as not available, so callers need not know whether the child exists.
    return part != nullptr && part->IsInterstitialAvailable();
}

bool MAXMediation::IsRewardVideoAvailable() const
{
    const auto* part = MAXRewardVideo.Get();
    return part != nullptr && part->IsRewardVideoAvailable();
}

void MAXMediation::ShowBanner(const BannerEvents& i_BannerEvents)
{
    if (auto* part = MAXBanner.Get())
        part->ShowBanner(i_BannerEvents);
}
void MAXMediation::HideBanner()
{
    if (auto* part = MAXBanner.Get())
        part->HideBanner();
}
void MAXMediation::DestroyBanner()
{
    if (auto* part = MAXBanner.Get())
        part->DestroyBanner();
}
void MAXMediation::LoadInterstitial()
{
    if (auto* part = MAXInterstitial.Get())
        part->LoadInterstitial();
}
void MAXMediation::ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd)
{
    // Without the part the request is dropped silently and none of the passed events is raised.
    if (auto* part = MAXInterstitial.Get())
        part->ShowInterstitial(i_InterstitialEvents, i_IsDummyAd);
}
void MAXMediation::ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd)
{
    if (auto* part = MAXRewardVideo.Get())
        part->ShowRewardVideo(i_RewardVideoEvents, i_IsDummyAd);
}
void MAXMediation::ShowMediationDebugger()
{
    if (engine::sdk::IMediationSdk* sdk = ActiveSdk())
    {
        sdk->ShowMediationDebugger();
    }
}

AdCallbackId MAXMediation::AddInterstitialAdReadyListener(Callback i_Callback)
{
    return OnInterstitialAdReadyEvent.Add(std::move(i_Callback));
}
void MAXMediation::RemoveInterstitialAdReadyListener(AdCallbackId i_Id)
{
    OnInterstitialAdReadyEvent.Remove(i_Id);
}
AdCallbackId MAXMediation::AddInitializedListener(Callback i_Callback)
{
    // Shares its list with Init, so both kinds of callback run together when initialisation
    // completes. Only callbacks added here come with an id for removal.
    return OnInitializedCallback.Add(std::move(i_Callback));
}
void MAXMediation::RemoveInitializedListener(AdCallbackId i_Id)
{
    OnInitializedCallback.Remove(i_Id);
}

IBanner* MAXMediation::Banner()
{
    // A borrowed pointer, null when SetRefs found no such child; the two accessors below follow
    // the same rule.
    return MAXBanner.Get();
}
IInterstitial* MAXMediation::Interstitial()
{
    return MAXInterstitial.Get();
}
IRewardVideo* MAXMediation::RewardVideo()
{
    return MAXRewardVideo.Get();
}
}  // namespace TorvinSDKSlim
