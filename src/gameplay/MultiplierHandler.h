#pragma once
// The multiplier, which is both the score display and the character's health, with its bar of
// four progress steps. A successful strike adds a step; four steps raise the multiplier. A miss
// takes MultiplierValueToRemove steps (a level when that empties the bar); an unbreakable strike
// outside fever drops the multiplier to 1 (0 when it was 1). Rising above FeverMultiplierValue
// starts fever (OnFeverStarted). With DecreaseMultiplierValue the fever routine then counts the
// multiplier down one level per FeverDuration until the threshold and ends fever (OnFeverEnded);
// while that routine is set, strikes and misses change nothing.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
using FeverEvent = engine::Event<>;

class MultiplierHandler : public engine::Component
{
  public:
    static constexpr int k_StepsPerLevel = 4;
    static constexpr float k_StepFraction = 0.25f;

    FeverEvent OnFeverStarted;
    FeverEvent OnFeverEnded;

    void AddMultiplier();
    // Both return the multiplier left after the loss.
    int RemoveValue();
    int RemoveMultiplier(bool i_IsRemoveAll);
    void CheckMultiplier();
    void SetAmount();
    void StartDecreaseValue();
    engine::Routine StartDurationMultiplier(bool i_HasWaitingTime);
    void Stop();
    void StopFever();
    void HideFever();
    void Reset();

    int CurrentMultiplier() const { return m_CurrentMultiplier; }
    int CurrentSubMultiplier() const { return m_CurrentSubMultiplier; }
    float CurrentDuration() const { return m_CurrentDuration; }
    bool IsBlinking() const { return m_IsBlinking; }
    bool IsFeverRoutineSet() const { return !m_DummyDurationRoutine.IsNull(); }
    engine::SceneObject* MissFeedBack() const { return m_MissFeedBack.Get(); }
    engine::SceneObject* PerfectFeedBack() const { return m_PerfectFeedBack.Get(); }

    void Awake() override;

  private:
    void UpdateLabel() const;
    void SetBar(float i_Amount) const;
    void StartFeverRoutine();
    static void Restart(const engine::Ref<engine::SceneObject>& i_Object);

    engine::Ref<engine::SceneObject> m_MissFeedBack;
    engine::Ref<engine::SceneObject> m_PerfectFeedBack;
    bool m_IsBlinking = false;
    float m_CurrentDuration = 0.0f;
    int m_CurrentMultiplier = 1;
    int m_CurrentSubMultiplier = 0;
    engine::RoutineHandle m_DummyRoutine;
    engine::RoutineHandle m_DummyDurationRoutine;
};
}  // namespace TorvinSDKSlim
