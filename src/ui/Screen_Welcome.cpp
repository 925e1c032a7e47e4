/*
 * Starts the game on a tap and closes once the level has started. The tap does not close the
 * screen itself: it asks the game manager to start, and the OnLevelStarted event brings the Close,
 * so a start that comes from elsewhere closes the screen too.
 */
#include "framework/GameManager.h"
#include "framework/Utils.h"
#include "platform/core/SceneObject.h"
#include "ui/LevelScreens.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void Screen_Welcome::SetRefs()
{
    MenuScreenBase::SetRefs();
    const engine::Transform& root = GetTransform();
    m_TapToStart = ExtensionMethods::FindDeepChild<ExtendedButton>(root, ScreenChildren::TapToStart);
    m_SettingsButton =
        ExtensionMethods::FindDeepChild<engine::SceneObject>(root, ScreenChildren::SettingsButton);
    m_VibrationButton =
        ExtensionMethods::FindDeepChild<engine::SceneObject>(root, ScreenChildren::VibrationButton);
}

void Screen_Welcome::OnEnable()
{
    MenuScreenBase::OnEnable();
    // Held only while the screen is enabled; OnDisable must release it with the same method and
    // object.
    GameManager::OnLevelStarted.Subscribe<&Screen_Welcome::OnLevelStarted>(this);
    if (ExtendedButton* tap = m_TapToStart.Get())
    {
        const engine::Ref<Screen_Welcome> self(this);
        tap->Setup(
            [self]
            {
                if (Screen_Welcome* screen = self.Get())
                {
                    screen->OnTapToStart();
                }
            });
    }
    SetSettingsButton();
}

void Screen_Welcome::OnDisable()
{
    MenuScreenBase::OnDisable();
    GameManager::OnLevelStarted.Unsubscribe<&Screen_Welcome::OnLevelStarted>(this);
}

void Screen_Welcome::Reset()
{
    MenuScreenBase::Reset();
    // Applied again here because resetting a screen that is already active changes nothing in its
    // active state and so need not run OnEnable.
    SetSettingsButton();
}

void Screen_Welcome::SetSettingsButton()
{
    // The two buttons exclude each other: true shows the settings and hides the vibration button,
    // false the reverse.
    const bool useSettings = MenuVars().UseScreenSettings;
    if (engine::SceneObject* settings = m_SettingsButton.Get())
    {
        settings->SetActive(useSettings);
    }
    if (engine::SceneObject* vibration = m_VibrationButton.Get())
    {
        vibration->SetActive(!useSettings);
    }
}

void Screen_Welcome::OnTapToStart()
{
    GameManager::Instance().StartGame();
}

void Screen_Welcome::OnLevelStarted()
{
    Close();
}
}  // namespace TorvinSDKSlim::MenuManagerV1
