/*
 * Describes a debug overlay as a template whose callback builds the objects under the root it is
 * given. AddButton makes each button from an image, a label and a button component, and the
 * callback uses it for the two corner buttons and then for one button per entry of k_Buttons. The
 * entries hang under a parent that starts inactive, and a manager component on the root receives
 * the two corner buttons and that parent.
 */
#include "scene/debug/GameLoopButtonsTemplate.h"

#include "framework/GameLoopDebugButtons.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "scene/art/ObjectTemplates.h"

namespace scene::debug
{
namespace
{
using engine::Vector2;
using TorvinSDKSlim::Debugging::eGameLoopDebugType;

struct ButtonEntry
{
    eGameLoopDebugType type;
    const char* label;
};
// The order of this table is the order of the buttons from top to bottom; a new entry needs no
// other change to the layout.
constexpr ButtonEntry k_Buttons[] = {
    {eGameLoopDebugType::Complete, "WIN"},         {eGameLoopDebugType::FailedWithRevive, "FAIL+REVIVE"},
    {eGameLoopDebugType::Failed, "FAIL"},          {eGameLoopDebugType::PrevLevel, "PREV LEVEL"},
    {eGameLoopDebugType::NextLevel, "NEXT LEVEL"}, {eGameLoopDebugType::ResetLevel, "RESET LEVEL"},
    {eGameLoopDebugType::ResetGame, "RESET GAME"},
};

engine::SceneObject& Child(engine::SceneObject& i_Parent, std::string_view i_Name)
{
    engine::SceneObject& object =
        engine::Engine::Current().CreateObject(std::string(i_Name), &i_Parent.GetTransform());
    object.SetLayer(TorvinSDKSlim::art::Layers::k_UI);
    return object;
}

// Anchor and pivot are both the top-right corner, so positions are negative offsets from there to
// the button's own corner. The hide button at -20 is 70 wide and ends 90 from the edge; the switch
// starts at -110, which leaves a gap of 20.
engine::Button& AddButton(engine::SceneObject& i_Parent, std::string_view i_Name, Vector2 i_Size,
                          Vector2 i_Position, const char* i_Label, const engine::Color& i_Color)
{
    engine::SceneObject& object = Child(i_Parent, i_Name);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({1.0f, 1.0f});
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find("RoundedRect"));
    image.SetColor(i_Color);
    // Only the image takes raycasts and the label does not, so a tap on the text still lands on
    // the object that carries the button.
    image.SetRaycastTarget(true);
    engine::SceneObject& labelObject = Child(object, "Text");
    auto& labelRect = labelObject.AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero size delta make the label follow the button's size.
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect.SetSizeDelta({0.0f, 0.0f});
    auto& label = labelObject.AddComponent<engine::Text>();
    label.SetText(i_Label);
    label.SetFontSize(30.0f);
    label.SetColor(engine::Colors::White);
    label.SetAlignment(engine::eHorizontalAlignment::Center, engine::eVerticalAlignment::Middle);
    label.SetRaycastTarget(false);
    return object.AddComponent<engine::Button>();
}
}  // namespace

engine::Template GameLoopButtonsTemplate()
{
    return engine::Template(
        "GameLoopButtons",
        [](engine::SceneObject& i_Root)
        {
            i_Root.SetName("GameLoopButtons");
            i_Root.SetLayer(TorvinSDKSlim::art::Layers::k_UI);
            auto& canvas = i_Root.AddComponent<engine::Canvas>();
            canvas.SetMatchWidthOrHeight(0.5f);
            canvas.SetSortOrder(900);  // over the game and its screens, under the splash
            const engine::Color grey{0.2f, 0.2f, 0.25f, 0.85f};
            engine::Button& toggle =
                AddButton(i_Root, "SwitchButtonsState", {180.0f, 70.0f}, {-110.0f, -20.0f}, "DEBUG", grey);
            engine::Button& hide =
                AddButton(i_Root, "HideButton", {70.0f, 70.0f}, {-20.0f, -20.0f}, "x", grey);

            engine::SceneObject& parent = Child(i_Root, "ButtonsParent");
            auto& parentRect = parent.AddComponent<engine::RectTransform>();
            parentRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            parentRect.SetSizeDelta({0.0f, 0.0f});
            // The corner buttons reach down to -90, so the column starts 20 below them. Each
            // button is 76 high and the step is 88, leaving 12 between them; the seventh starts at
            // -638 and ends at -714.
            float y = -110.0f;
            for (const ButtonEntry& entry : k_Buttons)
            {
                engine::Button& button =
                    AddButton(parent, TorvinSDKSlim::Debugging::TypeName(entry.type), {250.0f, 76.0f},
                              {-20.0f, y}, entry.label, {0.55f, 0.2f, 0.6f, 0.9f});
                auto& debug = button.Object().AddComponent<TorvinSDKSlim::Debugging::GameLoopDebugButton>();
                debug.m_Type = entry.type;
                debug.m_Button = &button;
                y -= 88.0f;
            }
            // Switched off once filled, so at first only the two corner buttons show.
            parent.SetActive(false);

            // The manager sits on the root and not on the parent, which has just been made
            // inactive.
            auto& row = i_Root.AddComponent<TorvinSDKSlim::Debugging::GameLoopDebugButtonManager>();
            row.SwitchButtonsState = &toggle;
            row.HideButton = &hide;
            row.ButtonsParent = &parent;
        });
}
}  // namespace scene::debug
