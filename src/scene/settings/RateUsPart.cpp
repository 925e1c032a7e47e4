/*
 * Assembles the popup's object tree, hands its parts to the RateUsPopUp component on the root,
 * applies the one schema and hides the canvas. The component's references and schema list must be
 * filled before the schema is applied. The buttons get no click handlers here; the component
 * receives them as fields instead.
 */
#include "scene/settings/RateUsPart.h"

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "scene/settings/PanelWidgets.h"
#include "ui/settings/RateUsPopUp.h"

namespace TorvinSDKSlim::settingspart
{
namespace
{
using namespace widgets;

// The background picture is both the area that takes the tap and the graphic the button acts on,
// so it is created first and as a raycast target.
engine::Button& MakeButton(engine::SceneObject& i_Parent, const char* i_Name, Vector2 i_Size,
                           Vector2 i_Position, const Color& i_Color,
                           std::string_view i_Sprite = "RoundedRect")
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    Rect(object, {0.5f, 0.5f}, i_Size, i_Position);
    engine::Image& background = Picture(object, i_Sprite, i_Color, true);
    auto& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    return button;
}
}  // namespace

RateUsPopUp& BuildRateUsPopup()
{
    engine::SceneObject& root = Node("RateUsPopup", nullptr);
    engine::SceneObject& canvasObject = Node("RateUsCanvas", &root);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetSortOrder(k_RateUsCanvasOrder);
    engine::SceneObject& dim = Node("Background", &canvasObject);
    Stretch(dim);
    // Covers the whole canvas and takes taps, so those beside the panel do not reach what lies
    // underneath.
    Picture(dim, "White", k_Dim, true);
    engine::SceneObject& panel = Node("PanelBg", &canvasObject);
    Rect(panel, {0.5f, 0.5f}, {900.0f, 920.0f});
    engine::Image& panelImage = Picture(panel, "RoundedRect", k_Panel, true);
    engine::SceneObject& titleBg = Node("TitleBg", &panel);
    Rect(titleBg, {0.5f, 0.5f}, {760.0f, 170.0f}, {0.0f, 330.0f});
    engine::Image& titleImage = Picture(titleBg, "RoundedRect", k_Row);
    engine::Text& title =
        Label(titleBg, "Title", "ENJOYING THE GAME?", 66.0f, {740.0f, 150.0f}, {0.0f, 0.0f});
    Label(panel, "Ask", "Tap a star to rate us", 50.0f, {800.0f, 90.0f}, {0.0f, 180.0f});

    // The component lives on the root, above the canvas object, so hiding the canvas leaves the
    // component's own object active.
    auto& popup = root.AddComponent<RateUsPopUp>();
    popup.CanvasRoot = &canvas;
    popup.PanelBg = &panelImage;
    popup.TitleBg = &titleImage;
    popup.TitleText = &title;
    popup.StarsOnByDefault = true;

    engine::SceneObject& stars = Node("Stars", &panel);
    Rect(stars, {0.5f, 0.5f}, {800.0f, 160.0f}, {0.0f, 40.0f});
    // Centres run -300, -150, 0, 150, 300. Stars 140 wide at a step of 150 leave gaps of 10 and
    // span 740 of the row's 800.
    for (int i = 0; i < 5; ++i)
    {
        const std::string name = "Star" + std::to_string(i + 1);
        auto& star = MakeButton(stars, name.c_str(), {140.0f, 140.0f},
                                {-300.0f + 150.0f * static_cast<float>(i), 0.0f}, k_Gold, "Star");
        // Button and image are appended in the same pass, so one index means the same star in both
        // lists.
        popup.StarsButtons.emplace_back(&star);
        popup.Stars.emplace_back(star.Object().GetComponent<engine::Image>());
    }
    auto& yes = MakeButton(panel, "ButtonYes", {520.0f, 140.0f}, {0.0f, -140.0f}, k_Green);
    engine::Text& yesText = Label(yes.Object(), "Text", "RATE", 64.0f, {500.0f, 120.0f}, {0.0f, 0.0f});
    // The two lesser answers share a row: 360 wide at -200 and 200, they cover -380 to -20 and 20
    // to 380, inside the panel's half width of 450.
    auto& later = MakeButton(panel, "ButtonLater", {360.0f, 130.0f}, {-200.0f, -320.0f}, k_Row);
    Label(later.Object(), "Text", "LATER", 54.0f, {340.0f, 110.0f}, {0.0f, 0.0f});
    auto& no = MakeButton(panel, "ButtonNo", {360.0f, 130.0f}, {200.0f, -320.0f}, k_Row);
    Label(no.Object(), "Text", "NO THANKS", 48.0f, {340.0f, 110.0f}, {0.0f, 0.0f});
    popup.ButtonYes = &yes;
    popup.ButtonLater = &later;
    popup.ButtonNo = &no;
    // MakeButton returns only the button, so its background is fetched back from the same object.
    popup.YesButtonBg = yes.Object().GetComponent<engine::Image>();
    popup.YesButtonTextColor = &yesText;

    const engine::SpriteAtlas& atlas = engine::SpriteAtlas::Default();
    RateUsPopupSchema schema;
    schema.PanelBg = atlas.Find("RoundedRect");
    schema.TitleBg = atlas.Find("RoundedRect");
    schema.TitleTextColor = k_Gold;
    schema.StarOn = atlas.Find("Star");
    schema.StarOff = atlas.Find("StarOutline");
    schema.YesButtonBg = atlas.Find("RoundedRect");
    schema.YesButtonTextColor = engine::Colors::White;
    popup.Schemas.push_back(schema);
    // An index into Schemas, valid because the entry was pushed just before.
    popup.SelectedSchema = 0;
    // Keep this after the assignments above: the images, title, stars and "yes" text it styles
    // have to be set, and the selected schema has to exist.
    popup.ApplySchema();
    // Only the canvas is switched off, and only once the tree is complete; the root stays active.
    canvasObject.SetActive(false);
    return popup;
}
}  // namespace TorvinSDKSlim::settingspart
