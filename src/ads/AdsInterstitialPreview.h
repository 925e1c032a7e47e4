#pragma once
// A short countdown ("3", "2", "1") shown before a real interstitial; the ad is requested when
// the countdown leaves its last step, and the overlay closes one step later, behind the ad.
// Counted in real time, so it runs while the game is paused. A new Show restarts the countdown
// and drops the previous show-ad callback.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine
{
class Text;
}

namespace TorvinSDKSlim
{
class AdsInterstitialPreview : public engine::Component
{
  public:
    using Callback = std::function<void()>;

    bool IsEnabled = true;
    int StepCount = 3;
    float DelayPerStep = 0.5f;
    // The child "Root" and the label on the descendant "Count" when not set.
    engine::Ref<engine::SceneObject> Root;
    engine::Ref<engine::Text> CountText;

    void Show(Callback i_ShowAdCallback, Callback i_CloseCallback);
    void Show() { Show({}, {}); }
    void Close();
    bool IsShowing() const { return m_Countdown.IsRunning(); }

    void Awake() override;

  private:
    engine::Routine Countdown();
    void SetCount(int i_Step);

    Callback m_ShowAdCallback;
    Callback m_CloseCallback;
    float m_DelayNow = 0.0f;
    engine::RoutineHandle m_Countdown;
};
}  // namespace TorvinSDKSlim
