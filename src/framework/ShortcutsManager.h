#pragma once
// Debug shortcuts: fixed action names mapped to game-flow operations, so the game can be driven
// without playing. Actions run only while the debug group's DebugMode is effective (never in a
// release build). The game manager registers its seven debug operations when it is enabled; they
// are cleared when this manager is disabled. On desktop the key combinations of
// GameSettings.Shortcuts trigger actions every frame; on devices the on-screen debug button row
// (ui/debug) calls TriggerShortcut.
#include <functional>
#include <string_view>

#include "framework/Singleton.h"

namespace TorvinSDKSlim
{
struct ShortcutsActionsBase
{
    static constexpr std::string_view LevelComplete = "Level Complete";
    static constexpr std::string_view LevelFailedWithRevive = "Level Failed With Revive";
    static constexpr std::string_view LevelFailed = "Level Failed";
    static constexpr std::string_view PrevLevel = "Previous Level";
    static constexpr std::string_view NextLevel = "Next Level";
    static constexpr std::string_view ResetLevel = "Reset Level";
    static constexpr std::string_view ResetGame = "Reset Game";
    static constexpr std::string_view ToggleGameLoopButtons = "Toggle GameLoop Buttons";
    static constexpr std::string_view ShowBanner = "Show Banner";
    static constexpr std::string_view HideBanner = "Hide Banner";
    static constexpr std::string_view EditorPauseToggle = "Editor Pause Toggle";
    static constexpr std::string_view OpenGameSettings = "Open Game Settings";
    static constexpr std::string_view OpenGameConfig = "Open Game Config";
};
struct ShortcutsActions : ShortcutsActionsBase
{
};

class ShortcutsManager;

class ShortcutsManagerBase : public Singleton<ShortcutsManager>
{
  public:
    using Callback = std::function<void()>;

    void SetGameManagerShortcutsEvents(Callback i_LevelCompleted, Callback i_LevelFailedWithRevive,
                                       Callback i_LevelFailed, Callback i_PrevLevel, Callback i_NextLevel,
                                       Callback i_ResetLevel, Callback i_ResetGame);
    // Runs the named action when debug mode is effective; unknown names do nothing.
    void TriggerShortcut(std::string_view i_Type);

    void OnDisable() override;
    // Triggers the action of every key combination that fires this frame.
    void Update() override;

  protected:
    virtual void triggerShortcut(std::string_view i_Type);

    Callback m_OnSimulateLevelCompleted;
    Callback m_OnSimulateLevelFailedWithRevive;
    Callback m_OnSimulateLevelFailed;
    Callback m_OnSimulatePrevLevel;
    Callback m_OnSimulateNextLevel;
    Callback m_OnSimulateResetLevel;
    Callback m_OnSimulateResetGame;
};

class ShortcutsManager : public ShortcutsManagerBase
{
};
}  // namespace TorvinSDKSlim
