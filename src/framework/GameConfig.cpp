#include "framework/GameConfig.h"

#include <algorithm>
#include <cmath>

#include "framework/GameManager.h"
#include "framework/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
bool DebugVariablesEditorBase::DebugMode() const
{
    return engine::Application::IsDevelopmentBuild() && m_DebugMode;
}
bool DebugVariablesEditorBase::EmulateLowFPS() const
{
    return DebugMode() && m_EmulateLowFPS;
}
bool DebugVariablesEditorBase::ShowFPSCounter() const
{
    return DebugMode() && m_ShowFPSCounter;
}
bool DebugVariablesEditorBase::ShowGameLoopButtons() const
{
    return DebugMode() && m_ShowGameLoopButtons;
}

void DebugVariablesEditorBase::InitOnGameManagerCreateEvent() const
{
    if (ShowFPSCounter() && FPSCounterTemplate)
    {
        engine::Instantiate(FPSCounterTemplate);
    }
    // The row exists whenever debug mode is effective and shows itself while ShowGameLoopButtons
    // holds, so switching the buttons on later (a shortcut) has a row to show.
    if (DebugMode() && GameLoopButtonsTemplate)
    {
        engine::Instantiate(GameLoopButtonsTemplate);
    }
}

void DebugVariablesEditorBase::OnEmulateLowFPSChange() const
{
    if (GameManager* game = GameManager::Find(); game != nullptr && !EmulateLowFPS())
    {
        game->SetDefaultFPS();
    }
}

int LevelsVariablesEditor::ObjectCountForLevel(int i_Level) const
{
    const float count = std::trunc(NumberOfObjectToSpawn.Evaluate(static_cast<float>(i_Level)));
    // Clamped as a float: a cast of a value outside the int range is undefined.
    if (!(count > 0.0f))
    {
        return 0;
    }
    return static_cast<int>(std::min(count, static_cast<float>(k_MaxObjectsPerLevel)));
}

float LevelsVariablesEditor::DistanceBetweenObjectsForLevel(int i_Level) const
{
    const float distance = DistanceBetweenObjects.Evaluate(static_cast<float>(i_Level));
    if (!(distance >= k_MinDistanceBetweenObjects))
    {
        return k_MinDistanceBetweenObjects;
    }
    return std::min(distance, k_MaxDistanceBetweenObjects);
}

void MenuVariablesEditor::OpenGDPRScreen() const
{
    MenuManagerBase& menus = MenuManagerBase::Instance();
    if (menus.HasScreen("Screen_GDPR"))
    {
        menus.OpenMenuScreen("Screen_GDPR");
    }
}
}  // namespace TorvinSDKSlim
