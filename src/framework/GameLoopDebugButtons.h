#pragma once
// The on-screen row of game-loop debug buttons (development builds with debug mode on): seven
// buttons that trigger the debug actions through the shortcuts manager, a switch that shows or
// hides them, and a button that hides the row for the rest of the run. The row shows only while
// the game is idle or playing, never over a result screen.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace engine
{
class Button;
class SceneObject;
}  // namespace engine

namespace TorvinSDKSlim::Debugging
{
enum class eGameLoopDebugType : int
{
    Complete = 0,
    FailedWithRevive = 1,
    Failed = 2,
    PrevLevel = 3,
    NextLevel = 4,
    ResetLevel = 5,
    ResetGame = 6,
};

// The action name of a debug button; the empty name for a value outside the list.
std::string_view ActionName(eGameLoopDebugType i_Type);
// The name its scene object is authored with ("Complete", "Failed", ...).
std::string_view TypeName(eGameLoopDebugType i_Type);

// One debug button. It acts on the press itself (pointer down), not on the click, so a test
// driver's tap acts at once; while it is disabled it does nothing.
class GameLoopDebugButton : public engine::Component, public engine::IPointerDownHandler
{
  public:
    eGameLoopDebugType m_Type = eGameLoopDebugType::Complete;
    engine::Ref<engine::Button> m_Button;  // the button on the same object

    void Awake() override;
    void OnPointerDown(const engine::PointerEventData& i_Event) override;
    // Triggers this button's action (what a press does).
    void OnClick();
};

class GameLoopDebugButtonManager : public engine::Component
{
  public:
    engine::Ref<engine::Button> SwitchButtonsState;
    engine::Ref<engine::Button> HideButton;
    engine::Ref<engine::SceneObject> ButtonsParent;

    void SetButtonsState(bool i_State) { m_ShowButtons = i_State; }
    bool ButtonsState() const { return m_ShowButtons; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool m_ShowButtons = false;
};
}  // namespace TorvinSDKSlim::Debugging
