#pragma once
// The four analytics services the game reports to, each with the operations the analytics
// manager calls, over an AnalyticsClient of its own (queue "analytics_<Service>.db"). Every
// operation records one event whose "type" names the operation, so a warehouse can tell a design
// event from a progression event or a user-property update. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AnalyticsClient.h"

namespace engine
{
class MainThreadQueue;
}

namespace engine::sdk
{
// The social network's app-event service: initialises asynchronously, then takes app events and
// user properties.
class FacebookSdk
{
  public:
    FacebookSdk(MainThreadQueue& i_Queue, AnalyticsClient& i_Client) : m_Queue(i_Queue), m_Client(i_Client) {}

    // Completes in the next frame (the callback runs on the main thread).
    void Init(std::function<void()> i_OnInitialized);
    bool IsInitialized() const { return m_IsInitialized; }
    void ActivateApp();
    void LogAppEvent(std::string_view i_Name, std::optional<double> i_ValueToSum,
                     std::span<const AnalyticsParam> i_Params);
    void SetUserID(std::string_view i_UserId);
    void UpdateUserProperties(std::span<const AnalyticsParam> i_Properties);

    std::vector<std::string> AppIds;  // the configured app ids

  private:
    MainThreadQueue& m_Queue;
    AnalyticsClient& m_Client;
    bool m_IsInitialized = false;
    bool m_IsInitializing = false;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

  public:
    ~FacebookSdk() { *m_Alive = false; }
    FacebookSdk(const FacebookSdk&) = delete;
    FacebookSdk& operator=(const FacebookSdk&) = delete;
};

// The game-analytics service: design, progression and error events, three custom dimensions.
class GameAnalyticsSdk
{
  public:
    enum class eProgressionStatus
    {
        Start,
        Complete,
        Fail,
    };

    explicit GameAnalyticsSdk(AnalyticsClient& i_Client) : m_Client(i_Client) {}

    void SetAvailableCustomDimensions(int i_Index, std::vector<std::string> i_Values);
    void Initialize();
    bool IsInitialized() const { return m_IsInitialized; }
    void SetMaxErrorReports(int i_Max) { m_MaxErrorReports = i_Max; }
    int MaxErrorReports() const { return m_MaxErrorReports; }
    // Only a value from the allowed list (or empty, to clear) is taken; false otherwise.
    bool SetCustomDimension01(std::string_view i_Value);
    const std::string& CustomDimension01() const { return m_Dimension01; }
    void NewDesignEvent(std::string_view i_EventName, double i_Value);
    void NewProgressionEvent(eProgressionStatus i_Status, std::string_view i_Progression);
    // Counts against the maximum of error reports; false once it is used up.
    bool NewErrorEvent(std::string_view i_Message, std::string_view i_StackTrace);

  private:
    AnalyticsClient& m_Client;
    bool m_IsInitialized = false;
    int m_MaxErrorReports = 10;
    int m_ErrorReports = 0;
    std::vector<std::string> m_Dimensions[3];
    std::string m_Dimension01;
};

// The attribution service: started once with its key, then takes named events of text values.
class AppsFlyerSdk
{
  public:
    // What the service tells the game about the install's attribution.
    class IConversionListener
    {
      public:
        virtual ~IConversionListener() = default;
        virtual void onConversionDataSuccess(std::string_view i_ConversionData) = 0;
        virtual void onConversionDataFail(std::string_view i_Error) = 0;
        virtual void onAppOpenAttribution(std::string_view i_AttributionData) = 0;
        virtual void onAppOpenAttributionFailure(std::string_view i_Error) = 0;
    };

    explicit AppsFlyerSdk(AnalyticsClient& i_Client) : m_Client(i_Client) {}

    void SetIsDebug(bool i_IsDebug) { m_IsDebug = i_IsDebug; }
    bool IsDebug() const { return m_IsDebug; }
    // The key is account configuration: it is kept, never logged or sent in an event.
    void InitSDK(std::string i_DevKey, IConversionListener* i_Listener);
    void StartSDK();
    bool IsStarted() const { return m_IsStarted; }
    void SendEvent(std::string_view i_EventName, const std::map<std::string, std::string>& i_Values);

  private:
    AnalyticsClient& m_Client;
    bool m_IsDebug = true;
    bool m_IsStarted = false;
    std::string m_DevKey;
    IConversionListener* m_Listener = nullptr;
};

// The app-metrics service: events with typed parameters, sent at once on request.
class AppMetricaSdk
{
  public:
    explicit AppMetricaSdk(AnalyticsClient& i_Client) : m_Client(i_Client) {}

    void ReportEvent(std::string_view i_EventName, std::span<const AnalyticsParam> i_Params);
    void SendEventsBuffer() { m_Client.UploadSoon(); }

  private:
    AnalyticsClient& m_Client;
};

// The four clients and their services, with one session id. Current() reaches the latest.
class AnalyticsClients
{
  public:
    AnalyticsClients(MainThreadQueue& i_Queue, const AnalyticsClientOptions& i_Common);
    ~AnalyticsClients();
    AnalyticsClients(const AnalyticsClients&) = delete;
    AnalyticsClients& operator=(const AnalyticsClients&) = delete;

    static AnalyticsClients* Current();

    // Every client posts its batches there from now on (empty: none).
    void SetCollectorUrl(const std::string& i_Url);
    // Main thread: waits until every event logged so far is committed.
    void Flush();
    // Main thread, at quit: every client sends what it has queued, all within i_Milliseconds.
    void DrainFor(int i_Milliseconds);
    std::span<AnalyticsClient* const> Clients() const { return m_ClientList; }
    const std::string& SessionId() const { return m_SessionId; }

    FacebookSdk& Facebook() { return *m_Facebook; }
    GameAnalyticsSdk& GameAnalytics() { return *m_GameAnalytics; }
    AppsFlyerSdk& AppsFlyer() { return *m_AppsFlyer; }
    AppMetricaSdk& AppMetrica() { return *m_AppMetrica; }

    // A random session id: 32 hexadecimal digits.
    static std::string NewSessionId();

  private:
    std::string m_SessionId;
    std::unique_ptr<AnalyticsClient> m_Clients[4];
    AnalyticsClient* m_ClientList[4] = {};
    std::unique_ptr<FacebookSdk> m_Facebook;
    std::unique_ptr<GameAnalyticsSdk> m_GameAnalytics;
    std::unique_ptr<AppsFlyerSdk> m_AppsFlyer;
    std::unique_ptr<AppMetricaSdk> m_AppMetrica;
    AnalyticsClients* m_Previous = nullptr;
};
}  // namespace engine::sdk
