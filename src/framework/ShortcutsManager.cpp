/*
 * Routes a debug action, given by name, to a stored callback or directly to the debug settings or
 * the ads manager. Update polls the configured key combinations and passes the action of those
 * that fire to TriggerShortcut, which checks debug mode before the virtual triggerShortcut picks
 * the branch. The seven callbacks are set together and cleared together on disable.
 */
#include "framework/ShortcutsManager.h"

#include "framework/AdsManager.h"
#include "framework/GameConfig.h"
#include "framework/GameSettings.h"
#include "framework/Managers.h"

namespace TorvinSDKSlim
{
namespace
{
// Calling an empty std::function throws, so an action with no registered callback is skipped here.
void Run(const std::function<void()>& i_Callback)
{
    if (i_Callback)
    {
        i_Callback();
    }
}
}  // namespace

void ShortcutsManagerBase::SetGameManagerShortcutsEvents(Callback i_LevelCompleted,
                                                         Callback i_LevelFailedWithRevive,
                                                         Callback i_LevelFailed, Callback i_PrevLevel,
                                                         Callback i_NextLevel, Callback i_ResetLevel,
                                                         Callback i_ResetGame)
{
    // All seven parameters have the same type, so swapped arguments still compile. An empty one
    // replaces what was stored before.
    m_OnSimulateLevelCompleted = std::move(i_LevelCompleted);
    m_OnSimulateLevelFailedWithRevive = std::move(i_LevelFailedWithRevive);
    m_OnSimulateLevelFailed = std::move(i_LevelFailed);
    m_OnSimulatePrevLevel = std::move(i_PrevLevel);
    m_OnSimulateNextLevel = std::move(i_NextLevel);
    m_OnSimulateResetLevel = std::move(i_ResetLevel);
    m_OnSimulateResetGame = std::move(i_ResetGame);
}

void ShortcutsManagerBase::TriggerShortcut(std::string_view i_Type)
{
    const GameConfig* config = GameConfig::Instance();
    if (config == nullptr || !config->Debug.DebugMode())
    {
        return;
    }
    triggerShortcut(i_Type);
}

// Has no debug mode check of its own, so calls must come through TriggerShortcut.
void ShortcutsManagerBase::triggerShortcut(std::string_view i_Type)
{
    using A = ShortcutsActionsBase;
    if (i_Type == A::LevelComplete)
    {
        Run(m_OnSimulateLevelCompleted);
    }
    else if (i_Type == A::LevelFailedWithRevive)
    {
        Run(m_OnSimulateLevelFailedWithRevive);
    }
    else if (i_Type == A::LevelFailed)
    {
        Run(m_OnSimulateLevelFailed);
    }
    else if (i_Type == A::PrevLevel)
    {
        Run(m_OnSimulatePrevLevel);
    }
    else if (i_Type == A::NextLevel)
    {
        Run(m_OnSimulateNextLevel);
    }
    else if (i_Type == A::ResetLevel)
    {
        Run(m_OnSimulateResetLevel);
    }
    else if (i_Type == A::ResetGame)
    {
        Run(m_OnSimulateResetGame);
    }
    else if (i_Type == A::ToggleGameLoopButtons)
    {
        // Dereferenced without a null check because TriggerShortcut has already returned when
        // there is no config.
        DebugVariablesEditor& debug = GameConfig::Instance()->Debug;
        debug.SetShowGameLoopButtons(!debug.ShowGameLoopButtons());
    }
    else if (i_Type == A::ShowBanner)
    {
        AdsManagerBase::Instance().ShowBanner("None");
    }
    else if (i_Type == A::HideBanner)
    {
        AdsManagerBase::Instance().HideBanner();
    }
}

void ShortcutsManagerBase::Update()
{
    const GameSettings* settings = GameSettings::Instance();
    if (settings == nullptr)
    {
        return;
    }
    // Two combinations that fire in one frame both run, in list order. The loops walk the live
    // lists, so an action must not change Shortcuts meanwhile.
    for (const ShortcutsGroup& group : settings->Shortcuts)
    {
        for (const ShortcutsKeysCombination& combination : group.Shortcuts)
        {
            if (combination.IsTriggered())
            {
                TriggerShortcut(combination.Action);
            }
        }
    }
}

// Dropping the callbacks also releases whatever they captured. Until they are set again the
// game-flow actions do nothing, while the toggle and banner actions still work.
void ShortcutsManagerBase::OnDisable()
{
    Singleton<ShortcutsManager>::OnDisable();
    m_OnSimulateLevelCompleted = nullptr;
    m_OnSimulateLevelFailedWithRevive = nullptr;
    m_OnSimulateLevelFailed = nullptr;
    m_OnSimulatePrevLevel = nullptr;
    m_OnSimulateNextLevel = nullptr;
    m_OnSimulateResetLevel = nullptr;
    m_OnSimulateResetGame = nullptr;
}
}  // namespace TorvinSDKSlim
