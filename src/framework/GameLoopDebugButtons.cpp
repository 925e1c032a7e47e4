/*
 * Connects the on-screen debug buttons to the shortcuts manager and keeps their visibility in step
 * with the game. A press runs from OnPointerDown through OnClick, which looks up the action name
 * and triggers it there. The row manager's click listeners only change flags, one of its own and
 * one in the shared game configuration. Its Update reads both flags and the game state and then
 * switches the scene objects on or off.
 */
#include "framework/GameLoopDebugButtons.h"

#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/ShortcutsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace TorvinSDKSlim::Debugging
{
std::string_view ActionName(eGameLoopDebugType i_Type)
{
    using A = ShortcutsActionsBase;
    switch (i_Type)
    {
        case eGameLoopDebugType::Complete:
            return A::LevelComplete;
        case eGameLoopDebugType::FailedWithRevive:
            return A::LevelFailedWithRevive;
        case eGameLoopDebugType::Failed:
            return A::LevelFailed;
        case eGameLoopDebugType::PrevLevel:
            return A::PrevLevel;
        case eGameLoopDebugType::NextLevel:
            return A::NextLevel;
        case eGameLoopDebugType::ResetLevel:
            return A::ResetLevel;
        case eGameLoopDebugType::ResetGame:
            return A::ResetGame;
    }
    return {};
}

std::string_view TypeName(eGameLoopDebugType i_Type)
{
    // Indexed by the enum's numeric value, so the order must follow eGameLoopDebugType: PrevLevel
    // is 3 and takes the fourth name.
    constexpr std::string_view k_Names[] = {"Complete",  "FailedWithRevive", "Failed",   "PrevLevel",
                                            "NextLevel", "ResetLevel",       "ResetGame"};
    // A negative value becomes a huge unsigned index, so the one bound check turns away both -1
    // and 7.
    const auto index = static_cast<std::size_t>(i_Type);
    return index < std::size(k_Names) ? k_Names[index] : std::string_view();
}

void GameLoopDebugButton::Awake()
{
    // A button assigned beforehand is kept; the lookup only fills an empty reference.
    if (m_Button.Get() == nullptr)
    {
        m_Button = GetComponent<engine::Button>();
    }
}

void GameLoopDebugButton::OnPointerDown(const engine::PointerEventData&)
{
    const engine::Button* button = m_Button.Get();
    // OnClick makes no such check, so a disabled button is held back here.
    if (button != nullptr && button->IsInteractable())
    {
        OnClick();
    }
}

void GameLoopDebugButton::OnClick()
{
    ShortcutsManager::Instance().TriggerShortcut(ActionName(m_Type));
}

void GameLoopDebugButtonManager::OnEnable()
{
    const engine::Ref<GameLoopDebugButtonManager> self(this);
    if (engine::Button* toggle = SwitchButtonsState.Get())
    {
        toggle->AddClickListener(
            [self]
            {
                if (GameLoopDebugButtonManager* row = self.Get())
                {
                    row->m_ShowButtons = !row->m_ShowButtons;
                }
            });
    }
    if (engine::Button* hide = HideButton.Get())
    {
        hide->AddClickListener(
            []
            {
                if (GameConfig* config = GameConfig::Instance())
                {
                    config->Debug.SetShowGameLoopButtons(false);
                }
            });
    }
}

void GameLoopDebugButtonManager::OnDisable()
{
    // OnEnable adds new listeners on each run. If the old ones stayed, one click would flip
    // m_ShowButtons twice and change nothing. Listeners added by other code go too.
    for (engine::Button* button : {SwitchButtonsState.Get(), HideButton.Get()})
    {
        if (button != nullptr)
        {
            button->RemoveAllClickListeners();
        }
    }
}

void GameLoopDebugButtonManager::Update()
{
    const GameConfig* config = GameConfig::Instance();
    const GameManager* game = GameManager::Find();
    const bool inLoop =
        game != nullptr && (game->GameState == eGameState::Playing || game->GameState == eGameState::Idle);
    const bool visible = config != nullptr && config->Debug.ShowGameLoopButtons() && inLoop;
    for (engine::Button* button : {SwitchButtonsState.Get(), HideButton.Get()})
    {
        if (button != nullptr && button->Object().ActiveSelf() != visible)
        {
            button->Object().SetActive(visible);
        }
    }
    if (engine::SceneObject* parent = ButtonsParent.Get())
    {
        // m_ShowButtons is left alone while the row is hidden, so the action buttons come back as
        // they were.
        const bool show = visible && m_ShowButtons;
        if (parent->ActiveSelf() != show)
        {
            parent->SetActive(show);
        }
    }
}
}  // namespace TorvinSDKSlim::Debugging
