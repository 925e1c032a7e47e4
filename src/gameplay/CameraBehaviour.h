#pragma once
// Keeps the camera at an offset from its target and eases toward that point every physics step
// (a fraction SmoothSpeed x step of the way, at most all of it), each axis optionally clamped.
// Two views: the default one, saved when the component is enabled, and the level-completed one.
// Runs late in the execution order, after whatever moves the target; never touches the rotation.
#include "framework/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{
class CameraBehaviour : public Singleton<CameraBehaviour>
{
  public:
    static constexpr int k_ExecutionOrder = 100;

    engine::Ref<engine::Transform> m_Target;
    float m_SmoothSpeed = 3.0f;
    engine::Vector3 m_CameraOffset{0.0f, 12.0f, -10.0f};
    engine::Vector3 m_LevelCompletedCameraOffset{0.0f};
    float m_LevelCompletedSmoothSpeed = 8.0f;
    bool ClampX = false;
    float XMin = 0.0f;
    float XMax = 0.0f;
    bool ClampY = false;
    float YMin = 0.0f;
    float YMax = 0.0f;
    bool ClampZ = false;
    float ZMin = 0.0f;
    float ZMax = 0.0f;

    void ApplyCameraOffset();
    void ApplyOffset();
    void SwitchToLevelCompleted();
    void SwitchToDefault();
    void OnGameReset();

    bool IsDefault() const { return m_IsDefault; }
    const engine::Vector3& TargetPoint() const { return m_DummyCameraPosition; }

    void FixedUpdate() override;

  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool m_IsDefault = true;
    float m_DummySmoothSpeed = 3.0f;
    bool m_DummyClampX = false;
    bool m_DummyClampY = false;
    bool m_DummyClampZ = false;
    engine::Vector3 m_DummyCameraOffset{0.0f};
    engine::Vector3 m_DummyCameraPosition{0.0f};
};
}  // namespace TorvinSDKSlim
