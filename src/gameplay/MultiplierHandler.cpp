/*
 * Runs a multiplier that grows by sub-steps shown on a bar: a full bar raises it by one, and
 * misses take steps or whole levels away. Above FeverMultiplierValue a fever starts, in which a
 * routine drains the bar and lowers the multiplier one period at a time. AddMultiplier and
 * RemoveValue change nothing while the fever routine is set. Reset supplies the starting values of
 * a run.
 */
#include "gameplay/MultiplierHandler.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "gameplay/GameplayAccess.h"
#include "gameplay/MultiplierUiHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace TorvinSDKSlim
{
void MultiplierHandler::Awake()
{
    if (engine::Transform* miss = GameplayAccess::FindChild(GetTransform(), "MissFeedBack"))
    {
        m_MissFeedBack = &miss->Object();
    }
    if (engine::Transform* perfect = GameplayAccess::FindChild(GetTransform(), "PerfectFeedback"))
    {
        m_PerfectFeedBack = &perfect->Object();
    }
}

void MultiplierHandler::Restart(const engine::Ref<engine::SceneObject>& i_Object)
{
    if (engine::SceneObject* object = i_Object.Get())
    {
        // Switching off first makes the feedback start afresh even if its last showing is still
        // active.
        object->SetActive(false);
        object->SetActive(true);
    }
}

void MultiplierHandler::UpdateLabel() const
{
    // An int of 32 bits needs at most 11 characters and the terminator, so the text is never cut
    // and length stays inside the buffer.
    char digits[16];
    const int length = std::snprintf(digits, sizeof(digits), "%d", m_CurrentMultiplier);
    // The comparison is strict: with a fever value of 3, the flag is false at 3 and true at 4.
    MultiplierUiHandler::Instance().SetText(
        std::string_view(digits, static_cast<std::size_t>(length)),
        m_CurrentMultiplier > GameplayAccess::GamePlay().FeverMultiplierValue);
}

void MultiplierHandler::SetBar(float i_Amount) const
{
    MultiplierUiHandler::Instance().SetAmount(i_Amount);
}

void MultiplierHandler::SetAmount()
{
    const float scale = GameplayAccess::GamePlay().MultiplierValueDuration;
    // The scale cancels out in the bar, which shows sub-steps times k_StepFraction.
    // MultiplierValueDuration must not be zero, since it is the divisor.
    m_CurrentDuration = static_cast<float>(m_CurrentSubMultiplier) * k_StepFraction * scale;
    SetBar(m_CurrentDuration / scale);
}

void MultiplierHandler::Reset()
{
    // A fever routine still counting would otherwise keep lowering the next run's multiplier.
    if (!m_DummyRoutine.IsNull())
    {
        StopRoutine(m_DummyRoutine);
    }
    m_DummyRoutine = {};
    m_DummyDurationRoutine = {};
    m_CurrentMultiplier = 1;
    m_CurrentSubMultiplier = GameplayAccess::GamePlay().InitialMultiplierValue;
    SetAmount();
    UpdateLabel();
}

void MultiplierHandler::AddMultiplier()
{
    if (IsFeverRoutineSet())
    {
        return;
    }
    const float scale = GameplayAccess::GamePlay().MultiplierValueDuration;
    ++m_CurrentSubMultiplier;
    m_CurrentDuration = static_cast<float>(m_CurrentSubMultiplier) * k_StepFraction * scale;
    if (m_CurrentSubMultiplier >= k_StepsPerLevel)
    {
        Restart(m_PerfectFeedBack);
        m_CurrentDuration = 0.0f;
        ++m_CurrentMultiplier;
        m_CurrentSubMultiplier = 0;
        // Comes after the increment, because the fever decision looks at the new multiplier.
        StartDecreaseValue();
    }
    SetBar(m_CurrentDuration / scale);
    UpdateLabel();
    MultiplierUiHandler::Instance().StopLoopBlink();
    m_IsBlinking = false;
}

// Returns the multiplier after the miss. An overshoot is not carried down: with 2 sub-steps and 3
// to remove, the count reaches -1, and RemoveMultiplier lowers the multiplier by one and sets the
// count to 3.
int MultiplierHandler::RemoveValue()
{
    if (IsFeverRoutineSet())
    {
        return m_CurrentMultiplier;
    }
    Restart(m_MissFeedBack);
    m_CurrentSubMultiplier -= GameplayAccess::GamePlay().MultiplierValueToRemove;
    SetAmount();
    if (m_CurrentSubMultiplier <= 0)
    {
        return RemoveMultiplier(false);
    }
    CheckMultiplier();
    return m_CurrentMultiplier;
}

// Removing one level takes 3 to 2 and 1 to 0. Removing all takes 3 to 1, and reaches 0 only from 1
// or below. The result never goes below 0, and at 0 the fever routine is stopped too.
int MultiplierHandler::RemoveMultiplier(bool i_IsRemoveAll)
{
    m_CurrentSubMultiplier = i_IsRemoveAll ? 1 : 3;
    SetAmount();
    if (m_CurrentMultiplier >= 2)
    {
        m_CurrentMultiplier = i_IsRemoveAll ? 1 : m_CurrentMultiplier - 1;
    }
    else
    {
        m_CurrentMultiplier = i_IsRemoveAll ? 0 : std::max(m_CurrentMultiplier - 1, 0);
    }
    CheckMultiplier();
    UpdateLabel();
    if (m_CurrentMultiplier == 0)
    {
        Stop();
    }
    return m_CurrentMultiplier;
}

void MultiplierHandler::CheckMultiplier()
{
    MultiplierUiHandler& ui = MultiplierUiHandler::Instance();
    // Multiplier 1 with one sub-step is the last state before a loss, so it gets the looping
    // blink.
    if (m_CurrentMultiplier == 1 && m_CurrentSubMultiplier == 1 && !m_IsBlinking)
    {
        ui.StartLoopBlink();
        m_IsBlinking = true;
        return;
    }
    ui.StartBlink();
    m_IsBlinking = false;
}

void MultiplierHandler::StartDecreaseValue()
{
    const GamePlayVariablesEditor& gamePlay = GameplayAccess::GamePlay();
    // With a fever value of 3, reaching 4 starts a fever; a fever already counting is not started
    // twice.
    if (IsFeverRoutineSet() || m_CurrentMultiplier <= gamePlay.FeverMultiplierValue)
    {
        return;
    }
    OnFeverStarted.Raise();
    // With this setting off, listeners still hear of the fever but no countdown lowers the
    // multiplier.
    if (gamePlay.DecreaseMultiplierValue)
    {
        StartFeverRoutine();
    }
}

void MultiplierHandler::StartFeverRoutine()
{
    const engine::RoutineHandle handle = StartRoutine(StartDurationMultiplier(false));
    m_DummyRoutine = handle;
    // A period of zero length may end the fever inside the start; then nothing stays set.
    m_DummyDurationRoutine = handle.IsRunning() ? handle : engine::RoutineHandle{};
}

// Counts down one period, then lowers the multiplier. With a fever value of 3 and a multiplier of
// 5, the first period ends at 4 and starts a new routine; the second ends at 3 and closes the
// fever.
engine::Routine MultiplierHandler::StartDurationMultiplier(bool /*i_HasWaitingTime*/)
{
    m_CurrentSubMultiplier = k_StepsPerLevel;
    m_CurrentDuration = GameplayAccess::GamePlay().FeverDuration;
    while (true)
    {
        // Read again on each pass, so changed settings count from the next frame.
        const GamePlayVariablesEditor& gamePlay = GameplayAccess::GamePlay();
        const float period = gamePlay.FeverDuration;
        if (m_CurrentDuration > 0.0f)
        {
            m_CurrentDuration -= engine::Time::DeltaTime();
            // The check avoids a division by zero when the period is zero.
            SetBar(period > 0.0f ? m_CurrentDuration / period : 0.0f);
            co_await engine::WaitForNextFrame{};
            continue;
        }
        --m_CurrentMultiplier;
        if (m_CurrentMultiplier > gamePlay.FeverMultiplierValue)
        {
            SetBar(period > 0.0f ? m_CurrentDuration / period : 0.0f);
            UpdateLabel();
            // The new routine refills the sub-steps and the duration and takes over both handles,
            // so this one must end here.
            StartFeverRoutine();
            co_return;
        }
        m_CurrentMultiplier = gamePlay.FeverMultiplierValue;
        m_CurrentSubMultiplier = 0;
        OnFeverEnded.Raise();
        HideFever();
        // Cleared after OnFeverEnded, so the old handle is still set while listeners run.
        m_DummyDurationRoutine = {};
        SetBar(0.0f);
        UpdateLabel();
        co_return;
    }
}

// Ends the countdown and empties the bar, but leaves the multiplier and the sub-step count as they
// are.
void MultiplierHandler::Stop()
{
    if (!m_DummyRoutine.IsNull())
    {
        StopRoutine(m_DummyRoutine);
    }
    SetBar(0.0f);
    UpdateLabel();
}

void MultiplierHandler::StopFever()
{
    // Only notifies listeners; the routine and the multiplier are left alone.
    OnFeverEnded.Raise();
}

void MultiplierHandler::HideFever()
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof(digits), "%d", m_CurrentMultiplier);
    // Passes false whatever the multiplier is, where UpdateLabel would compare it with the fever
    // value.
    MultiplierUiHandler::Instance().SetText(std::string_view(digits, static_cast<std::size_t>(length)),
                                            false);
}
}  // namespace TorvinSDKSlim
