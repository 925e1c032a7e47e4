#include "framework/Loader.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"  // Slider.h needs Image complete for its fill-image handle
#include "platform/ui/Slider.h"

namespace TorvinSDKSlim
{
void Loader::Awake()
{
    StartRoutine(LoadRoutine());
    m_Progress = StartRoutine(ProgressRoutine());
}

engine::Routine Loader::LoadRoutine()
{
    co_await engine::WaitForNextFrame{};
    m_Load = Object().GetEngine().LoadSceneAsync(SceneName);
    m_Load->SetAllowSceneActivation(false);
    while (!m_Load->IsDone())
    {
        if (m_Load->Progress() >= k_ReadyProgress && !m_IsInitStop)
        {
            m_IsInitStop = true;
            StartRoutine(ReadyRoutine());
        }
        if (m_IsSwitchAllowed)
        {
            m_Load->SetAllowSceneActivation(true);
        }
        co_await engine::WaitForNextFrame{};
    }
}

engine::Routine Loader::ProgressRoutine()
{
    while (Slider && Slider->Value() < k_ReadyProgress)
    {
        Slider->SetValue(Slider->Value() + k_ProgressStep);
        co_await engine::WaitForNextFrame{};
    }
}

engine::Routine Loader::ReadyRoutine()
{
    StopRoutine(m_Progress);
    co_await engine::WaitForSeconds{DelayToSwitchScene};
    if (Slider)
    {
        Slider->SetValue(1.0f);
    }
    // The loaded scene replaces this one at the end of the frame that allows it: one frame with
    // the full bar is drawn first.
    co_await engine::WaitForNextFrame{};
    m_IsSwitchAllowed = true;
}
}  // namespace TorvinSDKSlim
