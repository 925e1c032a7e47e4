/*
 * Keeps the camera at an offset from a target, optionally clamped on each axis. ApplyCameraOffset
 * computes the wanted position; FixedUpdate eases towards it, while ApplyOffset jumps there at
 * once. Enabling saves the default settings, which the level-completed view overrides and
 * SwitchToDefault restores. Game and level resets both jump the camera using the settings then in
 * force.
 */
#include "gameplay/CameraBehaviour.h"

#include <algorithm>

#include "framework/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace TorvinSDKSlim
{
void CameraBehaviour::OnEnable()
{
    // These copies are what SwitchToDefault restores, so a setting newly overridden by the
    // level-completed view needs a copy here too.
    m_DummySmoothSpeed = m_SmoothSpeed;
    m_DummyClampX = ClampX;
    m_DummyClampY = ClampY;
    m_DummyClampZ = ClampZ;
    m_DummyCameraOffset = m_CameraOffset;
    GameManager::OnGameReset.Subscribe<&CameraBehaviour::OnGameReset>(this);
    GameManager::OnLevelReset.Subscribe<&CameraBehaviour::OnGameReset>(this);
}

void CameraBehaviour::OnDisable()
{
    Singleton<CameraBehaviour>::OnDisable();
    GameManager::OnGameReset.Unsubscribe<&CameraBehaviour::OnGameReset>(this);
    GameManager::OnLevelReset.Unsubscribe<&CameraBehaviour::OnGameReset>(this);
}

void CameraBehaviour::ApplyCameraOffset()
{
    const engine::Transform* target = m_Target.Get();
    if (target == nullptr)
    {
        return;
    }
    m_DummyCameraPosition = target->Position() + m_CameraOffset;
    if (ClampX)
    {
        // std::clamp requires XMin to be no greater than XMax; the same holds for the Y and Z
        // limits.
        m_DummyCameraPosition.x = std::clamp(m_DummyCameraPosition.x, XMin, XMax);
    }
    if (ClampY)
    {
        m_DummyCameraPosition.y = std::clamp(m_DummyCameraPosition.y, YMin, YMax);
    }
    if (ClampZ)
    {
        m_DummyCameraPosition.z = std::clamp(m_DummyCameraPosition.z, ZMin, ZMax);
    }
}

void CameraBehaviour::ApplyOffset()
{
    if (!m_Target)
    {
        return;
    }
    ApplyCameraOffset();
    GetTransform().SetPosition(m_DummyCameraPosition);
}

void CameraBehaviour::FixedUpdate()
{
    if (!m_Target)
    {
        return;
    }
    ApplyCameraOffset();
    // Capped at 1 so that a long step or a high speed lands on the wanted position instead of
    // overshooting it. A speed of 5 with a 0.02 s step gives 0.1, a tenth of the remaining
    // distance.
    const float t = std::clamp(m_SmoothSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    const engine::Vector3 current = GetTransform().Position();
    m_DummyCameraPosition = current + (m_DummyCameraPosition - current) * t;
    GetTransform().SetPosition(m_DummyCameraPosition);
}

void CameraBehaviour::SwitchToLevelCompleted()
{
    m_SmoothSpeed = m_LevelCompletedSmoothSpeed;
    m_CameraOffset = m_LevelCompletedCameraOffset;
    ClampX = false;
    ClampY = false;
    ClampZ = false;
    // The transform is not touched here, so the camera glides to the new view over the following
    // FixedUpdate calls. Clearing the flag lets SwitchToDefault act.
    m_IsDefault = false;
}

void CameraBehaviour::SwitchToDefault()
{
    // Without a preceding switch there is nothing to restore, and returning here also avoids a
    // needless jump.
    if (m_IsDefault)
    {
        return;
    }
    m_SmoothSpeed = m_DummySmoothSpeed;
    ClampX = m_DummyClampX;
    ClampY = m_DummyClampY;
    ClampZ = m_DummyClampZ;
    m_CameraOffset = m_DummyCameraOffset;
    m_IsDefault = true;
    ApplyOffset();
}

void CameraBehaviour::OnGameReset()
{
    ApplyOffset();
}
}  // namespace TorvinSDKSlim
