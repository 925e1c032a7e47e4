/*
 * Translates game events (launch, level progress, ads, rating, pause) into calls on the Facebook,
 * GameAnalytics, AppMetrica and AppsFlyer clients. Most events pass through LogEvent, which feeds
 * Facebook and GameAnalytics, while AppMetrica and AppsFlyer get separate calls with their own
 * names and parameters. OnCreateEvent sets the services up, Start hooks the global ad events and
 * begins the launch event, and OnDestroy undoes the subscriptions. The methods share scratch
 * members (m_Params, m_DummyKV, m_SdkParams, m_Text, m_Name) that the next event overwrites, so
 * the order in which they are filled and sent matters.
 */
#include "analytics/AnalyticsServicesManager.h"

#include <charconv>

#include "framework/AdsManager.h"
#include "framework/GameManager.h"
#include "framework/GameSettings.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"
#include "platform/device/Application.h"
#include "platform/sdk/RemoteConfigService.h"

namespace TorvinSDKSlim
{
namespace
{
constexpr std::string_view k_None = "None";
constexpr std::string_view k_Network = "ironSource";

// Appends to o_Out without clearing it. The longest 64-bit value, with its minus sign, takes 20
// characters, so the 24-byte buffer cannot overflow and the error code of to_chars needs no check.
void AppendInt(std::string& o_Out, long long i_Value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i_Value);
    o_Out.append(buffer, result.ptr);
}

StorageManager& Storage()
{
    return StorageManager::Instance();
}
FirebaseRemoteConfig& Remote()
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig;
}
}  // namespace

// Gives access to a reusable slot and sets the used size to i_Index + 1, whatever it was before.
// Slots must therefore be taken in rising order: Param(6) followed by Param(4) leaves only five in
// use. The vector never shrinks, so slots past m_ParamsSize can hold pairs of an earlier event,
// and a call that grows it invalidates references and spans taken before.
kv& AnalyticsServicesManager::Param(std::size_t i_Index)
{
    if (m_Params.size() <= i_Index)
    {
        m_Params.resize(i_Index + 1);
    }
    m_ParamsSize = i_Index + 1;
    return m_Params[i_Index];
}

// Shifts a zero-based stored level to the one-based number that is reported: a stored 4 gives 5
// when IsCurrentLevelZeroBased is set, and 4 otherwise.
int AnalyticsServicesManager::HighScoreLevel() const
{
    return Storage().HighScoreLevel() + (IsCurrentLevelZeroBased ? 1 : 0);
}

// Pads single digits to two characters so that level ids up to 99 sort correctly as text: 7 gives
// "07", 12 gives "12". A negative level gets no padding.
std::string AnalyticsServicesManager::LevelText() const
{
    const int level = CurrentLevel();
    std::string text;
    if (level >= 0 && level < 10)
    {
        text += '0';
    }
    AppendInt(text, level);
    return text;
}

// Joins at most the first two ids with a space; further ids are left out, and an empty list gives
// an empty string.
std::string AnalyticsServicesManager::GetFacebookAppIds() const
{
    const std::vector<std::string>& ids = GameSettings::Instance()->Analytics.FacebookAppIds;
    if (ids.empty())
    {
        return {};
    }
    return ids.size() == 1 ? ids[0] : ids[0] + " " + ids[1];
}

// Builds one readable line that LogAppLaunchEvent sends as its action. The level here comes from
// HighScoreLevel(), so it includes the zero-based shift. A missing id becomes empty text while the
// space between the two stays.
std::string AnalyticsServicesManager::GameLaunchDetails() const
{
    const std::vector<std::string>& ids = GameSettings::Instance()->Analytics.FacebookAppIds;
    std::string text = "GameLaunch: " + std::to_string(Storage().GameLaunchCount());
    text += " HighScoreLevel: " + std::to_string(HighScoreLevel());
    text += " TotalAttempts: " + std::to_string(Storage().TotalAttempts());
    text += " TotalVideosWatched: " + std::to_string(Storage().TotalVideosWatched());
    text += " FbIds: " + (ids.size() > 0 ? ids[0] : std::string()) + " " +
            (ids.size() > 1 ? ids[1] : std::string());
    text += " Name: " + std::string(engine::Application::ProductName());
    text += " Config: " + Remote().ConfigVersion.Value();
    return text;
}

// For this and the two checks below, a service counts as enabled when its id in the general
// settings is not empty.
bool AnalyticsServicesManager::IsAppsFlyerEnabled() const
{
    return !GameSettings::Instance()->General.AppsFlyerId.empty();
}
bool AnalyticsServicesManager::IsAdjustEnabled() const
{
    return !GameSettings::Instance()->General.AdjustId.empty();
}
bool AnalyticsServicesManager::IsAppMetricaEnabled() const
{
    return !GameSettings::Instance()->General.AppMetricaId.empty();
}

void AnalyticsServicesManager::onConversionDataSuccess(std::string_view /*i_ConversionData*/)
{
    // The attribution data is not used by this game.
}
void AnalyticsServicesManager::onAppOpenAttribution(std::string_view /*i_AttributionData*/) {}

// The reserved capacity lets the scratch vectors be refilled per event without reallocating while
// an event stays within it. The collector address is set before InitAnalyticServices so that it is
// in place when the services start.
void AnalyticsServicesManager::OnCreateEvent()
{
    AnalyticsManager::OnCreateEvent();
    m_AnalyticsDictionary.reserve(16);
    m_AppMetricaParams.reserve(8);
    m_Params.reserve(16);
    m_SdkParams.reserve(16);
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->SetCollectorUrl(GameSettings::Instance()->Analytics.CollectorUrl);
    }
    InitAnalyticServices();
}

// Can be called again without repeating finished work, since each service is guarded by its own
// flag. GameAnalytics is marked at once, Facebook only when its asynchronous initialisation
// reports back, and the Firebase branch merely subscribes to events.
void AnalyticsServicesManager::InitAnalyticServices()
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (IsFacebookAnalyticsEnabled() && !m_IsFacebookAnalyticsInitialized)
    {
        // Facebook's answer may come after this object is destroyed, so the callback goes through
        // a Ref.
        engine::Ref<AnalyticsServicesManager> self(this);
        FacebookInit(
            [self]
            {
                if (AnalyticsServicesManager* manager = self.Get())
                {
                    manager->OnFacebookAnalyticsInitialized();
                }
            });
    }
    if (IsGameAnalyticsEnabled() && !m_IsGameAnalyticsInitialized)
    {
        m_IsGameAnalyticsInitialized = true;
        if (sdk != nullptr)
        {
            const AnalyticsEditor& settings = GameSettings::Instance()->Analytics;
            // GameAnalytics wants the permitted custom dimension values declared before
            // Initialize, so these three calls must stay ahead of it.
            sdk->GameAnalytics().SetAvailableCustomDimensions(1, settings.GameAnalyticsCustomDimensions01);
            sdk->GameAnalytics().SetAvailableCustomDimensions(2, settings.GameAnalyticsCustomDimensions02);
            sdk->GameAnalytics().SetAvailableCustomDimensions(3, settings.GameAnalyticsCustomDimensions03);
            sdk->GameAnalytics().Initialize();
            sdk->GameAnalytics().SetMaxErrorReports(100);
        }
        OnGameAnalyticsInitialized();
    }
    if (IsFirebaseAnalyticsEnabled() && !m_IsFirebaseInitialized && !m_SubscribedToFirebase)
    {
        // This flag keeps a second call from subscribing twice and tells OnDestroy that there is
        // something to unsubscribe. The first event starts the delayed launch event, the second
        // reports the configuration version.
        m_SubscribedToFirebase = true;
        OnFirebaseInitializedEvent.Subscribe<&AnalyticsServicesManager::logAppLaunchEventDelayed>(this);
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated
            .Subscribe<&AnalyticsServicesManager::OnFirebaseRemotConfigUpdated>(this);
    }
}

// Starts Facebook when needed and reports the app as activated. Without SDK clients it does
// nothing, and i_OnInitialized is not called.
void AnalyticsServicesManager::FacebookInit(std::function<void()> i_OnInitialized)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (sdk == nullptr)
    {
        return;
    }
    if (sdk->Facebook().IsInitialized())
    {
        sdk->Facebook().ActivateApp();
        return;
    }
    engine::Ref<AnalyticsServicesManager> self(this);
    sdk->Facebook().Init(
        [self, done = std::move(i_OnInitialized)]
        {
            // Both the manager and the SDK clients are looked up afresh, because either may have
            // gone while the initialisation was running.
            AnalyticsServicesManager* manager = self.Get();
            engine::sdk::AnalyticsClients* current = engine::sdk::AnalyticsClients::Current();
            if (manager == nullptr || current == nullptr)
            {
                return;
            }
            // Set before done() runs, so events logged from that callback already pass the
            // Facebook check in LogEvent.
            manager->m_IsFacebookAnalyticsInitialized = true;
            current->Facebook().ActivateApp();
            if (done)
            {
                done();
            }
        });
}

void AnalyticsServicesManager::Start()
{
    AnalyticsManager::Start();
    if (!m_SubscribedToAds)
    {
        m_SubscribedToAds = true;
        engine::Ref<AnalyticsServicesManager> self(this);
        // Wraps a member function as an event handler that does nothing once the manager is gone.
        // The trailing parameter pack lets the same wrapper serve the success events, which carry
        // only a placement, and the failure events, which add an error.
        auto with = [self](auto i_Call)
        {
            return [self, i_Call](const std::string& i_Placement, auto&&... i_Rest)
            {
                if (AnalyticsServicesManager* manager = self.Get())
                {
                    (manager->*i_Call)(i_Placement, i_Rest...);
                }
            };
        };
        // Each returned handle is kept at a fixed index, and OnDestroy removes it from the same
        // event by that index. Adding or reordering an event means changing both places together.
        m_AdHandlers[0] = AdsManagerBase::BannerEventsGlobal.ShownEvent.Add(
            with(&AnalyticsServicesManager::LogBannerShownSuccess));
        m_AdHandlers[1] = AdsManagerBase::BannerEventsGlobal.FailedEvent.Add(
            with(&AnalyticsServicesManager::LogBannerShownFailed));
        m_AdHandlers[2] = AdsManagerBase::InterstitialEventsGlobal.ShownEvent.Add(
            with(&AnalyticsServicesManager::LogInterstitialShownSuccess));
        m_AdHandlers[3] = AdsManagerBase::InterstitialEventsGlobal.ShownFailEvent.Add(
            with(&AnalyticsServicesManager::LogInterstitialShownFailed));
        m_AdHandlers[4] = AdsManagerBase::RewardVideoEventsGlobal.SuccessEvent.Add(
            with(&AnalyticsServicesManager::LogRewardVideoShownSuccess));
        m_AdHandlers[5] = AdsManagerBase::RewardVideoEventsGlobal.FailEvent.Add(
            with(&AnalyticsServicesManager::LogRewardVideoShownFailed));
    }
    // Runs after the ad handlers are in place. When Firebase is enabled this starts only
    // AppsFlyer, and the launch event is left to the readiness event.
    OnAppLaunch();
    if (engine::sdk::RemoteConfigService::Current() != nullptr)
    {
        OnFirebaseInitialized();
    }
}

void AnalyticsServicesManager::OnDestroy()
{
    AnalyticsManager::OnDestroy();
    // The flags limit removal to what was really added: Start may not have run, and the Firebase
    // subscription exists only when that service was enabled.
    if (m_SubscribedToAds)
    {
        AdsManagerBase::BannerEventsGlobal.ShownEvent.Remove(m_AdHandlers[0]);
        AdsManagerBase::BannerEventsGlobal.FailedEvent.Remove(m_AdHandlers[1]);
        AdsManagerBase::InterstitialEventsGlobal.ShownEvent.Remove(m_AdHandlers[2]);
        AdsManagerBase::InterstitialEventsGlobal.ShownFailEvent.Remove(m_AdHandlers[3]);
        AdsManagerBase::RewardVideoEventsGlobal.SuccessEvent.Remove(m_AdHandlers[4]);
        AdsManagerBase::RewardVideoEventsGlobal.FailEvent.Remove(m_AdHandlers[5]);
        m_SubscribedToAds = false;
    }
    if (m_SubscribedToFirebase)
    {
        OnFirebaseInitializedEvent.Unsubscribe<&AnalyticsServicesManager::logAppLaunchEventDelayed>(this);
        RemoteSettingsManager::OnFirebaseRemotConfigUpdated
            .Unsubscribe<&AnalyticsServicesManager::OnFirebaseRemotConfigUpdated>(this);
        m_SubscribedToFirebase = false;
    }
}

// AppsFlyer starts in either case; only the launch event depends on Firebase. Without Firebase
// there is no readiness to wait for, so the event is scheduled directly.
void AnalyticsServicesManager::OnAppLaunch()
{
    InitAppsFlyer();
    if (IsFirebaseAnalyticsEnabled())
    {
        return;  // the launch event waits for the service's readiness
    }
    logAppLaunchEventDelayed();
}

void AnalyticsServicesManager::InitAppsFlyer()
{
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        // Debug mode and the id are set before StartSDK, which begins the session. Passing this
        // makes the manager the receiver of the attribution callbacks above.
        sdk->AppsFlyer().SetIsDebug(false);
        sdk->AppsFlyer().InitSDK(GameSettings::Instance()->General.AppsFlyerId, this);
        sdk->AppsFlyer().StartSDK();
    }
    // Set even when there are no SDK clients, which is why LogAppsFlyerEvent checks the client as
    // well as this flag.
    m_IsAppsFlyerInitialized = true;
}

// Schedules the launch event at most once, though it can be reached both from OnAppLaunch and from
// the Firebase event. On an inactive object it returns before setting the flag, so a later call
// can still schedule it.
void AnalyticsServicesManager::logAppLaunchEventDelayed()
{
    if (m_LaunchEventScheduled || !Object().ActiveInHierarchy())
    {
        return;
    }
    m_LaunchEventScheduled = true;
    StartRoutine(LaunchEventRoutine());
}

// The launch figures are read after the wait, so the event carries the values current at that
// moment and not those at scheduling.
engine::Routine AnalyticsServicesManager::LaunchEventRoutine()
{
    co_await engine::WaitForSeconds{k_LaunchEventDelay};
    LogAppLaunchEvent();
}

// Sends the launch figures to Facebook and GameAnalytics through LogEvent, and optionally a single
// count to AppsFlyer. The device id property is set even when SendGameLaunchEvent is off.
void AnalyticsServicesManager::LogAppLaunchEvent()
{
    if (SendGameLaunchEvent)
    {
        StorageManager& storage = Storage();
        const std::string details = GameLaunchDetails();
        Param(0) = kv("GameLaunchCount", static_cast<std::int64_t>(storage.GameLaunchCount()));
        Param(1) = kv("HighScoreLevel", static_cast<std::int64_t>(storage.HighScoreLevel()));
        Param(2) = kv("TotalAttempts", static_cast<std::int64_t>(storage.TotalAttempts()));
        Param(3) = kv("TotalVideosWatched", static_cast<std::int64_t>(storage.TotalVideosWatched()));
        Param(4) = kv("FacebookAppIds", GetFacebookAppIds());
        // Takes exactly the five pairs filled above; slots beyond them may still hold data of an
        // earlier event.
        const std::vector<kv> params(m_Params.begin(), m_Params.begin() + 5);
        LogEvent("LogAppLaunchEvent", details, k_None, 0, params);
        if (SendGameLaunchEventAppsFlyer)
        {
            LogAppsFlyerEvent("app_launch", {{"GameLaunchCount", std::to_string(storage.GameLaunchCount())}});
        }
    }
    SetProperty("UDID", engine::Application::DeviceId());
}

// Sends one event to Facebook as a flat set of parameters and to GameAnalytics as a
// colon-separated name; in the editor it sends neither. i_Value and i_Params each reach one side
// only: the number goes to GameAnalytics, the pairs to Facebook. Callers pass a span over
// m_Params, so nothing called from here may use Param(), which could move those slots. m_DummyKV
// is overwritten on the Facebook path.
void AnalyticsServicesManager::LogEvent(std::string_view i_EventCategory, std::string_view i_EventAction,
                                        std::string_view i_EventLabel, long i_Value,
                                        std::span<const kv> i_Params)
{
    if (engine::Application::IsEditor())
    {
        return;
    }
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (IsFacebookAnalyticsEnabled() && m_IsFacebookAnalyticsInitialized && sdk != nullptr)
    {
        // Only the used count is reset; the entries stay, so their strings can be reused by the
        // next event.
        m_AnalyticsDictionarySize = 0;
        // Linear search is enough for the handful of keys in an event. Because the first value
        // stays, the category or action pair added below wins over a parameter with the same key.
        auto add = [&](std::string_view i_Key, const kv& i_Value)
        {
            for (std::size_t i = 0; i < m_AnalyticsDictionarySize; ++i)
            {
                if (m_AnalyticsDictionary[i].first == i_Key)
                {
                    return;  // the first value of a key stays
                }
            }
            if (m_AnalyticsDictionary.size() <= m_AnalyticsDictionarySize)
            {
                m_AnalyticsDictionary.emplace_back();
            }
            auto& entry = m_AnalyticsDictionary[m_AnalyticsDictionarySize++];
            entry.first.assign(i_Key);
            entry.second = i_Value;
        };
        // The label "None" marks an event with no label. Then the category is the key and the
        // action its value, as in RateUs = result; otherwise the action is the key and the label
        // its value, as in LevelId = "07" for LevelStarted. The key stored in m_DummyKV itself is
        // not read here.
        if (i_EventLabel == k_None)
        {
            m_DummyKV.SetValueString(i_EventAction);
            add(i_EventCategory, m_DummyKV);
        }
        else
        {
            m_DummyKV.SetValueString(i_EventLabel);
            add(i_EventAction, m_DummyKV);
        }
        for (const kv& param : i_Params)
        {
            // A pair with no value type set is dropped here, so the last branch of the loop below
            // can only meet doubles.
            if (param.IsString || param.IsLong || param.IsDouble)
            {
                add(param.key, param);
            }
        }
        m_SdkParams.clear();
        for (std::size_t i = 0; i < m_AnalyticsDictionarySize; ++i)
        {
            const auto& [key, value] = m_AnalyticsDictionary[i];
            if (value.IsString)
            {
                m_SdkParams.push_back(engine::sdk::AnalyticsParam::Str(key, value.valueString));
            }
            else if (value.IsLong)
            {
                m_SdkParams.push_back(engine::sdk::AnalyticsParam::Int(key, value.valueLong));
            }
            else
            {
                m_SdkParams.push_back(engine::sdk::AnalyticsParam::Real(key, value.valueDouble));
            }
        }
        sdk->Facebook().LogAppEvent(i_EventCategory, std::nullopt, m_SdkParams);
    }
    if (IsGameAnalyticsEnabled() && m_IsGameAnalyticsInitialized)
    {
        // The launch event has a long descriptive action that would make a different GameAnalytics
        // name for each set of figures. A short name replaces it: on the third launch it is
        // "LogAppLaunchEvent:GameLaunchCount:3", with the total attempts as its value.
        if (i_EventCategory == "LogAppLaunchEvent")
        {
            m_Text.clear();
            AppendInt(m_Text, Storage().GameLaunchCount());
            LogGameAnalyticsEvent("LogAppLaunchEvent", "GameLaunchCount", m_Text, Storage().TotalAttempts());
        }
        else
        {
            LogGameAnalyticsEvent(i_EventCategory, i_EventAction, i_EventLabel, i_Value);
        }
    }
}

// Builds the name from up to three parts, and the label is used only when there is an action.
// "None" is ordinary text here, so LogOpenUrlEvent arrives as "OpenUrlAppPage:None:None".
void AnalyticsServicesManager::LogGameAnalyticsEvent(std::string_view i_EventCategory,
                                                     std::string_view i_EventAction,
                                                     std::string_view i_EventLabel, long i_Value)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (!IsGameAnalyticsEnabled() || !m_IsGameAnalyticsInitialized || sdk == nullptr)
    {
        return;
    }
    m_Name.assign(i_EventCategory);
    if (!i_EventAction.empty())
    {
        m_Name += ':';
        m_Name += i_EventAction;
        if (!i_EventLabel.empty())
        {
            m_Name += ':';
            m_Name += i_EventLabel;
        }
    }
    sdk->GameAnalytics().NewDesignEvent(m_Name, static_cast<double>(i_Value));
}

void AnalyticsServicesManager::LogGAException(std::string_view i_FuctionName, std::string_view i_ExMessage,
                                              std::string_view i_StackTrace)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (!IsGameAnalyticsEnabled() || sdk == nullptr)
    {
        return;
    }
    // Each report raises the limit by five before sending one event, for example from 100 to 105
    // on the first, so reports sent from here do not use up the allowance set at initialisation.
    sdk->GameAnalytics().SetMaxErrorReports(sdk->GameAnalytics().MaxErrorReports() + 5);
    sdk->GameAnalytics().NewErrorEvent(std::string(i_FuctionName) + " Error: " + std::string(i_ExMessage),
                                       i_StackTrace);
}

// Puts the current level in front of the caller's pairs, so callers need not add it. Pairs without
// a value type are skipped. i_KeyPairs may point at m_DummyKV, which this method leaves alone, but
// m_SdkParams is rebuilt.
void AnalyticsServicesManager::LogAppMetricaEvent(std::string_view i_EventName,
                                                  std::span<const kv> i_KeyPairs)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (sdk == nullptr)
    {
        return;
    }
    m_SdkParams.clear();
    m_SdkParams.push_back(engine::sdk::AnalyticsParam::Int("level", CurrentLevel()));
    for (const kv& pair : i_KeyPairs)
    {
        if (pair.IsString)
        {
            m_SdkParams.push_back(engine::sdk::AnalyticsParam::Str(pair.key, pair.valueString));
        }
        else if (pair.IsLong)
        {
            m_SdkParams.push_back(engine::sdk::AnalyticsParam::Int(pair.key, pair.valueLong));
        }
        else if (pair.IsDouble)
        {
            m_SdkParams.push_back(engine::sdk::AnalyticsParam::Real(pair.key, pair.valueDouble));
        }
    }
    sdk->AppMetrica().ReportEvent(i_EventName, m_SdkParams);
    // Flushes after each event so that it does not wait in the buffer for a later send.
    sdk->AppMetrica().SendEventsBuffer();
}

void AnalyticsServicesManager::LogAppsFlyerEvent(std::string_view i_EventName,
                                                 const std::map<std::string, std::string>& i_EventValue)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (m_IsAppsFlyerInitialized && sdk != nullptr)
    {
        sdk->AppsFlyer().SendEvent(i_EventName, i_EventValue);
    }
}

// Records a Facebook user property and then sends the whole set collected so far. A call made
// before Facebook is initialised returns without storing the key, so a later call with that key
// can still succeed.
void AnalyticsServicesManager::SetProperty(std::string_view i_Key, std::string_view i_Value)
{
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (!IsFacebookAnalyticsEnabled() || !m_IsFacebookAnalyticsInitialized || sdk == nullptr)
    {
        return;
    }
    for (const auto& [key, value] : m_FbPropertyDictionary)
    {
        if (key == i_Key)
        {
            return;  // a property already sent is never updated
        }
    }
    m_FbPropertyDictionary.emplace_back(std::string(i_Key), std::string(i_Value));
    // The device id serves as the user id and is set first, so the properties that follow belong
    // to that user.
    sdk->Facebook().SetUserID(engine::Application::DeviceId());
    std::vector<engine::sdk::AnalyticsParam> properties;
    for (const auto& [key, value] : m_FbPropertyDictionary)
    {
        properties.push_back(engine::sdk::AnalyticsParam::Str(key, value));
    }
    sdk->Facebook().UpdateUserProperties(properties);
}

// Reports the version whatever the update result was. SetProperty keeps the first version it
// accepted, while the GameAnalytics and Facebook events below go out on each update. For a version
// "12" the GameAnalytics dimension and event name are both "ConfigVersion_12".
void AnalyticsServicesManager::OnFirebaseRemotConfigUpdated(bool /*i_UpdateResult*/)
{
    const std::string version = Remote().ConfigVersion.Value();
    SetProperty("ConfigVersion", version);
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (sdk == nullptr)
    {
        return;
    }
    if (IsGameAnalyticsEnabled() && m_IsGameAnalyticsInitialized)
    {
        const std::string dimension = "ConfigVersion_" + version;
        sdk->GameAnalytics().SetCustomDimension01(dimension);
        sdk->GameAnalytics().NewDesignEvent(dimension, 0.0);
    }
    if (IsFacebookAnalyticsEnabled() && m_IsFacebookAnalyticsInitialized)
    {
        const engine::sdk::AnalyticsParam param = engine::sdk::AnalyticsParam::Str("Version", version);
        sdk->Facebook().LogAppEvent("ConfigVersion", std::nullopt, std::span(&param, 1));
    }
}

// Fills the shared slots with the figures common to level events: five pairs normally, seven after
// a failure. CurrentLevelAttempts sits in slot 4 or in slot 6 accordingly, which matters to code
// that goes on to write slots by index. The result is valid until the next use of Param().
void AnalyticsServicesManager::FillLevelParams(bool i_Failed)
{
    StorageManager& storage = Storage();
    m_ParamsSize = 0;
    Param(0).key = "CurrentScore";
    m_Params[0].SetValueLong(storage.CurrentScore());
    Param(1).key = "HighScore";
    m_Params[1].SetValueLong(storage.HighScore());
    Param(2).key = "CurrentLevel";
    m_Params[2].SetValueLong(CurrentLevel());
    Param(3).key = "HighScoreLevel";
    m_Params[3].SetValueLong(HighScoreLevel());
    if (i_Failed)
    {
        Param(4).key = "GameOverSessionAttempts";
        m_Params[4].SetValueLong(storage.GameOverSessionAttempts());
        Param(5).key = "TotalAttempts";
        m_Params[5].SetValueLong(storage.TotalAttempts());
        Param(6).key = "CurrentLevelAttempts";
        m_Params[6].SetValueLong(storage.CurrentLevelAttempts());
    }
    else
    {
        Param(4).key = "CurrentLevelAttempts";
        m_Params[4].SetValueLong(storage.CurrentLevelAttempts());
    }
}

void AnalyticsServicesManager::LevelLoaded()
{
    AnalyticsManager::LevelLoaded();  // sends nothing; asks the rate-us popup
}

// Reports the start in three forms. For level 7, LogEvent gives GameAnalytics the name
// "LevelStarted:LevelId:07" and Facebook the filled pairs, the progression event carries "07", and
// AppMetrica gets the number 7 through its own level parameter.
void AnalyticsServicesManager::LevelStarted()
{
    FillLevelParams(false);
    const std::string level = LevelText();
    LogEvent("LevelStarted", "LevelId", level, 0, std::span<const kv>(m_Params.data(), m_ParamsSize));
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->GameAnalytics().NewProgressionEvent(engine::sdk::GameAnalyticsSdk::eProgressionStatus::Start,
                                                 level);
    }
    LogAppMetricaEvent("level_start", {});
}

void AnalyticsServicesManager::LevelCompleted()
{
    FillLevelParams(false);
    const std::string level = LevelText();
    LogEvent("LevelCompleted", "LevelId", level, 0, std::span<const kv>(m_Params.data(), m_ParamsSize));
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->GameAnalytics().NewProgressionEvent(engine::sdk::GameAnalyticsSdk::eProgressionStatus::Complete,
                                                 level);
    }
    // Must come after LogEvent, which uses m_DummyKV as scratch on its Facebook path and would
    // overwrite the result.
    m_DummyKV = kv("result", "win");
    LogAppMetricaEvent("level_finish", std::span<const kv>(&m_DummyKV, 1));
    // Asked last, once the completion events are out; a failed level makes no such request.
    RequestRateUs(static_cast<int>(ePopupMode::LevelComplete));
}

// Differs from completion in the two extra attempt counters and in the "lose" result. AppMetrica
// gets the same event name, "level_finish", for both outcomes, so only the result tells them
// apart.
void AnalyticsServicesManager::LevelFailed()
{
    FillLevelParams(true);
    const std::string level = LevelText();
    LogEvent("LevelFailed", "LevelId", level, 0, std::span<const kv>(m_Params.data(), m_ParamsSize));
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->GameAnalytics().NewProgressionEvent(engine::sdk::GameAnalyticsSdk::eProgressionStatus::Fail,
                                                 level);
    }
    // Set after LogEvent for the same reason as in LevelCompleted.
    m_DummyKV = kv("result", "lose");
    LogAppMetricaEvent("level_finish", std::span<const kv>(&m_DummyKV, 1));
}

void AnalyticsServicesManager::LevelContinued()
{
    FillLevelParams(false);
    FirebaseRemoteConfig& remote = Remote();
    // Slot 4 is rewritten with the remote setting, under the key of that setting, and slot 5 is
    // added. Six pairs go out: the four score and level figures, then the allowed and the used
    // number of continues.
    Param(4).key = remote.MaxContinueAmount.Key;
    m_Params[4].SetValueLong(remote.MaxContinueAmount.Value());
    Param(5).key = "CurrContinueAmount";
    m_Params[5].SetValueLong(GameManager::Instance().CurrContinueAmount);
    LogEvent("LevelContinued", "LevelId", LevelText(), 0, std::span<const kv>(m_Params.data(), m_ParamsSize));
}

// The caller's pairs reach Facebook only. A pair keyed "LevelId" would be ignored there, since the
// level text is added first under that key.
void AnalyticsServicesManager::LogLevelProgress(std::span<const kv> i_Params)
{
    LogEvent("LogLevelProgress", "LevelId", LevelText(), 0, i_Params);
}

// This form reports the number of stars to AppMetrica, and the one below the result text, both
// under the key "rate_result". The text result goes to LogEvent in both. The pair is built after
// LogEvent, which may overwrite m_DummyKV.
void AnalyticsServicesManager::LogRateUsEvent(std::string_view i_RateUsResult, int i_NumberOfStars)
{
    LogEvent("RateUs", i_RateUsResult, k_None, 0);
    m_DummyKV = kv("rate_result", i_NumberOfStars);
    LogAppMetricaEvent("rate_us", std::span<const kv>(&m_DummyKV, 1));
}

void AnalyticsServicesManager::LogRateUsEvent(std::string_view i_RateUsResult)
{
    LogEvent("RateUs", i_RateUsResult, k_None, 0);
    m_DummyKV = kv("rate_result", i_RateUsResult);
    LogAppMetricaEvent("rate_us", std::span<const kv>(&m_DummyKV, 1));
}

// With neither action nor label, Facebook receives the single pair OpenUrlAppPage = "None".
void AnalyticsServicesManager::LogOpenUrlEvent()
{
    LogEvent("OpenUrlAppPage", k_None, k_None, 0);
}

void AnalyticsServicesManager::LogOpenFromNotification(std::string_view i_Name)
{
    LogEvent("LogOpenFromNotification", i_Name, k_None, 0);
}

// Both pausing and resuming are logged, but only a return to the foreground counts as an
// activation. The SDK's own state is asked here, not m_IsFacebookAnalyticsInitialized.
void AnalyticsServicesManager::OnApplicationPause(bool i_Paused)
{
    LogEvent("OnApplicationPause", i_Paused ? "True" : "False", k_None, 0);
    engine::sdk::AnalyticsClients* sdk = Sdk();
    if (!i_Paused && sdk != nullptr && sdk->Facebook().IsInitialized())
    {
        sdk->Facebook().ActivateApp();
    }
}

// The common form of the ad events. A null i_ErrorCode means there is no error to report and
// leaves three pairs; otherwise the code and its description are added together, making five.
// Action and label shape the GameAnalytics name, such as "ad_show:banner:true", and the same two
// become the pair banner = "true" for Facebook.
void AnalyticsServicesManager::LogAdEvent(std::string_view i_Action, std::string_view i_Label,
                                          std::string_view i_Type, std::string_view i_PlacementName,
                                          std::string_view i_Success, const int* i_ErrorCode,
                                          std::string_view i_ErrorDescription)
{
    m_ParamsSize = 0;
    Param(0) = kv("Type", i_Type);
    Param(1) = kv("Placement", i_PlacementName);
    Param(2) = kv("Success", i_Success);
    if (i_ErrorCode != nullptr)
    {
        Param(3) = kv("ErrCode", static_cast<std::int64_t>(*i_ErrorCode));
        Param(4) = kv("ErrDesc", i_ErrorDescription);
    }
    LogEvent("ad_show", i_Action, i_Label, 0, std::span<const kv>(m_Params.data(), m_ParamsSize));
}

// LogAppMetricaEvent puts the level in front, so an ad event arrives there with four parameters:
// level, ad_type, placement and result.
void AnalyticsServicesManager::AppMetricaVideo(std::string_view i_AdType, std::string_view i_PlacementName,
                                               std::string_view i_Result)
{
    const kv pairs[] = {kv("ad_type", i_AdType), kv("placement", i_PlacementName), kv("result", i_Result)};
    LogAppMetricaEvent("video_ads_watch", pairs);
}

// AppsFlyer gets two events when enabled: one named after the ad type, which counts successes
// only, and the general "ad_show", which separates success from failure by its Success value.
void AnalyticsServicesManager::LogBannerShownSuccess(std::string_view i_PlacementName)
{
    LogAdEvent("banner", "true", "banner", i_PlacementName, "true", nullptr, {});
    if (SendAdsEventsAppsFlyer)
    {
        const std::string placement(i_PlacementName);
        LogAppsFlyerEvent("ad_banner", {{"Network", std::string(k_Network)}, {"Placement", placement}});
        LogAppsFlyerEvent("ad_show", {{"Network", std::string(k_Network)},
                                      {"Type", "banner"},
                                      {"Placement", placement},
                                      {"Success", "true"}});
    }
}

void AnalyticsServicesManager::LogBannerShownFailed(std::string_view i_PlacementName,
                                                    const IAdNetworkError& i_Error)
{
    // A local int gives LogAdEvent an address to read; the pointer is used only during that call.
    const int i_ErrorCode = i_Error.code;
    const std::string_view i_ErrorDescription = i_Error.description;
    LogAdEvent("banner", "false", "banner", i_PlacementName, "false", &i_ErrorCode, i_ErrorDescription);
    if (SendAdsEventsAppsFlyer)
    {
        LogAppsFlyerEvent("ad_show", {{"Network", std::string(k_Network)},
                                      {"Type", "banner"},
                                      {"Placement", std::string(i_PlacementName)},
                                      {"Success", "false"},
                                      {"ErrCode", std::to_string(i_ErrorCode)},
                                      {"ErrDesc", std::string(i_ErrorDescription)}});
    }
}

// GameAnalytics receives two design events: "ad_show:interstitial:true" by way of LogEvent, and
// the one below, which ends in the placement and so allows counting by placement.
void AnalyticsServicesManager::LogInterstitialShownSuccess(std::string_view i_PlacementName)
{
    LogAdEvent("interstitial", "true", "interstitial", i_PlacementName, "true", nullptr, {});
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->GameAnalytics().NewDesignEvent("ad_show:interstitial:" + std::string(i_PlacementName), 0.0);
    }
    if (SendAdsEventsAppsFlyer)
    {
        const std::string placement(i_PlacementName);
        LogAppsFlyerEvent("ad_intersititial",
                          {{"Network", std::string(k_Network)}, {"Placement", placement}});
        LogAppsFlyerEvent(
            "ad_show", {{"Network", std::string(k_Network)}, {"Placement", placement}, {"Success", "true"}});
    }
    AppMetricaVideo("interstitial", i_PlacementName, "watched");
}

void AnalyticsServicesManager::LogInterstitialShownFailed(std::string_view i_PlacementName,
                                                          const IAdNetworkError& i_Error)
{
    const int i_ErrorCode = i_Error.code;
    const std::string_view i_ErrorDescription = i_Error.description;
    LogAdEvent("interstitial", "false", "interstitial", i_PlacementName, "false", nullptr, {});
    if (SendAdsEventsAppsFlyer)
    {
        LogAppsFlyerEvent("ad_show", {{"Network", std::string(k_Network)},
                                      {"Placement", std::string(i_PlacementName)},
                                      {"Success", "false"},
                                      {"ErrCode", std::to_string(i_ErrorCode)},
                                      {"ErrDesc", std::string(i_ErrorDescription)}});
    }
    AppMetricaVideo("interstitial", i_PlacementName, "failed");
}

// The action is "rewardVideo" while the Type pair says "reward" and AppMetrica's ad_type says
// "rewarded". These strings are the keys of separate reports, so changing one splits its series.
void AnalyticsServicesManager::LogRewardVideoShownSuccess(std::string_view i_PlacementName)
{
    LogAdEvent("rewardVideo", "True", "reward", i_PlacementName, "True", nullptr, {});
    if (engine::sdk::AnalyticsClients* sdk = Sdk())
    {
        sdk->GameAnalytics().NewDesignEvent("ad_show:rewardVideo:" + std::string(i_PlacementName), 0.0);
    }
    if (SendAdsEventsAppsFlyer)
    {
        const std::string placement(i_PlacementName);
        LogAppsFlyerEvent("ad_reward", {{"Network", std::string(k_Network)}, {"Placement", placement}});
        LogAppsFlyerEvent("ad_show", {{"Network", std::string(k_Network)},
                                      {"Type", "reward"},
                                      {"Placement", placement},
                                      {"Success", "true"}});
    }
    AppMetricaVideo("rewarded", i_PlacementName, "watched");
}

// Sends the error code and description both through LogAdEvent and to AppsFlyer, where all values
// must be text, hence the conversion of the code. AppMetrica is told only that the video failed.
void AnalyticsServicesManager::LogRewardVideoShownFailed(std::string_view i_PlacementName,
                                                         const IAdNetworkError& i_Error)
{
    const int i_ErrorCode = i_Error.code;
    const std::string_view i_ErrorDescription = i_Error.description;
    LogAdEvent("rewardVideo", "False", "reward", i_PlacementName, "False", &i_ErrorCode, i_ErrorDescription);
    if (SendAdsEventsAppsFlyer)
    {
        LogAppsFlyerEvent("ad_show", {{"Network", std::string(k_Network)},
                                      {"Type", "reward"},
                                      {"Placement", std::string(i_PlacementName)},
                                      {"Success", "false"},
                                      {"ErrCode", std::to_string(i_ErrorCode)},
                                      {"ErrDesc", std::string(i_ErrorDescription)}});
    }
    AppMetricaVideo("rewarded", i_PlacementName, "failed");
}
}  // namespace TorvinSDKSlim
