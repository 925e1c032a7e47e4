/*
 * Runs one rewarded video at a time through the states Idle, Requested, Displayed and Closing. The
 * SDK handlers only post, and the posted work moves the state on the main thread, so the On
 * methods need no lock. Initialize must run with an SDK installed before events can arrive. A real
 * show starts CloseWatch as its time limit, a hide starts CloseAfterHidden, and a failed display
 * closes directly. These ways out all meet in ReportClose, which returns to Idle, tells the holder
 * and loads the next video.
 */
#include "ads/MAXRewardVideo.h"

#include "ads/AdPlaybackPause.h"
#include "ads/MainThreadPost.h"
#include "framework/AdsManager.h"
#include "framework/GameSettings.h"
#include "platform/core/Engine.h"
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
    // Gives the function something lasting to refer to when there are no settings. Both arms of
    // the choice below must be lvalues: an accessor returning by value would leave the caller with
    // a dangling reference.
    static const std::string k_None;
    const GameSettings* settings = GameSettings::Instance();
    return settings != nullptr ? settings->AdsMediation.MAXRewardVideoAdUnitId() : k_None;
}

// Real time, because a displayed ad changes the game's time scale and the timeouts must keep
// running meanwhile.
double RealNow()
{
    return engine::Engine::Current().GetClock().realtimeSinceStartup;
}
}  // namespace

engine::sdk::IMediationSdk* MAXRewardVideo::Sdk()
{
    return engine::sdk::MediationSdk();
}

void MAXRewardVideo::Initialize()
{
    // The first subscription id doubles as the mark that all six are in place, so a second call
    // neither subscribes again nor asks for another load.
    if (Sdk() == nullptr || m_Subscriptions[0] != 0)
    {
        return;
    }
    // The handlers keep a handle rather than a bare pointer, so an event that arrives after this
    // component is destroyed finds no target.
    engine::Ref<MAXRewardVideo> self = this;
    auto& events = Sdk()->Events();
    m_Subscriptions[0] = events.OnRewardedAdFailedToDisplayEvent.Subscribe(
        [self](const std::string&, int i_ErrorCode)
        {
            PostToMainThread(
                self, [i_ErrorCode](MAXRewardVideo& i_Self) { i_Self.OnFailedToDisplay(i_ErrorCode); });
        });
    m_Subscriptions[1] = events.OnRewardedAdDisplayedEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXRewardVideo& i_Self) { i_Self.OnDisplayed(); }); });
    m_Subscriptions[2] = events.OnRewardedAdHiddenEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXRewardVideo& i_Self) { i_Self.OnHidden(); }); });
    m_Subscriptions[3] = events.OnRewardedAdReceivedRewardEvent.Subscribe(
        [self](const std::string&, const std::string&, int)
        { PostToMainThread(self, [](MAXRewardVideo& i_Self) { i_Self.OnRewardReceived(); }); });
    m_Subscriptions[4] = events.OnRewardedAdLoadFailedEvent.Subscribe(
        [self](const std::string&, int i_ErrorCode)
        {
            PostToMainThread(self, [i_ErrorCode](MAXRewardVideo& i_Self)
                             { i_Self.m_LoadRetry.OnLoadFailed(i_ErrorCode); });
        });
    m_Subscriptions[5] = events.OnRewardedAdLoadedEvent.Subscribe(
        [self](const std::string&)
        { PostToMainThread(self, [](MAXRewardVideo& i_Self) { i_Self.m_LoadRetry.OnLoaded(); }); });
    LoadRewardVideo();
    m_SdkGeneration = engine::sdk::MediationSdkGeneration();
}

void MAXRewardVideo::OnDestroy()
{
    // The ids mean something only to the SDK they came from. If another has been installed since,
    // its generation differs and the ids must not be used on its events.
    if (m_SdkGeneration == engine::sdk::MediationSdkGeneration() && Sdk() != nullptr &&
        m_Subscriptions[0] != 0)
    {
        auto& events = Sdk()->Events();
        events.OnRewardedAdFailedToDisplayEvent.Unsubscribe(m_Subscriptions[0]);
        events.OnRewardedAdDisplayedEvent.Unsubscribe(m_Subscriptions[1]);
        events.OnRewardedAdHiddenEvent.Unsubscribe(m_Subscriptions[2]);
        events.OnRewardedAdReceivedRewardEvent.Unsubscribe(m_Subscriptions[3]);
        events.OnRewardedAdLoadFailedEvent.Unsubscribe(m_Subscriptions[4]);
        events.OnRewardedAdLoadedEvent.Unsubscribe(m_Subscriptions[5]);
    }
    if (m_State == eState::Displayed || m_State == eState::Closing)
    {
        AdPlaybackPause::End();
    }
}

void MAXRewardVideo::LoadRewardVideo()
{
    // Without an SDK nothing is requested, so no failure event comes back to start a retry either.
    if (Sdk() != nullptr)
    {
        Sdk()->LoadRewardedAd(AdUnitId());
    }
}

bool MAXRewardVideo::IsRewardVideoAvailable() const
{
    return m_State == eState::Idle && Sdk() != nullptr && Sdk()->IsRewardedAdReady(AdUnitId());
}

void MAXRewardVideo::RefuseBusy(const RewardVideoEvents& i_RewardVideoEvents)
{
    LOG_WARNING(Name(), "ShowRewardVideo",
                "a rewarded video is already on screen; the request is answered as failed");
    // Posted: the caller has its result code before it hears the outcome, as for a real show.
    engine::Ref<MAXRewardVideo> self = this;
    // The holder is copied into the posted work because the caller's reference may be gone by
    // then. The member holder is left alone, as it belongs to the video still running.
    PostToMainThread(
        self,
        [holder = i_RewardVideoEvents](MAXRewardVideo&)
        {
            holder.OnFailed(IAdNetworkError(engine::sdk::eMediationError::AlreadyShowing, AdUnitId()));
            holder.OnClosed(false);
        });
}

void MAXRewardVideo::ShowRewardVideo(const RewardVideoEvents& i_RewardVideoEvents, bool i_IsDummyAd)
{
    if (m_State != eState::Idle)
    {
        RefuseBusy(i_RewardVideoEvents);
        return;
    }
    m_RewardVideoEventsDummy = i_RewardVideoEvents;
    m_IsRVSuccess = false;
    // A dummy ad goes straight to displayed without the SDK and without CloseWatch, so no timeout
    // ends it; a hide, a failure or one of the Simulate methods has to.
    if (i_IsDummyAd)
    {
        m_State = eState::Requested;
        OnDisplayed();
        return;
    }
    const std::string unit = AdUnitId();
    // In the editor the request goes ahead even with no SDK or no loaded video. If nothing answers
    // it, CloseWatch closes it after DisplayTimeoutSeconds.
    if (engine::Application::IsEditor() || (Sdk() != nullptr && Sdk()->IsRewardedAdReady(unit)))
    {
        if (Sdk() != nullptr)
        {
            Sdk()->ShowRewardedAd(unit, m_RewardVideoEventsDummy->PlacementId);
        }
        m_State = eState::Requested;
        m_Watch = StartRoutine(CloseWatch());
    }
}

void MAXRewardVideo::OnDisplayed()
{
    // Only the first displayed event of a request passes, so the pause begins once and open is
    // raised once.
    if (m_State != eState::Requested || !m_RewardVideoEventsDummy)
    {
        return;
    }
    m_State = eState::Displayed;
    AdPlaybackPause::Begin();
    m_RewardVideoEventsDummy->OnOpened();
}

void MAXRewardVideo::OnRewardReceived()
{
    // A reward is accepted in Requested, Displayed and Closing. In Closing it also ends the grace
    // wait of CloseAfterHidden.
    if (m_State == eState::Idle || m_IsRVSuccess || !m_RewardVideoEventsDummy)
    {
        if (m_State == eState::Idle)
        {
            LOG_WARNING(Name(), "OnRewardReceived",
                        "a reward arrived for a video already closed; it is dropped");
        }
        return;
    }
    m_IsRVSuccess = true;
    m_RewardVideoEventsDummy->OnSuccess();
}

void MAXRewardVideo::OnFailedToDisplay(int i_ErrorCode)
{
    if (m_State == eState::Idle || !m_RewardVideoEventsDummy)
    {
        return;
    }
    // The state is not yet Idle here, so a new show started from the fail callback is refused as
    // busy; one started from the close callback is accepted.
    m_RewardVideoEventsDummy->OnFailed(IAdNetworkError(i_ErrorCode, AdUnitId()));
    // A reward that came before the failure stands: the close reports it, as the success did.
    ReportClose();
}

void MAXRewardVideo::OnHidden()
{
    // Requested is accepted as well, so a hide whose displayed event never came still ends the
    // request.
    if (m_State != eState::Displayed && m_State != eState::Requested)
    {
        return;  // a duplicate, or for a video already closed
    }
    m_State = eState::Closing;
    m_HiddenAt = RealNow();
    StopRoutine(m_Closing);
    m_Closing = StartRoutine(CloseAfterHidden());
}

engine::Routine MAXRewardVideo::CloseAfterHidden()
{
    co_await engine::WaitForSecondsRealtime{k_CloseDelay};
    // The grace period counts from the hide, not from the end of the delay. With the defaults and
    // a hide at 10.0 s, a reward already in is reported at about 10.05, one arriving at 10.4 at
    // about 10.4, and a missing one at about 11.0 as not granted.
    const double deadline = m_HiddenAt + RewardGraceSeconds;
    co_await engine::WaitUntil{[this, deadline] { return m_IsRVSuccess || RealNow() >= deadline; }};
    ReportClose();
}

void MAXRewardVideo::ReportClose()
{
    if (m_State == eState::Idle)
    {
        return;
    }
    const bool wasPaused = m_State == eState::Displayed || m_State == eState::Closing;
    // Idle comes before the callback so that it may start another show, and makes a second
    // ReportClose for this video do nothing.
    m_State = eState::Idle;
    // Both routines are stopped, whichever one led here; a survivor could otherwise close the next
    // video.
    StopRoutine(m_Watch);
    StopRoutine(m_Closing);
    // Taken before the flag is cleared, since the callback below must hear this video's result.
    const bool success = m_IsRVSuccess;
    m_IsRVSuccess = false;
    if (wasPaused)
    {
        AdPlaybackPause::End();
    }
    m_RewardVideoEventsDummy->OnClosed(success);
    LoadRewardVideo();
}

engine::Routine MAXRewardVideo::CloseWatch()
{
    const double shownAt = RealNow();
    // Negative means no reward seen yet. It lives in the coroutine's frame, so the condition can
    // keep a reference to it between polls.
    double rewardAt = -1.0;
    co_await engine::WaitUntil{
        [this, shownAt, &rewardAt]
        {
            const double now = RealNow();
            if (m_IsRVSuccess && rewardAt < 0.0)
            {
                rewardAt = now;
            }
            // With the defaults and a show at 100 s: never displayed ends at 110, displayed but
            // never closed at 220, and a reward seen at 130 ends it at 135. A reward seen at 218
            // still ends at 220, as the overall limit holds.
            return now - shownAt >= CloseTimeoutSeconds ||
                   (m_State == eState::Requested && now - shownAt >= DisplayTimeoutSeconds) ||
                   (rewardAt >= 0.0 && now - rewardAt >= RewardedCloseTimeoutSeconds);
        }};
    if (m_State == eState::Closing)
    {
        co_return;  // the close is on its way
    }
    LOG_WARNING(Name(), "CloseWatch",
                m_State == eState::Requested
                    ? "the network never displayed the rewarded video; closing the request"
                    : "the network never reported the rewarded video closed; closing it");
    ReportClose();
}

void MAXRewardVideo::PrepareHolder()
{
    // An existing holder is kept, so a simulation after a real show reports to that request's
    // callbacks. Only when there has been no show is one built on the global events.
    if (!m_RewardVideoEventsDummy)
    {
        m_RewardVideoEventsDummy.emplace();
        m_RewardVideoEventsDummy->InjectCallBacks(AdsManagerBase::RewardVideoEventsGlobal, true);
    }
}

void MAXRewardVideo::SimulateShownSuccessAndClose()
{
    PrepareHolder();
    if (m_State == eState::Idle)
    {
        m_State = eState::Requested;
    }
    // The reward must come before the hide for the close to report it without using the grace
    // period, and it would be dropped in Idle, hence the state change above.
    OnRewardReceived();
    OnHidden();
}

void MAXRewardVideo::SimulateFailedRewardVideoLoad()
{
    PrepareHolder();
    if (m_State == eState::Idle)
    {
        m_State = eState::Requested;
    }
    OnFailedToDisplay(100);
    // The failure has already closed the request, so this hide finds Idle and is dropped, unless a
    // callback has started another video.
    OnHidden();
}
}  // namespace TorvinSDKSlim
