/*
 * Decides when ads may start, load and show, and passes allowed requests to the mediation adapter.
 * Start-up waits for the remote settings or a timeout, initialises the adapter once, then shows
 * the banner and loads an interstitial after a delay. Each show command checks initialisation and
 * the remote switches, fills the event object of its format and calls the adapter. Results come
 * back through the global events, which update the watch totals, the interstitial cool-down and
 * the last errors. Level hooks feed the pacing handler, which decides on interstitials between
 * levels.
 */
#include "ads/AdsManager.h"

#include "ads/AdsInterstitialPreview.h"
#include "ads/MAXMediation.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
namespace
{
const FirebaseRemoteConfig& Remote()
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig;
}

bool UseDummyAds()
{
    const GameConfig* config = GameConfig::Instance();
    return config != nullptr && config->AdsMediation.UseDummyAdsOnDevice();
}
}  // namespace

void AdsManager::OnCreateEvent()
{
    AdsManagerBase::OnCreateEvent();
    // The flag overrides the remote switches below, so it must be off outside the editor or ads
    // could not be disabled remotely.
    if (!engine::Application::IsEditor())
    {
        AdsAlwaysAvailableInEditor = false;
    }
    if (MediationNetwork == nullptr)
    {
        MediationNetwork = Object().GetComponentInChildren<MAXMediation>(true);
    }
    // Added only when missing, so the object does not end up with two dispatchers.
    if (Object().GetComponent<MainThreadDispatcher>() == nullptr)
    {
        Object().AddComponent<MainThreadDispatcher>();
    }
    InterstitialHandler.Ads = this;
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe<&AdsManager::OnFirebaseRemotConfigUpdated>(
        this);
    // The session starts with a full cool-down, using the remote value known at this moment.
    StorageManager::Instance().InterstitialCoolDownCounter = Remote().InterstitialCoolDown.Value();

    // Each slot keeps the id of one listener. OnDestroy must remove it from the same event with
    // the same index, so a new listener needs a line in both places.
    m_GlobalListeners[0] =
        BannerEventsGlobal.ShownEvent.Add([this](const std::string& p) { onBannerShown(p); });
    m_GlobalListeners[1] =
        BannerEventsGlobal.HiddenEvent.Add([this](const std::string& p) { onBannerHidden(p); });
    m_GlobalListeners[2] =
        InterstitialEventsGlobal.ShownEvent.Add([this](const std::string& p) { onInterstitialShown(p); });
    m_GlobalListeners[3] = RewardVideoEventsGlobal.CloseEvent.Add(
        [this](const std::string& p, bool i_IsRVSuccess) { onRewardVideoClosed(p, i_IsRVSuccess); });
    // The last error of each format, for the debug panel.
    m_GlobalListeners[4] = BannerEventsGlobal.FailedEvent.Add(
        [this](const std::string&, const IAdNetworkError& e) { m_LastBannerError = e.ToString(); });
    m_GlobalListeners[5] = InterstitialEventsGlobal.ShownFailEvent.Add(
        [this](const std::string&, const IAdNetworkError& e) { m_LastInterstitialError = e.ToString(); });
    m_GlobalListeners[6] = RewardVideoEventsGlobal.FailEvent.Add(
        [this](const std::string&, const IAdNetworkError& e) { m_LastRewardVideoError = e.ToString(); });

    // Without this timer, mediation would never start if the remote settings did not report.
    m_RemoteConfigTimeout = StartRoutine(RemoteConfigTimeoutRoutine());
}

// The listeners capture this, so each must be gone before the manager is. The launch listener is
// removed only if it has not already removed itself after its first call.
void AdsManager::OnDestroy()
{
    AdsManagerBase::OnDestroy();
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated
        .Unsubscribe<&AdsManager::OnFirebaseRemotConfigUpdated>(this);
    BannerEventsGlobal.ShownEvent.Remove(m_GlobalListeners[0]);
    BannerEventsGlobal.HiddenEvent.Remove(m_GlobalListeners[1]);
    InterstitialEventsGlobal.ShownEvent.Remove(m_GlobalListeners[2]);
    RewardVideoEventsGlobal.CloseEvent.Remove(m_GlobalListeners[3]);
    BannerEventsGlobal.FailedEvent.Remove(m_GlobalListeners[4]);
    InterstitialEventsGlobal.ShownFailEvent.Remove(m_GlobalListeners[5]);
    RewardVideoEventsGlobal.FailEvent.Remove(m_GlobalListeners[6]);
    if (m_LaunchListenerRegistered && MediationNetwork != nullptr)
    {
        MediationNetwork->RemoveInterstitialAdReadyListener(m_LaunchListener);
    }
}

// ---- switches and availability ----

bool AdsManager::IsAdsMediationRemotelyEnabled() const
{
    // The master switch. The three format switches below do not include it, so the commands test
    // both.
    return AdsAlwaysAvailableInEditor || Remote().IsAdsEnabled.Value();
}
bool AdsManager::IsBannerRemotelyEnabled() const
{
    return Remote().IsBannerEnabled.Value() || AdsAlwaysAvailableInEditor;
}
bool AdsManager::IsInterstitialRemotelyEnabled() const
{
    return Remote().IsInterstitialEnabled.Value() || AdsAlwaysAvailableInEditor;
}
bool AdsManager::IsRewardVideoRemotelyEnabled() const
{
    return Remote().IsRewardVideosEnabled.Value() || AdsAlwaysAvailableInEditor;
}

// True for a real loaded ad, but also in the editor override and with dummy ads, even before
// initialisation. Callers that go on to use the adapter must therefore check m_IsInit themselves.
bool AdsManager::IsInterstitialLoaded() const
{
    if (IsAdsMediationRemotelyEnabled() && m_IsInit && MediationNetwork != nullptr &&
        MediationNetwork->IsInterstitialAvailable())
    {
        return true;
    }
    return (engine::Application::IsEditor() && AdsAlwaysAvailableInEditor) || UseDummyAds();
}

// Follows the same rule as IsInterstitialLoaded, with the rewarded video's own availability.
bool AdsManager::IsRewardVideoLoaded() const
{
    if (IsAdsMediationRemotelyEnabled() && m_IsInit && MediationNetwork != nullptr &&
        MediationNetwork->IsRewardVideoAvailable())
    {
        return true;
    }
    return (engine::Application::IsEditor() && AdsAlwaysAvailableInEditor) || UseDummyAds();
}

// ---- start-up ----

engine::Routine AdsManager::RemoteConfigTimeoutRoutine()
{
    co_await engine::WaitForSeconds{static_cast<float>(RemoteConfigTimeoutSeconds)};
    RemoteConfigTimeout();
}

void AdsManager::RemoteConfigTimeout()
{
    InitMediation();
}

void AdsManager::OnFirebaseRemotConfigUpdated(bool)
{
    // The timer is no longer needed once the settings have reported, whatever the flag says.
    StopRoutine(m_RemoteConfigTimeout);
    InitMediation();
}

// Can be reached from the timeout and from every settings update; the flag lets it through once.
// The flag is set only past the checks, so if ads are off at the timeout, a later update that
// turns them on still starts mediation.
void AdsManager::InitMediation()
{
    if (MediationNetwork == nullptr || !IsAdsMediationRemotelyEnabled() || m_WasInitMediationCalled)
    {
        return;
    }
    m_WasInitMediationCalled = true;
    // Registered before Init, so an interstitial that becomes ready early is not missed.
    if (Remote().InterstitalSessionStartEnabled.Value())
    {
        m_LaunchListener =
            MediationNetwork->AddInterstitialAdReadyListener([this] { ShowInterstitialOnLaunch(); });
        m_LaunchListenerRegistered = true;
    }
    MediationNetwork->Init([this] { onAdsMediationInitialized(); });
}

void AdsManager::onAdsMediationInitialized()
{
    if (m_IsInit)
    {
        return;  // a repeated initialisation report starts nothing twice
    }
    // Set before the event is raised, so a listener that calls a show command is not turned away.
    m_IsInit = true;
    OnAdsMediationInitialized.Raise();
    StartRoutine(DelayedStartRoutine());
}

engine::Routine AdsManager::DelayedStartRoutine()
{
    // Gives the rest of the start-up BannerDelayStart seconds before the first ad requests.
    co_await engine::WaitForSeconds{BannerDelayStart};
    DelayedStart();
}

void AdsManager::DelayedStart()
{
    if (IsBannerRemotelyEnabled() && AutoShowBanner)
    {
        ShowBanner({}, "None", {}, {}, {});
    }
    if (IsInterstitialRemotelyEnabled())
    {
        LoadInterstitial();
    }
}

// ---- commands ----

void AdsManager::ShowBanner(BannerShown i_ShownCallback, std::string_view i_PlacementId,
                            BannerHidden i_HiddenCallback, BannerFailed i_FailedCallback,
                            BannerDestroyed i_DestroyedCallback)
{
    // A refused request is dropped without calling any callback. Passing m_IsInit also means
    // InitMediation found an adapter, which is why the commands use MediationNetwork without a
    // null check.
    if (!m_IsInit || !IsAdsMediationRemotelyEnabled() || !IsBannerRemotelyEnabled())
    {
        return;
    }
    // One event object is refilled for each banner request, so the callbacks of the latest request
    // replace the earlier ones.
    m_BannerEventsDummy.ResetCallbacks(BannerEventsGlobal, std::move(i_ShownCallback),
                                       std::move(i_HiddenCallback), std::move(i_FailedCallback),
                                       std::move(i_DestroyedCallback), i_PlacementId);
    MediationNetwork->ShowBanner(m_BannerEventsDummy);
}

void AdsManager::HideBanner()
{
    // Only initialisation is checked here and in DestroyBanner, so a banner can still be taken
    // down after the remote switch goes off.
    if (m_IsInit)
    {
        MediationNetwork->HideBanner();
    }
}

void AdsManager::DestroyBanner()
{
    if (m_IsInit)
    {
        MediationNetwork->DestroyBanner();
    }
}

void AdsManager::LoadInterstitial()
{
    if (!m_IsInit || !IsAdsMediationRemotelyEnabled() || !IsInterstitialRemotelyEnabled())
    {
        return;
    }
    MediationNetwork->LoadInterstitial();
}

bool AdsManager::IsLevelInPlay()
{
    const GameManager* game = GameManager::Find();
    // Without a GameManager no level counts as in play, and ads are allowed.
    return game != nullptr && game->GameState == eGameState::Playing;
}

void AdsManager::ShowInterstitial(InterstitialShown i_InterstitialShown, std::string_view i_PlacementId,
                                  InterstitialOpen i_InterstitialOpen, InterstitialClose i_InterstitialClose,
                                  InterstitialShownFail i_InterstitialShownFail)
{
    if (!m_IsInit || !IsAdsMediationRemotelyEnabled() || !IsInterstitialRemotelyEnabled())
    {
        return;
    }
    // Checked before the event object is refilled, so a refused call leaves the callbacks of an
    // earlier request in place.
    if (IsLevelInPlay())
    {
        LOG_WARNING(Name(), "ShowInterstitial", "a level is in play; the interstitial is not shown");
        return;
    }
    m_InterstitialEventsDummy.ResetCallbacks(InterstitialEventsGlobal, std::move(i_InterstitialShown),
                                             std::move(i_InterstitialOpen), std::move(i_InterstitialClose),
                                             std::move(i_InterstitialShownFail), i_PlacementId);
    // Dummy ads need no loading and skip the countdown preview.
    if (UseDummyAds())
    {
        MediationNetwork->ShowInterstitial(m_InterstitialEventsDummy, true);
        return;
    }
    // This request is given up, not queued: the load only helps a later call.
    if (!IsInterstitialLoaded())
    {
        LoadInterstitial();
        return;
    }
    if (ShowInterstitialPreview && AdsInterstitialPreview.Get() != nullptr)
    {
        // The countdown outlives this call, so the callback holds a Ref and checks it, in case the
        // manager is gone by then.
        engine::Ref<AdsManager> self = this;
        AdsInterstitialPreview->Show(
            [self]
            {
                if (AdsManager* manager = self.Get())
                {
                    manager->ShowInterstitialNow(false);
                }
            },
            {});
        return;
    }
    ShowInterstitialNow(false);
}

// The level check is repeated because the preview takes time, 1.5 s with its defaults, and a level
// may start meanwhile.
void AdsManager::ShowInterstitialNow(bool i_IsDummyAd)
{
    if (IsLevelInPlay())
    {
        LOG_WARNING(Name(), "ShowInterstitial",
                    "the level started during the countdown; the interstitial is not shown");
        return;
    }
    MediationNetwork->ShowInterstitial(m_InterstitialEventsDummy, i_IsDummyAd);
}

// The caller learns the outcome of the request from the return value; on an early return no
// callback is called here. Unlike an interstitial, a rewarded video may be requested during a
// level, and a missing one does not trigger a load.
eRewardVideoCallResult AdsManager::ShowRewardVideo(RewardVideoSuccess i_SuccessCallback,
                                                   std::string_view i_PlacementName,
                                                   RewardVideoOpen i_OpenCallback,
                                                   RewardVideoClose i_CloseCallback,
                                                   RewardVideoFail i_FailCallback)
{
    if (!m_IsInit)
    {
        return eRewardVideoCallResult::AdsMediationNotInitialized;
    }
    if (!IsAdsMediationRemotelyEnabled())
    {
        LOG_ERROR(Name(), "ShowRewardVideo", "Ads Mediation is disabled by RemoteSettings");
        return eRewardVideoCallResult::AdsMediationIsDisabledByRemoteSettings;
    }
    if (!IsRewardVideoRemotelyEnabled())
    {
        LOG_ERROR(Name(), "ShowRewardVideo", "RewardVideo is disabled by RemoteSettings");
        return eRewardVideoCallResult::RewardVideoIsDisabledByRemoteSettings;
    }
    // Done before the availability check, so even a request answered with
    // RewardVideoIsNotAvailable replaces the stored callbacks.
    m_RewardVideoCallbacksDummy.ResetCallbacks(RewardVideoEventsGlobal, std::move(i_SuccessCallback),
                                               std::move(i_OpenCallback), std::move(i_CloseCallback),
                                               std::move(i_FailCallback), i_PlacementName);
    if (UseDummyAds())
    {
        MediationNetwork->ShowRewardVideo(m_RewardVideoCallbacksDummy, true);
        return eRewardVideoCallResult::Success;
    }
    if (!IsRewardVideoLoaded())
    {
        return eRewardVideoCallResult::RewardVideoIsNotAvailable;
    }
    MediationNetwork->ShowRewardVideo(m_RewardVideoCallbacksDummy, false);
    return eRewardVideoCallResult::Success;
}

void AdsManager::ShowMediationDebugPanel()
{
    // Needs only an adapter, not a finished initialisation, so it can help when start-up hangs.
    if (MediationNetwork != nullptr)
    {
        MediationNetwork->ShowMediationDebugger();
    }
}

// ---- level hooks ----

void AdsManager::LevelCompleted()
{
    // Kept until LevelLoaded, which picks the pacing path by it.
    m_IsLevelCompleted = true;
}

void AdsManager::LevelFailed()
{
    m_IsLevelCompleted = false;
}

void AdsManager::LevelLoaded()
{
    StorageManager& storage = StorageManager::Instance();
    // No interstitial on a first attempt, nor right after a level on which a rewarded video was
    // watched successfully.
    if (!storage.IsFirstAttempt() && !m_IsRewardVideoShownOnThisLevel)
    {
        if (m_IsLevelCompleted)
        {
            // After a win the pacing handler sees the stored level lowered by one: 8 becomes 7 for
            // the call and then 8 again. Nothing may return between the two writes, or the player
            // would lose a level.
            storage.SetCurrentLevel(storage.CurrentLevel() - 1);
            TryShowInterstitial(true);
            storage.SetCurrentLevel(storage.CurrentLevel() + 1);
        }
        else
        {
            TryShowInterstitial(false);
        }
    }
    // Cleared after the check, so one video spares the player one interstitial opportunity.
    m_IsRewardVideoShownOnThisLevel = false;
}

void AdsManager::TryShowInterstitial(bool i_IsLevelCompleted)
{
    // In time-based mode a win and a loss are treated alike; otherwise each has its own type.
    const InterstitialType type =
        Remote().IsInterstitialTimeBased()
            ? InterstitialType::TimeBased
            : (i_IsLevelCompleted ? InterstitialType::LevelCompleted : InterstitialType::LevelFailed);
    InterstitialHandler.TryShowInterstitial(type);
}

void AdsManager::ShowInterstitialOnLaunch()
{
    // The switch is read again, since the remote settings may have changed after the listener was
    // added.
    if (Remote().InterstitalSessionStartEnabled.Value())
    {
        ShowInterstitial({}, "None", {}, {}, {});
    }
    if (m_LaunchListenerRegistered && MediationNetwork != nullptr)
    {
        // The launch ad gets one chance: the listener goes even if ShowInterstitial refused.
        // Clearing the flag keeps OnDestroy from removing it a second time.
        m_LaunchListenerRegistered = false;
        MediationNetwork->RemoveInterstitialAdReadyListener(m_LaunchListener);
    }
}

// ---- every frame ----

void AdsManager::Update()
{
    if (!m_IsInit)
    {
        return;
    }
    // Availability is polled at an interval and not each frame.
    m_RVAvailbilityCounterChecker -= engine::Time::DeltaTime();
    if (m_RVAvailbilityCounterChecker <= 0.0f)
    {
        m_RVAvailbilityCounterChecker = k_RVAvailbilityCounterCheckerTimer;
        CheckRewardVideoAvailability();
    }
}

void AdsManager::CheckRewardVideoAvailability()
{
    const bool loaded = IsRewardVideoLoaded();
    if (loaded != m_RVAvailabilityState)
    {
        // Stored before the event is raised, so a check made from inside a listener does not
        // report the same change twice.
        m_RVAvailabilityState = loaded;
        OnRewardVideoAvailabilityChange.Raise(loaded);
    }
}

void AdsManager::OnApplicationPause(bool i_Paused)
{
    // Pauses in the editor are not passed on to the adapter.
    if (!engine::Application::IsEditor() && MediationNetwork != nullptr)
    {
        MediationNetwork->OnAppPause(i_Paused);
    }
}

// ---- global listeners ----

void AdsManager::onBannerShown(const std::string&)
{
    // The placement is dropped here; the banner strip listens to this event without arguments.
    OnBannerShown.Raise();
}

void AdsManager::onBannerHidden(const std::string&)
{
    OnBannerHidden.Raise();
}

void AdsManager::onInterstitialShown(const std::string&)
{
    StorageManager& storage = StorageManager::Instance();
    storage.SetTotalInterstitialsWatched(storage.TotalInterstitialsWatched() + 1);
    // The cool-down restarts when the ad is shown, not when it closes.
    storage.InterstitialCoolDownCounter = Remote().InterstitialCoolDown.Value();
}

void AdsManager::onRewardVideoClosed(const std::string&, bool i_IsRVSuccess)
{
    // The video just shown is used up, and the check counts game time, which stood still while
    // it played: without a check now, a next video that loads before the next check would find
    // the last report still saying "available" and never be reported.
    if (m_IsInit)
    {
        CheckRewardVideoAvailability();
    }
    // A video closed without success adds nothing to the total and leaves the cool-down and the
    // level flag alone.
    if (!i_IsRVSuccess)
    {
        return;
    }
    StorageManager& storage = StorageManager::Instance();
    storage.SetTotalVideosWatched(storage.TotalVideosWatched() + 1);
    // Replaces what is left of the cool-down instead of adding to it: with 50 left and a remote
    // value of 30, it becomes 30.
    storage.InterstitialCoolDownCounter = Remote().RewardVideoCoolDown.Value();
    m_IsRewardVideoShownOnThisLevel = true;
}
}  // namespace TorvinSDKSlim
