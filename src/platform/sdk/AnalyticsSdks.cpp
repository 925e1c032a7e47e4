/*
 * Turns the calls of four analytics services into events on one AnalyticsClient each, and owns the
 * clients and services together. A service call builds its parameters as views on the stack or
 * into its arguments and members, then hands them to Log() with a fixed type string; the views
 * need to last only until Log() returns. The services keep small state of their own, such as
 * started flags, the error count and the chosen dimension. AnalyticsClients gives all four clients
 * one session id and forwards the collector address, Flush() and DrainFor() to them in turn.
 */
#include "platform/sdk/AnalyticsSdks.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/core/MainThreadQueue.h"

namespace engine::sdk
{
namespace
{
// Newest living set; each set remembers the one before it in m_Previous, so nested sets unwind
// like a stack.
AnalyticsClients* s_Current = nullptr;
constexpr std::size_t k_MaxMapParams = 32;
}  // namespace

// The first call sets m_IsInitializing and posts the completion; repeats before it runs are
// ignored, so only one completion is ever pending. Once initialised, a call logs an activation
// instead.
void FacebookSdk::Init(std::function<void()> i_OnInitialized)
{
    if (m_IsInitialized)
    {
        ActivateApp();
        return;
    }
    if (m_IsInitializing)
    {
        return;
    }
    m_IsInitializing = true;
    // The posted task may outlive this object, so it holds only a weak pointer to the flag that
    // the destructor clears, and must check it before touching any member.
    std::weak_ptr<bool> alive = m_Alive;
    m_Queue.Post(
        [this, alive, done = std::move(i_OnInitialized)]()
        {
            const std::shared_ptr<bool> live = alive.lock();
            if (!live || !*live)
            {
                return;
            }
            // Both flags change before the callback runs, so the callback already sees
            // IsInitialized() as true and may log or call Init() again.
            m_IsInitialized = true;
            m_IsInitializing = false;
            if (done)
            {
                done();
            }
        });
}

void FacebookSdk::ActivateApp()
{
    m_Client.Log("activate_app", "fb_mobile_activate_app", {});
}

void FacebookSdk::LogAppEvent(std::string_view i_Name, std::optional<double> i_ValueToSum,
                              std::span<const AnalyticsParam> i_Params)
{
    m_Client.Log("app_event", i_Name, i_Params, i_ValueToSum);
}

void FacebookSdk::SetUserID(std::string_view i_UserId)
{
    const AnalyticsParam param = AnalyticsParam::Str("UserID", i_UserId);
    m_Client.Log("user_id", "set_user_id", std::span<const AnalyticsParam>(&param, 1));
}

void FacebookSdk::UpdateUserProperties(std::span<const AnalyticsParam> i_Properties)
{
    m_Client.Log("user_properties", "update_user_properties", i_Properties);
}

// i_Index counts from 1 while the array counts from 0: index 1 fills m_Dimensions[0], the list
// SetCustomDimension01() checks. An index outside 1 to 3 is ignored.
void GameAnalyticsSdk::SetAvailableCustomDimensions(int i_Index, std::vector<std::string> i_Values)
{
    if (i_Index >= 1 && i_Index <= 3)
    {
        m_Dimensions[i_Index - 1] = std::move(i_Values);
    }
}

void GameAnalyticsSdk::Initialize()
{
    if (m_IsInitialized)
    {
        return;
    }
    m_IsInitialized = true;
    m_Client.Log("session_start", "initialize", {});
}

bool GameAnalyticsSdk::SetCustomDimension01(std::string_view i_Value)
{
    const std::vector<std::string>& allowed = m_Dimensions[0];
    // With no list set, every non-empty value is refused; a refused value leaves the previous
    // dimension in place.
    if (!i_Value.empty() && std::find(allowed.begin(), allowed.end(), i_Value) == allowed.end())
    {
        return false;
    }
    m_Dimension01 = std::string(i_Value);
    return true;
}

void GameAnalyticsSdk::NewDesignEvent(std::string_view i_EventName, double i_Value)
{
    const AnalyticsParam dimension = AnalyticsParam::Str("custom_01", m_Dimension01);
    // The span has length 0 when no dimension is set, so the event carries no "custom_01"
    // parameter rather than an empty one.
    m_Client.Log("design", i_EventName,
                 std::span<const AnalyticsParam>(&dimension, m_Dimension01.empty() ? 0 : 1), i_Value);
}

void GameAnalyticsSdk::NewProgressionEvent(eProgressionStatus i_Status, std::string_view i_Progression)
{
    const char* status = i_Status == eProgressionStatus::Start      ? "Start"
                         : i_Status == eProgressionStatus::Complete ? "Complete"
                                                                    : "Fail";
    const AnalyticsParam params[] = {AnalyticsParam::Str("status", status),
                                     AnalyticsParam::Str("progression01", i_Progression)};
    m_Client.Log("progression", i_Progression, params);
}

bool GameAnalyticsSdk::NewErrorEvent(std::string_view i_Message, std::string_view i_StackTrace)
{
    // The count is not reset in this class: with the default maximum of 10, the eleventh call
    // returns false and logs nothing. A maximum of 0 or less refuses every report.
    if (m_ErrorReports >= m_MaxErrorReports)
    {
        return false;
    }
    ++m_ErrorReports;
    const AnalyticsParam params[] = {AnalyticsParam::Str("severity", "error"),
                                     AnalyticsParam::Str("stack", i_StackTrace)};
    m_Client.Log("error", i_Message, params);
    return true;
}

void AppsFlyerSdk::InitSDK(std::string i_DevKey, IConversionListener* i_Listener)
{
    m_DevKey = std::move(i_DevKey);
    m_Listener = i_Listener;
}

void AppsFlyerSdk::StartSDK()
{
    if (m_IsStarted)
    {
        return;
    }
    m_IsStarted = true;
    // Only whether a key is present goes into the event, so InitSDK() has to come first for
    // "has_key" to read "true".
    const AnalyticsParam param = AnalyticsParam::Str("has_key", m_DevKey.empty() ? "false" : "true");
    m_Client.Log("start", "start_sdk", std::span<const AnalyticsParam>(&param, 1));
}

// The parameters sit in a fixed array on the stack and point into i_Values, so no text is copied
// here. A map iterates in key order, so with 33 entries the one with the greatest key is left out.
void AppsFlyerSdk::SendEvent(std::string_view i_EventName, const std::map<std::string, std::string>& i_Values)
{
    AnalyticsParam params[k_MaxMapParams];
    std::size_t count = 0;
    for (const auto& [key, value] : i_Values)
    {
        if (count == k_MaxMapParams)
        {
            break;
        }
        params[count++] = AnalyticsParam::Str(key, value);
    }
    m_Client.Log("event", i_EventName, std::span<const AnalyticsParam>(params, count));
}

void AppMetricaSdk::ReportEvent(std::string_view i_EventName, std::span<const AnalyticsParam> i_Params)
{
    m_Client.Log("event", i_EventName, i_Params);
}

std::string AnalyticsClients::NewSessionId()
{
    std::random_device device;
    // Two 32-bit draws form the 64-bit seed, one in the high half and one in the low half. Each
    // later draw gives one digit from its lowest 4 bits, so a draw ending in binary 1010 adds "a".
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    static constexpr char k_Hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
    {
        id += k_Hex[generator() & 15];
    }
    return id;
}

AnalyticsClients::AnalyticsClients(MainThreadQueue& i_Queue, const AnalyticsClientOptions& i_Common)
    : m_SessionId(i_Common.SessionId.empty() ? NewSessionId() : i_Common.SessionId)
{
    // The order is fixed by the indexes used below: m_Clients[0] must stay Facebook's and
    // m_Clients[3] AppMetrica's. The services keep references to their clients, and as members
    // declared later they are destroyed first.
    const char* names[4] = {"Facebook", "GameAnalytics", "AppsFlyer", "AppMetrica"};
    for (int i = 0; i < 4; ++i)
    {
        AnalyticsClientOptions options = i_Common;
        options.Service = names[i];
        options.SessionId = m_SessionId;
        m_Clients[i] = std::make_unique<AnalyticsClient>(i_Queue, std::move(options));
        m_ClientList[i] = m_Clients[i].get();
    }
    m_Facebook = std::make_unique<FacebookSdk>(i_Queue, *m_Clients[0]);
    m_GameAnalytics = std::make_unique<GameAnalyticsSdk>(*m_Clients[1]);
    m_AppsFlyer = std::make_unique<AppsFlyerSdk>(*m_Clients[2]);
    m_AppMetrica = std::make_unique<AppMetricaSdk>(*m_Clients[3]);
    m_Previous = s_Current;
    s_Current = this;
}

AnalyticsClients::~AnalyticsClients()
{
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
}

AnalyticsClients* AnalyticsClients::Current()
{
    return s_Current;
}

void AnalyticsClients::SetCollectorUrl(const std::string& i_Url)
{
    for (auto& client : m_Clients)
    {
        client->SetCollectorUrl(i_Url);
    }
}

// One deadline covers all clients, drained one after another: of 1000 ms, if the first takes 700,
// the second gets at most 300. Once the time is used up the remainder is clamped to 0, and the
// later clients are still called.
void AnalyticsClients::DrainFor(int i_Milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(i_Milliseconds);
    for (auto& client : m_Clients)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        client->DrainFor(static_cast<int>(std::max<long long>(0, left.count())));
    }
}

void AnalyticsClients::Flush()
{
    for (auto& client : m_Clients)
    {
        client->Flush();
    }
}
}  // namespace engine::sdk
