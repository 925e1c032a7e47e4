#pragma once
// The second try of a format's failed load, shared by the interstitial and the rewarded video:
// a failure starts one wait of the back-off's length on the owning adapter's routines, after which
// the load is asked for again; a fill ends the wait and the count. While a wait runs, further
// failures (a duplicated report, another load failing meanwhile) start no second one.
#include <functional>

#include "ads/LoadBackOff.h"
#include "platform/core/Routine.h"

namespace engine
{
class Component;
}

namespace TorvinSDKSlim
{
class LoadRetry
{
  public:
    // i_Owner runs the wait (and stops it when it goes); i_Load asks the network for the format.
    LoadRetry(engine::Component& i_Owner, std::function<void()> i_Load);
    LoadRetry(const LoadRetry&) = delete;
    LoadRetry& operator=(const LoadRetry&) = delete;

    void OnLoadFailed(int i_ErrorCode);
    void OnLoaded();
    const LoadBackOff& BackOff() const { return m_BackOff; }

  private:
    engine::Routine WaitThenLoad(float i_Delay);

    engine::Component& m_Owner;
    std::function<void()> m_Load;
    LoadBackOff m_BackOff;
    engine::RoutineHandle m_Wait;
};
}  // namespace TorvinSDKSlim
