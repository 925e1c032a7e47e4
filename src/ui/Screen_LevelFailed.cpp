/*
 * Offers a single tap that restarts the level. The click listener is added at each enable and
 * removed at each disable, so showings do not pile up listeners.
 */
#include "framework/GameManager.h"
#include "framework/Utils.h"
#include "platform/ui/Button.h"
#include "ui/LevelScreens.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void Screen_LevelFailed::SetRefs()
{
    MenuScreenBase::SetRefs();
    m_TapToRestart =
        ExtensionMethods::FindDeepChild<engine::Button>(GetTransform(), ScreenChildren::TapToRestart);
}

void Screen_LevelFailed::OnEnable()
{
    MenuScreenBase::OnEnable();
    if (engine::Button* button = m_TapToRestart.Get())
    {
        const engine::Ref<Screen_LevelFailed> self(this);
        button->AddClickListener(
            [self]
            {
                if (Screen_LevelFailed* screen = self.Get())
                {
                    screen->OnTapToRestart();
                }
            });
    }
}

void Screen_LevelFailed::OnDisable()
{
    MenuScreenBase::OnDisable();
    if (engine::Button* button = m_TapToRestart.Get())
    {
        button->RemoveAllClickListeners();
    }
}

void Screen_LevelFailed::OnTapToRestart()
{
    GameManager::Instance().ResetGame();
    // If the reset has already hidden the screen, Close still reports to the manager but gives the
    // screens behind no tap hold.
    Close();
}
}  // namespace TorvinSDKSlim::MenuManagerV1
