#include "framework/GameConfig.h"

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
    if (ShowGameLoopButtons() && GameLoopButtonsTemplate)
    {
        engine::Instantiate(GameLoopButtonsTemplate);
    }
}

void DebugVariablesEditorBase::OnEmulateLowFPSChange() const
{
    if (!EmulateLowFPS() && !GameManager::IsInstanceNull())
    {
        GameManager::Instance().SetDefaultFPS();
    }
}

int LevelsVariablesEditor::ObjectCountForLevel(int i_Level) const
{
    return static_cast<int>(std::trunc(NumberOfObjectToSpawn.Evaluate(static_cast<float>(i_Level))));
}

float LevelsVariablesEditor::DistanceBetweenObjectsForLevel(int i_Level) const
{
    return DistanceBetweenObjects.Evaluate(static_cast<float>(i_Level));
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
