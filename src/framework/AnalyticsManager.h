#pragma once
// The analytics manager as the framework sees it: the single instance at its start-up order, the
// operations the game manager, the rate-us popup, the store links and the debug panel call, the
// readiness event of the remote-configuration service, and the requests to the rate-us popup.
// The reports do nothing here; the analytics layer's AnalyticsServicesManager
// (src/analytics) reports them to the services. The framework includes nothing from above.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
class AnalyticsManager;

// Which services are used (a bit mask).
enum class eAnalyticsServices : int
{
    None = 0,
    GoogleAnalytics = 4,
    Firebase = 8,
    GameAnalytics = 16,
    Facebook = 32,
    ALL = 60,
};

// A typed analytics parameter: one of a string, a 64-bit integer or a double.
struct kv
{
    std::string key;
    bool IsString = false;
    std::string valueString;
    bool IsLong = false;
    std::int64_t valueLong = 0;
    bool IsDouble = false;
    double valueDouble = 0.0;

    kv() = default;
    kv(std::string_view i_Key, std::string_view i_Value) : key(i_Key) { SetValueString(i_Value); }
    kv(std::string_view i_Key, const char* i_Value) : key(i_Key) { SetValueString(i_Value); }
    kv(std::string_view i_Key, int i_Value) : key(i_Key) { SetValueLong(i_Value); }
    kv(std::string_view i_Key, std::int64_t i_Value) : key(i_Key) { SetValueLong(i_Value); }
    kv(std::string_view i_Key, bool i_Value) : key(i_Key) { SetValueString(i_Value ? "True" : "False"); }
    kv(std::string_view i_Key, float i_Value) : key(i_Key) { SetValueDouble(i_Value); }
    kv(std::string_view i_Key, double i_Value) : key(i_Key) { SetValueDouble(i_Value); }

    void Clear()
    {
        IsString = IsLong = IsDouble = false;
        valueString.clear();
        valueLong = 0;
        valueDouble = 0.0;
    }
    void SetValueString(std::string_view i_Value)
    {
        Clear();
        IsString = true;
        valueString.assign(i_Value);
    }
    void SetValueLong(std::int64_t i_Value)
    {
        Clear();
        IsLong = true;
        valueLong = i_Value;
    }
    void SetValueDouble(double i_Value)
    {
        Clear();
        IsDouble = true;
        valueDouble = i_Value;
    }
};

class AnalyticsManagerBase : public Singleton<AnalyticsManager>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::AnalyticsManager;

    // Raised when the remote-configuration service reports that it is ready.
    static inline engine::Event<> OnFirebaseInitializedEvent;

    // The stored level counts from 0 for reporting unless this is false: 1 is added.
    bool IsCurrentLevelZeroBased = true;
    // The level number as reported.
    int CurrentLevel() const;

    // Loading asks the rate-us popup to try showing itself for CurrentLevel on level load; a
    // completed level ends with the same request on completion.
    virtual void LevelLoaded();
    virtual void LevelStarted() {}
    virtual void LevelCompleted();
    virtual void LevelFailed() {}
    virtual void LevelContinued() {}
    // A named event with a label, a value and typed parameters.
    virtual void LogEvent(std::string_view /*i_EventCategory*/, std::string_view /*i_EventAction*/,
                          std::string_view /*i_EventLabel*/, long /*i_Value*/,
                          std::span<const kv> /*i_Params*/ = {})
    {
    }
    // The rate-us popup's answers: "Yes" with the number of stars, "Later" and "No" without.
    virtual void LogRateUsEvent(std::string_view /*i_RateUsResult*/, int /*i_NumberOfStars*/) {}
    virtual void LogRateUsEvent(std::string_view /*i_RateUsResult*/) {}
    virtual void LogOpenUrlEvent() {}

    // The remote-configuration service is ready.
    void OnFirebaseInitialized() { OnFirebaseInitializedEvent.Raise(); }

  protected:
    void RequestRateUs(int i_Mode) const;
};

class AnalyticsManager : public AnalyticsManagerBase
{
};
}  // namespace TorvinSDKSlim
