#pragma once
// The analytics manager of the game: reports every level transition, rate-us answer, store link,
// pause and ad event to up to four services (the social network's app events and the
// game-analytics service through LogEvent, each when its bit is set and it is initialised; the
// app-metrics service for a few events, always; the attribution service for the launch and ad
// events, behind two switches). Start-up: the services on creation, the attribution service and
// the launch event from the first frame; with the Firebase bit the launch event waits for the
// remote-configuration service's readiness, which is reported in the first frame when a
// service is attached.
//
// The registry and the framework reach it as AnalyticsManager; the scene authors this class.
// Every report reuses the manager's parameter lists, so steady reporting does not allocate
// once the lists have grown. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/AdEvents.h"
#include "framework/AnalyticsManager.h"
#include "platform/core/Routine.h"
#include "platform/sdk/AnalyticsSdks.h"

namespace TorvinSDKSlim
{
class AnalyticsServicesManager : public AnalyticsManager,
                                 public engine::sdk::AppsFlyerSdk::IConversionListener
{
  public:
    static constexpr float k_LaunchEventDelay = 2.0f;

    // Authored settings.
    bool SendGameLaunchEvent = true;
    bool SendGameLaunchEventAppsFlyer = false;
    bool SendAdsEventsAppsFlyer = false;
    eAnalyticsServices AnalyticsServices = eAnalyticsServices::ALL;

    // Reported values (CurrentLevel is the base's).
    int HighScoreLevel() const;
    // CurrentLevel with at least two digits.
    std::string LevelText() const;
    std::string GameLaunchDetails() const;
    std::string GetFacebookAppIds() const;

    bool IsGoogleAnalyticsEnabled() const { return Has(eAnalyticsServices::GoogleAnalytics); }
    bool IsFirebaseAnalyticsEnabled() const { return Has(eAnalyticsServices::Firebase); }
    bool IsGameAnalyticsEnabled() const { return Has(eAnalyticsServices::GameAnalytics); }
    bool IsFacebookAnalyticsEnabled() const { return Has(eAnalyticsServices::Facebook); }
    bool IsAppsFlyerEnabled() const;
    bool IsAdjustEnabled() const;
    bool IsAppMetricaEnabled() const;

    // Attribution listener.
    void onConversionDataSuccess(std::string_view i_ConversionData) override;
    void onConversionDataFail(std::string_view) override {}
    void onAppOpenAttribution(std::string_view i_AttributionData) override;
    void onAppOpenAttributionFailure(std::string_view) override {}

    virtual void InitAppsFlyer();
    virtual void InitAnalyticServices();
    virtual void OnFirebaseRemotConfigUpdated(bool i_UpdateResult);
    virtual void OnGameAnalyticsInitialized() {}
    virtual void OnFacebookAnalyticsInitialized() {}
    virtual void LogAppLaunchEvent();

    void LevelLoaded() override;
    void LevelStarted() override;
    void LevelCompleted() override;
    void LevelFailed() override;
    void LevelContinued() override;
    void LogRateUsEvent(std::string_view i_RateUsResult, int i_NumberOfStars) override;
    void LogRateUsEvent(std::string_view i_RateUsResult) override;
    void LogOpenUrlEvent() override;
    void LogEvent(std::string_view i_EventCategory, std::string_view i_EventAction,
                  std::string_view i_EventLabel, long i_Value, std::span<const kv> i_Params = {}) override;
    virtual void LogGameAnalyticsEvent(std::string_view i_EventCategory, std::string_view i_EventAction,
                                       std::string_view i_EventLabel, long i_Value);
    virtual void LogGAException(std::string_view i_FuctionName, std::string_view i_ExMessage,
                                std::string_view i_StackTrace);
    virtual void LogAppMetricaEvent(std::string_view i_EventName, std::span<const kv> i_KeyPairs);

    // Ad events (placement, and for failures the network's error code and description).
    virtual void LogBannerShownSuccess(std::string_view i_PlacementName);
    virtual void LogBannerShownFailed(std::string_view i_PlacementName, const IAdNetworkError& i_Error);
    virtual void LogInterstitialShownSuccess(std::string_view i_PlacementName);
    virtual void LogInterstitialShownFailed(std::string_view i_PlacementName, const IAdNetworkError& i_Error);
    virtual void LogRewardVideoShownSuccess(std::string_view i_PlacementName);
    virtual void LogRewardVideoShownFailed(std::string_view i_PlacementName, const IAdNetworkError& i_Error);

    void OnAppLaunch();
    void logAppLaunchEventDelayed();
    void FacebookInit(std::function<void()> i_OnInitialized);
    void SetProperty(std::string_view i_Key, std::string_view i_Value);
    void LogAppsFlyerEvent(std::string_view i_EventName,
                           const std::map<std::string, std::string>& i_EventValue);
    void LogLevelProgress(std::span<const kv> i_Params);
    void LogOpenFromNotification(std::string_view i_Name);
    void LogScreen(std::string_view) {}
    void LogEventCritical(std::string_view, std::string_view, long) {}
    void InitFirebase() {}

    bool IsGameAnalyticsInitialized() const { return m_IsGameAnalyticsInitialized; }
    bool IsFacebookAnalyticsInitialized() const { return m_IsFacebookAnalyticsInitialized; }
    bool IsAppsFlyerInitialized() const { return m_IsAppsFlyerInitialized; }

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool i_Paused) override;

  protected:
    void OnCreateEvent() override;

  private:
    bool Has(eAnalyticsServices i_Bit) const
    {
        return (static_cast<int>(AnalyticsServices) & static_cast<int>(i_Bit)) != 0;
    }
    engine::sdk::AnalyticsClients* Sdk() const { return engine::sdk::AnalyticsClients::Current(); }
    engine::Routine LaunchEventRoutine();
    // The level handlers' five (or more) counters into m_Params.
    void FillLevelParams(bool i_Failed);
    void LogAdEvent(std::string_view i_Action, std::string_view i_Label, std::string_view i_Type,
                    std::string_view i_PlacementName, std::string_view i_Success, const int* i_ErrorCode,
                    std::string_view i_ErrorDescription);
    void AppMetricaVideo(std::string_view i_AdType, std::string_view i_PlacementName,
                         std::string_view i_Result);
    kv& Param(std::size_t i_Index);

    bool m_IsGameAnalyticsInitialized = false;
    bool m_IsFirebaseInitialized = false;
    bool m_IsFacebookAnalyticsInitialized = false;
    bool m_IsAppsFlyerInitialized = false;
    bool m_LaunchEventScheduled = false;
    bool m_SubscribedToFirebase = false;
    bool m_SubscribedToAds = false;
    AdCallbackId m_AdHandlers[6] = {};

    // Reused for every report.
    std::vector<std::pair<std::string, kv>> m_AnalyticsDictionary;
    std::size_t m_AnalyticsDictionarySize = 0;
    std::vector<std::pair<std::string, std::string>> m_FbPropertyDictionary;
    std::vector<kv> m_AppMetricaParams;
    std::size_t m_AppMetricaParamsSize = 0;
    std::vector<kv> m_Params;
    std::size_t m_ParamsSize = 0;
    std::vector<engine::sdk::AnalyticsParam> m_SdkParams;
    std::string m_Text;
    std::string m_Name;
    kv m_DummyKV;
};
}  // namespace TorvinSDKSlim
