#pragma once
// Buttons of the menus and the HUD. ExtendedButton is the engine button plus multicast pointer
// callbacks (down, up, drag), a one-shot Setup that wires the click handler, and recolouring of
// its graphics with the interactable state. A button is idle (no listeners, no-op pointer
// callbacks) or set up; Setup is ignored while set up, and ResetState, which the disable hook
// calls, takes it back to idle so that no listener of a hidden screen survives.
//
// onDown and onUp are the button's own lists that other parts add handlers to; Setup and
// ResetState never touch them. The five On...Event lists are replaced as a whole by SetEvents and
// emptied by ResetState; other parts may still add their own handlers between those calls (the
// HUD's input surface does).
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace engine
{
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace TorvinSDKSlim
{
enum class eButtonState : int
{
    Normal = 0,
    Disabled = 1,
};

class ExtendedButton : public engine::Button,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler
{
  public:
    using ClickCallback = std::function<void()>;
    using PointerCallback = std::function<void(const engine::PointerEventData&)>;
    using PointerEvent = engine::Event<const engine::PointerEventData&>;

    engine::Event<> onDown;
    engine::Event<> onUp;
    PointerEvent OnDownEvent;
    PointerEvent OnUpEvent;
    PointerEvent OnBeginDragEvent;
    PointerEvent OnDragEvent;
    PointerEvent OnEndDragEvent;

    // Authored: the visibility group, the button's own target image (never recoloured here) and
    // the recoloured graphics with their normal colours, each colour list as long as its list.
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Image> m_OriginalImage;
    std::vector<engine::Ref<engine::Image>> m_Images;
    std::vector<engine::Color> m_ImagesOriginalColors;
    std::vector<engine::Ref<engine::Text>> m_Texts;
    std::vector<engine::Color> m_TextsOriginalColors;
    std::vector<engine::Ref<engine::Text>> m_RichTexts;
    std::vector<engine::Color> m_RichTextsOriginalColors;
    std::vector<engine::Color> m_RichTextsOutlineOriginalColors;

    // Authoring step: records the canvas group on the object, the target image, and every image
    // and text below the button with its current colours (texts with an outline count as rich
    // texts and keep their outline colour too).
    void CollectGraphics();

    bool IsSetup() const { return m_IsSetup; }

    void Setup(ClickCallback i_OnClick = {}, PointerCallback i_OnDownEvent = {},
               PointerCallback i_OnUpEvent = {}, PointerCallback i_OnBeginDragEvent = {},
               PointerCallback i_OnDragEvent = {}, PointerCallback i_OnEndDragEvent = {});
    // Wiring only: adds the click handler (earlier listeners stay) and replaces the five pointer
    // callbacks by the given ones.
    void SetEvents(ClickCallback i_OnClick = {}, PointerCallback i_OnDownEvent = {},
                   PointerCallback i_OnUpEvent = {}, PointerCallback i_OnBeginDragEvent = {},
                   PointerCallback i_OnDragEvent = {}, PointerCallback i_OnEndDragEvent = {});

    virtual void ResetState();
    // The interactable flag and the matching colours of the graphics.
    virtual void SetInteractable(bool i_Value);
    // Canvas-group alpha 1 or 0, at once.
    virtual void SetGraphicsVisibility(bool i_Value);
    virtual void SetAssetsState(eButtonState i_ButtonState);

    void OnDisable() override;
    void OnPointerDown(const engine::PointerEventData& i_Event) override;
    void OnPointerUp(const engine::PointerEventData& i_Event) override;
    void OnBeginDrag(const engine::PointerEventData& i_Event) override;
    void OnDrag(const engine::PointerEventData& i_Event) override;
    void OnEndDrag(const engine::PointerEventData& i_Event) override;

  protected:
    bool m_IsSetup = false;

  private:
    static void Replace(PointerEvent& io_Event, engine::EventToken i_Token, PointerCallback&& i_Callback);

    engine::EventToken m_EventToken = engine::EventToken::Make();
};
}  // namespace TorvinSDKSlim
