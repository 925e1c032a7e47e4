/*
 * Turns reports of failed loads into at most one pending retry, while a reported fill cancels it
 * and clears the count.
 */
#include "ads/LoadRetry.h"

#include <utility>

#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
LoadRetry::LoadRetry(engine::Component& i_Owner, std::function<void()> i_Load)
    : m_Owner(i_Owner), m_Load(std::move(i_Load))
{
}

void LoadRetry::OnLoadFailed(int i_ErrorCode)
{
    if (m_Wait.IsRunning())
    {
        return;  // a duplicated report, or another load failing while the retry waits
    }
    // Only failures that get past the check above are counted, so three in a row wait 2, 4 and 8
    // seconds.
    const float delay = m_BackOff.OnFailed(i_ErrorCode);
    if (delay < 0.0f)
    {
        return;
    }
    m_Owner.StopRoutine(m_Wait);
    m_Wait = m_Owner.StartRoutine(WaitThenLoad(delay));
}

void LoadRetry::OnLoaded()
{
    m_BackOff.OnLoaded();
    m_Owner.StopRoutine(m_Wait);
}

engine::Routine LoadRetry::WaitThenLoad(float i_Delay)
{
    co_await engine::WaitForSecondsRealtime{i_Delay};
    m_Load();
}
}  // namespace TorvinSDKSlim
