/*
 * Drives one SDK banner and reports to the event holder of the latest request. Initialize
 * subscribes to load failures, whose handler moves to the main thread before it touches the
 * component. ShowBanner creates the banner when none is requested, HideBanner keeps it for the
 * next show, and DestroyBanner clears the request so that the next show builds a new one. The
 * holder callbacks are raised even when no SDK is installed.
 */
#include "ads/MAXBanner.h"

#include "ads/MainThreadPost.h"
#include "framework/AdsManager.h"
#include "framework/GameSettings.h"
#include "platform/sdk/MediationSdk.h"

namespace TorvinSDKSlim
{
namespace
{
// A reference into the settings: availability is asked every few frames and must not copy.
const std::string& AdUnitId()
{
    // Static, because the function returns a reference that must outlive the call when there are
    // no settings.
    static const std::string k_None;
    const GameSettings* settings = GameSettings::Instance();
    return settings != nullptr ? settings->AdsMediation.MAXBannerAdUnitId() : k_None;
}

constexpr bool k_IsAndroid =
#if defined(__ANDROID__)
    true;
#else
    false;
#endif
}  // namespace

engine::sdk::IMediationSdk* MAXBanner::Sdk()
{
    return engine::sdk::MediationSdk();
}

void MAXBanner::Initialize()
{
    // A subscription id of 0 means not subscribed, so a second call cannot register the handler
    // twice.
    if (Sdk() == nullptr || m_FailedSubscription != 0)
    {
        return;
    }
    engine::Ref<MAXBanner> self = this;
    m_FailedSubscription = Sdk()->Events().OnBannerAdLoadFailedEvent.Subscribe(
        [self](const std::string& i_AdUnitId, int i_ErrorCode)
        {
            // The id is copied into the posted function, since the SDK's string reference may be
            // gone by the time it runs.
            PostToMainThread(self, [i_AdUnitId, i_ErrorCode](MAXBanner& i_Self)
                             { i_Self.OnBannerAdLoadFailedEvent(i_AdUnitId, i_ErrorCode); });
        });
    m_SdkGeneration = engine::sdk::MediationSdkGeneration();
}

void MAXBanner::OnDestroy()
{
    // The id means something only to the SDK that issued it, so it is not handed to one installed
    // since.
    if (m_SdkGeneration == engine::sdk::MediationSdkGeneration() && Sdk() != nullptr &&
        m_FailedSubscription != 0)
    {
        Sdk()->Events().OnBannerAdLoadFailedEvent.Unsubscribe(m_FailedSubscription);
    }
}

void MAXBanner::ShowBanner(const BannerEvents& i_BannerEvents)
{
    m_BannerEventsDummy = i_BannerEvents;
    const std::string unit = AdUnitId();
    if (Sdk() != nullptr)
    {
        // Later shows skip this block and reuse the banner with the placement set at creation; a
        // new placement takes effect only after DestroyBanner.
        if (!m_IsBannerRequested)
        {
            m_IsBannerRequested = true;
            Sdk()->DestroyBanner(unit);
            Sdk()->CreateBanner(unit, engine::sdk::eBannerPosition::BottomCenter);
            Sdk()->SetBannerBackgroundColor(unit, engine::sdk::BannerColor{});
            const std::string& platformPlacement = k_IsAndroid ? AndroidPlacementId : IOSPlacementId;
            Sdk()->SetBannerPlacement(unit, i_BannerEvents.PlacementId == k_NoPlacement
                                                ? platformPlacement
                                                : i_BannerEvents.PlacementId);
        }
        Sdk()->ShowBanner(unit);
    }
    m_BannerEventsDummy->OnShown();
}

void MAXBanner::HideBanner()
{
    if (Sdk() != nullptr)
    {
        Sdk()->HideBanner(AdUnitId());
    }
    if (m_BannerEventsDummy)
    {
        m_BannerEventsDummy->OnHidden();
    }
}

void MAXBanner::DestroyBanner()
{
    if (Sdk() != nullptr)
    {
        Sdk()->DestroyBanner(AdUnitId());
    }
    // Cleared even without an SDK, so the next ShowBanner goes through creation again.
    m_IsBannerRequested = false;
    if (m_BannerEventsDummy)
    {
        m_BannerEventsDummy->OnDestroyed();
        m_BannerEventsDummy->OnHidden();
    }
}

void MAXBanner::OnBannerAdLoadFailedEvent(const std::string& i_AdUnitId, int i_ErrorCode)
{
    if (m_BannerEventsDummy)
    {
        m_BannerEventsDummy->OnFailed(IAdNetworkError(i_ErrorCode, i_AdUnitId));
    }
}

void MAXBanner::PrepareHolder()
{
    // A holder left by a real request is kept, so a simulated failure reports to that request;
    // otherwise one wired to the global banner events is made.
    if (!m_BannerEventsDummy)
    {
        m_BannerEventsDummy.emplace();
        m_BannerEventsDummy->InjectCallBacks(AdsManagerBase::BannerEventsGlobal, true);
    }
}

void MAXBanner::SimulateFailedBannerLoad()
{
    PrepareHolder();
    OnBannerAdLoadFailedEvent(AdUnitId(), 100);
}
}  // namespace TorvinSDKSlim
