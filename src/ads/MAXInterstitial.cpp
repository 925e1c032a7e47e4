/*
 * Runs one interstitial at a time through the states Idle, Requested and Displayed.
 * ShowInterstitial moves to Requested, and the SDK's reports, posted to the main thread, move it
 * to Displayed and back to Idle. Each handler checks the state first, which is how repeated and
 * late reports are dropped. Load reports bypass the state and go to the retry helper. A watch
 * routine ends a show whose close is never reported.
 */
#include "ads/MAXInterstitial.h"

#include "ads/AdPlaybackPause.h"
#include "ads/MainThreadPost.h"
#include "framework/AdsManager.h"
#include "framework/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/sdk/MediationSdk.h"

namespace TorvinSDKSlim
{
namespace
{
// A reference into the settings: availability is asked every few frames and must not copy.
const std::string& AdUnitId()
{
    static const std::string k_None;
    const GameSettings* settings = GameSettings::Instance();
    return settings != nullptr ? settings->AdsMediation.MAXInterstitialAdUnitId() : k_None;
}

constexpr bool k_IsAndroid =
#if defined(__ANDROID__)
    true;
#else
    false;
#endif
}  // namespace

engine::sdk::IMediationSdk* MAXInterstitial::Sdk()
{
    return engine::sdk::MediationSdk();
}

void MAXInterstitial::Initialize()
{
    // The first id stands for all five, which are taken together here and given back together in
    // OnDestroy.
    if (Sdk() == nullptr || m_Subscriptions[0] != 0)
    {
        return;
    }
    engine::Ref<MAXInterstitial> self = this;
    auto& events = Sdk()->Events();
    m_Subscriptions[0] = events.OnInterstitialAdFailedToDisplayEvent.Subscribe(
        [self](const std::string&, int i_ErrorCode)
        {
            PostToMainThread(
                self, [i_ErrorCode](MAXInterstitial& i_Self) { i_Self.OnFailedToDisplay(i_ErrorCode); });
        });
    m_Subscriptions[1] = events.OnInterstitialDisplayedEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXInterstitial& i_Self) { i_Self.OnDisplayed(); }); });
    m_Subscriptions[2] = events.OnInterstitialHiddenEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXInterstitial& i_Self) { i_Self.OnHidden(); }); });
    m_Subscriptions[3] = events.OnInterstitialLoadFailedEvent.Subscribe(
        [self](const std::string&, int i_ErrorCode)
        {
            PostToMainThread(self, [i_ErrorCode](MAXInterstitial& i_Self)
                             { i_Self.m_LoadRetry.OnLoadFailed(i_ErrorCode); });
        });
    m_Subscriptions[4] = events.OnInterstitialLoadedEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXInterstitial& i_Self) { i_Self.m_LoadRetry.OnLoaded(); }); });
    m_SdkGeneration = engine::sdk::MediationSdkGeneration();
}

void MAXInterstitial::OnDestroy()
{
    if (m_SdkGeneration == engine::sdk::MediationSdkGeneration() && Sdk() != nullptr &&
        m_Subscriptions[0] != 0)
    {
        // The indexes must match the order used in Initialize, because each id belongs to the
        // event that issued it.
        auto& events = Sdk()->Events();
        events.OnInterstitialAdFailedToDisplayEvent.Unsubscribe(m_Subscriptions[0]);
        events.OnInterstitialDisplayedEvent.Unsubscribe(m_Subscriptions[1]);
        events.OnInterstitialHiddenEvent.Unsubscribe(m_Subscriptions[2]);
        events.OnInterstitialLoadFailedEvent.Unsubscribe(m_Subscriptions[3]);
        events.OnInterstitialLoadedEvent.Unsubscribe(m_Subscriptions[4]);
    }
    // Once the component is gone no hidden report can be handled, so a pause begun in OnDisplayed
    // has to be ended here or the game would stay paused.
    if (m_State == eState::Displayed)
    {
        AdPlaybackPause::End();
    }
}

bool MAXInterstitial::IsInterstitialAvailable() const
{
    return Sdk() != nullptr && Sdk()->IsInterstitialReady(AdUnitId());
}

void MAXInterstitial::LoadInterstitial()
{
    if (Sdk() != nullptr)
    {
        Sdk()->LoadInterstitial(AdUnitId());
    }
}

void MAXInterstitial::ShowInterstitial(const InterstitialEvents& i_InterstitialEvents, bool i_IsDummyAd)
{
    // Tested before the holder is replaced, so the show in progress keeps its own callbacks.
    if (m_State != eState::Idle)
    {
        LOG_WARNING(Name(), "ShowInterstitial",
                    "an interstitial is already on screen; the request is dropped");
        return;
    }
    m_InterstitialEventsDummy = i_InterstitialEvents;
    if (i_IsDummyAd)
    {
        m_State = eState::Requested;
        m_InterstitialEventsDummy->OnOpened();
        return;
    }
    const std::string unit = AdUnitId();
    // In the editor the show goes ahead with no ad ready and even with no SDK, which is why the
    // pointer is tested again inside.
    if (engine::Application::IsEditor() || (Sdk() != nullptr && Sdk()->IsInterstitialReady(unit)))
    {
        if (Sdk() != nullptr)
        {
            const std::string& placement = i_InterstitialEvents.PlacementId == k_NoPlacement
                                               ? (k_IsAndroid ? AndroidPlacementId : IOSPlacementId)
                                               : i_InterstitialEvents.PlacementId;
            Sdk()->ShowInterstitial(unit, placement);
        }
        // Set before the callback, so a show requested from within OnOpened is dropped by the
        // check at the top.
        m_State = eState::Requested;
        m_InterstitialEventsDummy->OnOpened();
        // The timeout runs from the request, not from the display, so it also covers an ad that
        // never reports being displayed.
        m_Watch = StartRoutine(CloseWatch());
        return;
    }
    LoadInterstitial();
}

void MAXInterstitial::OnFailedToDisplay(int i_ErrorCode)
{
    if (m_State == eState::Idle || !m_InterstitialEventsDummy)
    {
        return;  // a duplicate, or for a show already over
    }
    // The pause begins only on display, so a failure while still Requested has none to end.
    if (m_State == eState::Displayed)
    {
        AdPlaybackPause::End();
    }
    // Back to Idle before the callback, so its receiver may ask for another show straight away.
    m_State = eState::Idle;
    StopRoutine(m_Watch);
    m_InterstitialEventsDummy->OnShownFailed(IAdNetworkError(i_ErrorCode, AdUnitId()));
    LoadInterstitial();
}

void MAXInterstitial::OnDisplayed()
{
    // Only the first displayed report after a request passes. A second one finds Displayed and
    // stops here, so the pause is not begun twice.
    if (m_State != eState::Requested || !m_InterstitialEventsDummy)
    {
        return;
    }
    m_State = eState::Displayed;
    m_InterstitialEventsDummy->OnShownSuccess();
    AdPlaybackPause::Begin();
}

void MAXInterstitial::OnHidden()
{
    // Requested is accepted as well as Displayed, so the watch can close a show whose displayed
    // report never came. If the real hidden report arrives afterwards while idle, it is dropped
    // here.
    if (m_State == eState::Idle || !m_InterstitialEventsDummy)
    {
        return;
    }
    m_State = eState::Idle;
    StopRoutine(m_Watch);
    LoadInterstitial();
    m_InterstitialEventsDummy->OnClosed();
    AdPlaybackPause::End();
}

engine::Routine MAXInterstitial::CloseWatch()
{
    // Real time is needed because the game is paused while the ad is displayed, and a wait on game
    // time could stall with it.
    co_await engine::WaitForSecondsRealtime{CloseTimeoutSeconds};
    LOG_WARNING(Name(), "CloseWatch", "the network never reported the interstitial closed; closing it");
    OnHidden();
}

void MAXInterstitial::PrepareHolder()
{
    if (!m_InterstitialEventsDummy)
    {
        m_InterstitialEventsDummy.emplace();
        m_InterstitialEventsDummy->InjectCallBacks(AdsManagerBase::InterstitialEventsGlobal, true);
    }
}

void MAXInterstitial::SimulateShownSuccessAndClose()
{
    PrepareHolder();
    // Forced, because OnDisplayed ignores anything but Requested. The run is then Requested,
    // Displayed, Idle, raising shown and then closed, and OnHidden also asks for the next load.
    m_State = eState::Requested;
    OnDisplayed();
    OnHidden();
}

void MAXInterstitial::SimulateFailedInterstitialLoad()
{
    PrepareHolder();
}
}  // namespace TorvinSDKSlim
