#pragma once
// The component of a loading scene: loads SceneName in the background with its activation held
// back while a progress bar creeps toward 0.9; once the load is ready it stops the bar, waits
// DelayToSwitchScene seconds, fills the bar and, once a frame with the full bar has been drawn,
// lets the loaded scene replace the loading one.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine
{
class AsyncSceneLoad;
class Slider;
}  // namespace engine

namespace TorvinSDKSlim
{
class Loader : public engine::Component
{
  public:
    static constexpr float k_ReadyProgress = 0.9f;
    static constexpr float k_ProgressStep = 0.01f;

    std::string SceneName;
    engine::Ref<engine::Slider> Slider;
    float DelayToSwitchScene = 2.0f;

    bool IsInitStop() const { return m_IsInitStop; }
    bool IsSwitchAllowed() const { return m_IsSwitchAllowed; }

    void Awake() override;

  private:
    engine::Routine LoadRoutine();
    engine::Routine ProgressRoutine();
    engine::Routine ReadyRoutine();

    bool m_IsInitStop = false;
    bool m_IsSwitchAllowed = false;
    engine::RoutineHandle m_Progress;
    std::shared_ptr<engine::AsyncSceneLoad> m_Load;
};
}  // namespace TorvinSDKSlim
