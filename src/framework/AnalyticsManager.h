#pragma once
// The analytics manager: the one place that reports what happens in the game to the analytics
// services. The game manager reports every level transition here, in a fixed order.
//
// What this holds now: the single instance at its start-up order, the level hooks the game
// manager calls and the readiness event of the remote-configuration service. The analytics layer
// adds the services, their events and their start-up; until then the hooks report nothing, and
// OnFirebaseInitializedEvent is never raised (no remote-configuration service is attached).
#include <string_view>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
class AnalyticsManager;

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
    // A named event with a label and a value (category, action, label, value).
    virtual void LogEvent(std::string_view /*i_EventCategory*/, std::string_view /*i_EventAction*/,
                          std::string_view /*i_EventLabel*/, long /*i_Value*/)
    {
    }
    // The rate-us popup's answers: "Yes" with the number of stars, "Later" and "No" without.
    virtual void LogRateUsEvent(std::string_view /*i_RateUsResult*/, int /*i_NumberOfStars*/) {}
    virtual void LogRateUsEvent(std::string_view /*i_RateUsResult*/) {}

  protected:
    void RequestRateUs(int i_Mode) const;
};

class AnalyticsManager : public AnalyticsManagerBase
{
};
}  // namespace TorvinSDKSlim
