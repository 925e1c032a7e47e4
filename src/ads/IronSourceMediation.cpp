/*
 * Forwards the adapter's requests to its banner, interstitial and rewarded-video parts, and turns
 * SDK callbacks into calls on the event holder each part keeps. Banner callbacks and the
 * interstitial's opened and show-failed callbacks reach the holder directly. The interstitial's
 * shown and closed callbacks and the rewarded-video callbacks are posted to the main thread, where
 * playback pause is begun or ended as well. Simulate calls go through the same handlers as real
 * callbacks, after PrepareHolder has made sure that there is a holder to report to.
 */
#include "ads/IronSourceMediation.h"

#include "ads/AdPlaybackPause.h"
#include "ads/MainThreadPost.h"
#include "framework/AdsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
namespace
{
IAdNetworkError Translate(const IronSourceError& i_Error)
{
    return IAdNetworkError(std::string_view(i_Error.getErrorCode()), i_Error.getDescription());
}
}  // namespace

// A part that is already assigned is kept, so repeated calls only fill the gaps. One that is not
// found stays empty, and the forwarding methods below then do nothing for that format.
void IronSourceMediation::SetRefs()
{
    const engine::SceneObject& object = Object();
    if (!IronSourceBanner)
    {
        IronSourceBanner = object.GetComponentInChildren<TorvinSDKSlim::IronSourceBanner>(true);
    }
    if (!IronSourceInterstitial)
    {
        IronSourceInterstitial = object.GetComponentInChildren<TorvinSDKSlim::IronSourceInterstitial>(true);
    }
    if (!IronSourceRewardVideo)
    {
        IronSourceRewardVideo = object.GetComponentInChildren<TorvinSDKSlim::IronSourceRewardVideo>(true);
    }
}

bool IronSourceMediation::IsInterstitialAvailable() const
{
    // In the editor the answer is true even without a part, so there it says nothing about an ad
    // being loaded.
    const auto* part = IronSourceInterstitial.Get();
    return engine::Application::IsEditor() || (part != nullptr && part->IsInterstitialAvailable());
}
bool IronSourceMediation::IsRewardVideoAvailable() const
{
    const auto* part = IronSourceRewardVideo.Get();
    return engine::Application::IsEditor() || (part != nullptr && part->IsRewardVideoAvailable());
}
void IronSourceMediation::ShowBanner(const BannerEvents& i_Events)
{
    // Without a banner part the request ends here and no event is raised.
    if (auto* part = IronSourceBanner.Get())
        part->ShowBanner(i_Events);
}
void IronSourceMediation::ShowInterstitial(const InterstitialEvents& i_Events, bool i_IsDummyAd)
{
    if (auto* part = IronSourceInterstitial.Get())
        part->ShowInterstitial(i_Events, i_IsDummyAd);
}
void IronSourceMediation::ShowRewardVideo(const RewardVideoEvents& i_Events, bool i_IsDummyAd)
{
    if (auto* part = IronSourceRewardVideo.Get())
        part->ShowRewardVideo(i_Events, i_IsDummyAd);
}
void IronSourceMediation::HideBanner()
{
    if (auto* part = IronSourceBanner.Get())
        part->HideBanner();
}
void IronSourceMediation::DestroyBanner()
{
    if (auto* part = IronSourceBanner.Get())
        part->DestroyBanner();
}
void IronSourceMediation::LoadInterstitial()
{
    if (auto* part = IronSourceInterstitial.Get())
        part->LoadInterstitial();
}

// ---- banner ----

void IronSourceBanner::PrepareHolder()
{
    // Only an empty holder is filled. One that already exists keeps its callbacks, so a simulated
    // result reaches the same listeners as a real one would.
    if (!m_BannerEventsDummy)
    {
        m_BannerEventsDummy.emplace();
        m_BannerEventsDummy->InjectCallBacks(AdsManagerBase::BannerEventsGlobal, true);
    }
}
void IronSourceBanner::SimulateFailedBannerLoad()
{
    // Must come before the handler, which reports nothing while the holder is empty.
    PrepareHolder();
    BannerAdLoadFailedEvent(IronSourceError(100, "Simulated Banner Error"));
}
void IronSourceBanner::BannerAdLoadFailedEvent(const IronSourceError& i_Error)
{
    if (m_BannerEventsDummy)
        m_BannerEventsDummy->OnFailed(Translate(i_Error));
}
void IronSourceBanner::BannerAdScreenPresentedEvent()
{
    if (m_BannerEventsDummy)
        m_BannerEventsDummy->OnShown();
}
void IronSourceBanner::BannerAdScreenDismissedEvent()
{
    if (m_BannerEventsDummy)
        m_BannerEventsDummy->OnHidden();
}
void IronSourceBanner::BannerAdDestroyedEvent()
{
    // Destroying a banner raises two events, destroyed and then hidden, so a listener that follows
    // only the hidden event also learns that the banner is gone.
    if (m_BannerEventsDummy)
    {
        m_BannerEventsDummy->OnDestroyed();
        m_BannerEventsDummy->OnHidden();
    }
}

// ---- interstitial ----

void IronSourceInterstitial::PrepareHolder()
{
    if (!m_InterstitialEventsDummy)
    {
        m_InterstitialEventsDummy.emplace();
        m_InterstitialEventsDummy->InjectCallBacks(AdsManagerBase::InterstitialEventsGlobal, true);
    }
}
void IronSourceInterstitial::SimulateShownSuccessAndClose()
{
    // Shown has to come before closed, because the first begins the playback pause and the second
    // ends it. Both handlers post their work, so callers should not count on the events having run
    // when this returns.
    PrepareHolder();
    InterstitialAdShowSucceededEvent();
    InterstitialAdClosedEvent();
}
void IronSourceInterstitial::SimulateFailedInterstitialLoad()
{
    PrepareHolder();
    InterstitialAdLoadFailedEvent(IronSourceError(100, "Simulated Interstitial Error"));
}
void IronSourceInterstitial::InterstitialAdShowFailedEvent(const IronSourceError& i_Error)
{
    if (m_InterstitialEventsDummy)
        m_InterstitialEventsDummy->OnShownFailed(Translate(i_Error));
}
void IronSourceInterstitial::InterstitialAdOpenedEvent()
{
    if (m_InterstitialEventsDummy)
        m_InterstitialEventsDummy->OnOpened();
}
void IronSourceInterstitial::InterstitialAdShowSucceededEvent()
{
    // The posted work gets the part back through the Ref as i_Self instead of capturing a raw
    // pointer. The holder is tested when that work runs, not when the SDK calls.
    PostToMainThread(engine::Ref<IronSourceInterstitial>(this),
                     [](IronSourceInterstitial& i_Self)
                     {
                         if (i_Self.m_InterstitialEventsDummy)
                             i_Self.m_InterstitialEventsDummy->OnShownSuccess();
                         AdPlaybackPause::Begin();
                     });
}
void IronSourceInterstitial::InterstitialAdClosedEvent()
{
    PostToMainThread(engine::Ref<IronSourceInterstitial>(this),
                     [](IronSourceInterstitial& i_Self)
                     {
                         if (i_Self.m_InterstitialEventsDummy)
                             i_Self.m_InterstitialEventsDummy->OnClosed();
                         // Stands outside the if, so the pause ends even when there is no holder
                         // to tell about the close.
                         AdPlaybackPause::End();
                     });
}

// ---- rewarded video ----

void IronSourceRewardVideo::PrepareHolder()
{
    if (!m_RewardVideoEventsDummy)
    {
        m_RewardVideoEventsDummy.emplace();
        m_RewardVideoEventsDummy->InjectCallBacks(AdsManagerBase::RewardVideoEventsGlobal, true);
    }
}
void IronSourceRewardVideo::SimulateShownSuccessAndClose()
{
    // The reward must be handled before the close, since the close reports the success flag that
    // the reward sets. The placement values do not matter here: the handler ignores its argument.
    PrepareHolder();
    RewardedVideoAdRewardedEvent(IronSourcePlacement("Simulated", "Simulated", 100));
    RewardedVideoAdClosedEvent();
}
void IronSourceRewardVideo::SimulateFailedRewardVideoLoad()
{
    PrepareHolder();
    // No reward event is raised on this path, so m_IsRVSuccess is not set and the close that
    // follows reports false.
    RewardedVideoAdShowFailedEvent(IronSourceError(100, "Simulated RewardVideo Error"));
    RewardedVideoAdClosedEvent();
}
void IronSourceRewardVideo::RewardedVideoAdShowFailedEvent(const IronSourceError& i_Error)
{
    // Translated before posting, so the closure holds a value of its own and no reference to
    // i_Error, which may be gone by the time the work runs.
    const IAdNetworkError error = Translate(i_Error);
    PostToMainThread(engine::Ref<IronSourceRewardVideo>(this),
                     [error](IronSourceRewardVideo& i_Self)
                     {
                         if (i_Self.m_RewardVideoEventsDummy)
                             i_Self.m_RewardVideoEventsDummy->OnFailed(error);
                         AdPlaybackPause::End();
                     });
}
void IronSourceRewardVideo::RewardedVideoAdOpenedEvent()
{
    PostToMainThread(engine::Ref<IronSourceRewardVideo>(this),
                     [](IronSourceRewardVideo& i_Self)
                     {
                         // The pause begins before listeners hear of the opening, the reverse of
                         // the interstitial's shown handler, which reports first and pauses
                         // afterwards.
                         AdPlaybackPause::Begin();
                         if (i_Self.m_RewardVideoEventsDummy)
                             i_Self.m_RewardVideoEventsDummy->OnOpened();
                     });
}
void IronSourceRewardVideo::RewardedVideoAdRewardedEvent(const IronSourcePlacement&)
{
    PostToMainThread(engine::Ref<IronSourceRewardVideo>(this),
                     [](IronSourceRewardVideo& i_Self)
                     {
                         // Set even without a holder. The SDK reports reward and close separately,
                         // and this flag carries the outcome from one to the other.
                         i_Self.m_IsRVSuccess = true;
                         if (i_Self.m_RewardVideoEventsDummy)
                             i_Self.m_RewardVideoEventsDummy->OnSuccess();
                     });
}
void IronSourceRewardVideo::RewardedVideoAdClosedEvent()
{
    PostToMainThread(
        engine::Ref<IronSourceRewardVideo>(this),
        [](IronSourceRewardVideo& i_Self)
        {
            // The flag is passed on before it is cleared. A rewarded video closes with true; if
            // the next one is closed without a reward, it reports false, which it would not do if
            // the old value were left standing.
            if (i_Self.m_RewardVideoEventsDummy)
                i_Self.m_RewardVideoEventsDummy->OnClosed(i_Self.m_IsRVSuccess);
            i_Self.m_IsRVSuccess = false;
            AdPlaybackPause::End();
        },
        0.05f);
}
}  // namespace TorvinSDKSlim
