/*
 * Builds the game's interface in code as two root objects: the HUD, with its top bar, and the menu
 * screens, each with a canvas of its own order. Small helpers create a node, give it a rectangle
 * and add a picture, text or button; the Build functions stack these into screens. BuildUiPart
 * runs them in a fixed order: children first, then the managers placed above them, with the later
 * screens switched off before the settings are added. Names are part of the contract, since
 * screens and some children are found by them.
 */
#include "scene/ui/UiPart.h"

#include <string_view>

#include "hud/Animators.h"
#include "hud/CoinGroup.h"
#include "hud/HUDManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "scene/settings/SettingsPart.h"
#include "ui/LevelScreens.h"
#include "ui/MenuScreensRefs.h"
#include "ui/buttons/ExtendedButton.h"
#include "ui/buttons/ExtendedButton_FadeAnim.h"
#include "ui/buttons/ExtendedButton_RV.h"

namespace TorvinSDKSlim::uipart
{
namespace
{
using engine::Color;
using engine::Vector2;
using namespace TorvinSDKSlim::MenuManagerV1;

constexpr int k_UILayer = 5;
const Color k_Outline{0.12f, 0.08f, 0.22f, 1.0f};
// The alpha of 0.62 darkens the play but leaves it visible behind a screen.
const Color k_Dim{0.05f, 0.03f, 0.12f, 0.62f};
const Color k_Green{0.24f, 0.78f, 0.36f, 1.0f};
const Color k_Orange{1.0f, 0.62f, 0.15f, 1.0f};
const Color k_Gold{1.0f, 0.84f, 0.25f, 1.0f};
const Color k_Panel{0.16f, 0.12f, 0.3f, 0.92f};

// Creates an object on the UI layer in the current engine, so an engine must be running. A null
// parent makes it a root of the scene, as for the HUD and the menu screens.
engine::SceneObject& Node(const char* i_Name, engine::SceneObject* i_Parent)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(
        i_Name, i_Parent != nullptr ? &i_Parent->GetTransform() : nullptr);
    object.SetLayer(k_UILayer);
    return object;
}

// Adds and places the rectangle. Anchors are fractions of the parent, and i_Size is added to the
// span between them. With equal anchors it is therefore the size itself; with anchors from 0 to 1
// it is a margin, so -24 makes the object 24 units narrower than its parent.
engine::RectTransform& Rect(engine::SceneObject& i_Object, Vector2 i_AnchorMin, Vector2 i_AnchorMax,
                            Vector2 i_Size, Vector2 i_Position = Vector2(0.0f),
                            Vector2 i_Pivot = Vector2(0.5f))
{
    auto& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(i_AnchorMin, i_AnchorMax);
    rect.SetPivot(i_Pivot);
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

engine::RectTransform& Stretch(engine::SceneObject& i_Object)
{
    return Rect(i_Object, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
}

// Pictures let taps through unless asked otherwise, so that an icon on a button does not take the
// tap from it.
engine::Image& Picture(engine::SceneObject& i_Object, std::string_view i_Sprite, const Color& i_Color,
                       bool i_Raycast = false)
{
    auto& image = i_Object.AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find(std::string(i_Sprite)));
    image.SetColor(i_Color);
    image.SetRaycastTarget(i_Raycast);
    return image;
}

engine::Text& Label(engine::SceneObject& i_Object, std::string_view i_Text, float i_Size,
                    const Color& i_Color = engine::Colors::White, float i_Outline = 6.0f)
{
    auto& text = i_Object.AddComponent<engine::Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_Size);
    text.SetColor(i_Color);
    // An outline width of zero or less leaves the outline unset.
    if (i_Outline > 0.0f)
    {
        text.SetOutline(k_Outline, i_Outline);
    }
    // Text never catches taps; they go on to the button or surface it lies on.
    text.SetRaycastTarget(false);
    return text;
}

// A text child filling its parent (with a margin).
engine::Text& TextChild(engine::SceneObject& i_Parent, const char* i_Name, std::string_view i_Text,
                        float i_Size, float i_Outline = 6.0f)
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    // With the pivot in the middle, the 24 units are split into 12 on each side.
    Rect(object, {0.0f, 0.0f}, {1.0f, 1.0f}, {-24.0f, 0.0f});
    return Label(object, i_Text, i_Size, engine::Colors::White, i_Outline);
}

// A centred text block of a given size.
engine::Text& TextBlock(engine::SceneObject& i_Parent, const char* i_Name, std::string_view i_Text,
                        float i_Size, Vector2 i_Box, Vector2 i_Position,
                        const Color& i_Color = engine::Colors::White)
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    Rect(object, {0.5f, 0.5f}, {0.5f, 0.5f}, i_Box, i_Position);
    return Label(object, i_Text, i_Size, i_Color);
}

// Makes a button of the class T, of fixed size around a single anchor point. The caller adds the
// icon or text as children.
template <class T>
T& Button(engine::SceneObject& i_Parent, const char* i_Name, Vector2 i_Anchor, Vector2 i_Size,
          Vector2 i_Position, const Color& i_Color, std::string_view i_Sprite = "RoundedRect")
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    Rect(object, i_Anchor, i_Anchor, i_Size, i_Position);
    // The background has to be a raycast target: it is the surface that receives the tap, as well
    // as the graphic handed to the button.
    engine::Image& background = Picture(object, i_Sprite, i_Color, true);
    // Added before the button, so the group is already on the object when T is attached.
    object.AddComponent<engine::CanvasGroup>();
    T& button = object.AddComponent<T>();
    button.SetTargetGraphic(&background);
    return button;
}

// Makes an empty screen that fills the canvas. With i_Dim it first gets a dark background; content
// added later lies over that, so its buttons still get their taps.
engine::SceneObject& Screen(engine::SceneObject& i_Root, const char* i_Name, bool i_Dim)
{
    engine::SceneObject& screen = Node(i_Name, &i_Root);
    Stretch(screen);
    if (i_Dim)
    {
        // Covers the play below so that no tap on the screen reaches the game. The titles sit below the
        // multiplier's band even on a 3:4 tablet, where the canvas is only 1663 units tall.
        engine::SceneObject& background = Node("Background", &screen);
        Stretch(background);
        Picture(background, "White", k_Dim, true);
    }
    return screen;
}

void BuildWelcome(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = Screen(i_Root, "Screen_Welcome", false);
    Screen_Welcome& welcome = screen.AddComponent<Screen_Welcome>();
    welcome.m_HideOnReset = false;

    // The whole screen starts the level; the texts on it tell a first-time player what to do.
    auto& tap = Button<ExtendedButton>(screen, ScreenChildren::TapToStart, {0.5f, 0.5f}, {0.0f, 0.0f},
                                       {0.0f, 0.0f}, engine::Colors::Clear, "White");
    // The button was made with a size of zero around the centre. Spreading its anchors to the
    // corners makes it fill the screen, as the zero size now means no margin. Its picture is fully
    // transparent but still catches taps.
    tap.GetComponent<engine::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    engine::SceneObject& tapObject = tap.Object();
    // Below the top bar and the multiplier, so it holds from tall phones to tablets.
    engine::Text& title =
        TextBlock(tapObject, "Title", "TWERK SMASH", 120.0f, {900.0f, 150.0f}, {0.0f, 0.0f}, k_Gold);
    // TextBlock centres its text, so the anchors are moved to the top edge and the position is set
    // again. The title then keeps its distance from the top on any screen height: its box spans
    // 455 to 605 units below the edge.
    engine::RectTransform& titleRect = *title.GetComponent<engine::RectTransform>();
    titleRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    titleRect.SetAnchoredPosition({0.0f, -530.0f});

    engine::SceneObject& howTo = Node("How To Play", &tapObject);
    // Hangs from the top edge like the title and spans 630 to 890 units below it, 25 clear of the
    // title's box.
    Rect(howTo, {0.5f, 1.0f}, {0.5f, 1.0f}, {860.0f, 260.0f}, {0.0f, -760.0f});
    Picture(howTo, "RoundedRect", k_Panel);
    engine::SceneObject& hold = Node("Hold", &howTo);
    // The two lines share the panel: this one takes the upper half, the next one the lower, each
    // 40 units narrower than the panel.
    Rect(hold, {0.0f, 0.5f}, {1.0f, 1.0f}, {-40.0f, 0.0f});
    Label(hold, "Hold to twerk and smash!", 58.0f);
    engine::SceneObject& pass = Node("Pass", &howTo);
    Rect(pass, {0.0f, 0.0f}, {1.0f, 0.5f}, {-40.0f, 0.0f});
    Label(pass, "Let the dangerous ones pass", 52.0f, k_Orange);

    engine::Text& start =
        TextBlock(tapObject, "Tap Label", "TAP TO START", 84.0f, {820.0f, 120.0f}, {0.0f, 0.0f});
    engine::RectTransform& startRect = *start.GetComponent<engine::RectTransform>();
    // Tied to the bottom edge, so the label stays 230 units above it however tall the screen is.
    startRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    startRect.SetAnchoredPosition({0.0f, 230.0f});
    // Grows the label to 1.1 in 0.6 seconds and back in the next 0.6, starting as soon as it is
    // enabled.
    auto& pulse = start.Object().AddComponent<Scaler>();
    pulse.FinalScale = {1.1f, 1.1f, 1.0f};
    pulse.Duration = 0.6f;
    pulse.Ease = engine::eEase::InOutSine;
    pulse.LoopCount = -1;
    pulse.LoopType = engine::eLoopType::Yoyo;
    pulse.PlayWhenEnabled = true;

    // Above the tap surface, below the coin counter, clear of the multiplier on the left.
    const Vector2 corner{1.0f, 1.0f};
    // Measured from the top right corner to the button's centre. The 130 is the height of the top
    // bar and has to follow it if that changes. Of the 115, half the button takes 75, which leaves
    // 40 units below the bar, the same gap as at the right edge.
    const Vector2 cornerPosition{-115.0f, -(k_TopSafeBand + 130.0f + 115.0f)};
    auto& settings = Button<ExtendedButton>(screen, ScreenChildren::SettingsButton, corner, {150.0f, 150.0f},
                                            cornerPosition, k_Panel, "Circle");
    TextChild(settings.Object(), "Icon", "SET", 44.0f, 4.0f);
    auto& vibration = Button<ExtendedButton>(screen, ScreenChildren::VibrationButton, corner,
                                             {150.0f, 150.0f}, cornerPosition, k_Panel, "Circle");
    TextChild(vibration.Object(), "Icon", "VIB", 44.0f, 4.0f);
}

void BuildCompleted(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = Screen(i_Root, "Screen_LevelCompleted", true);
    // Attached while the screen holds no more than its background, so the children made below
    // cannot be found yet at this moment.
    screen.AddComponent<Screen_LevelCompleted>();
    TextBlock(screen, "Title", "LEVEL COMPLETE!", 104.0f, {960.0f, 150.0f}, {0.0f, 310.0f}, k_Gold);

    engine::SceneObject& group = Node(ScreenChildren::CoinGroup, &screen);
    Rect(group, {0.5f, 0.5f}, {0.5f, 0.5f}, {520.0f, 180.0f}, {0.0f, 110.0f});
    Picture(group, "RoundedRect", k_Panel);
    engine::SceneObject& icon = Node(CoinGroup::k_CoinChild, &group);
    Rect(icon, {0.0f, 0.5f}, {0.0f, 0.5f}, {130.0f, 130.0f}, {100.0f, 0.0f});
    Picture(icon, "Coin", engine::Colors::White);
    engine::SceneObject& amount = Node("Amount", &group);
    // Leaves room for the coin: the text is 320 wide and moved 80 to the right, so it starts 180
    // units from the panel's left edge, and the coin ends at 165.
    Rect(amount, {0.0f, 0.0f}, {1.0f, 1.0f}, {-200.0f, 0.0f}, {80.0f, 0.0f});
    Label(amount, "90", 100.0f, k_Gold)
        .SetAlignment(engine::eHorizontalAlignment::Center, engine::eVerticalAlignment::Middle);
    // Added once the coin and the amount exist beneath it.
    group.AddComponent<CoinGroup>();

    auto& claim = Button<ExtendedButton_RV>(screen, ScreenChildren::ClaimRV, {0.5f, 0.5f}, {680.0f, 180.0f},
                                            {0.0f, -140.0f}, k_Green);
    engine::SceneObject& video = Node("PlayVideo", &claim.Object());
    Rect(video, {0.0f, 0.5f}, {0.0f, 0.5f}, {110.0f, 110.0f}, {95.0f, 0.0f});
    Picture(video, "PlayVideo", engine::Colors::White);
    engine::SceneObject& claimText = Node("Text", &claim.Object());
    // The same scheme as the coin panel: the text starts 170 units from the button's left edge,
    // and the icon ends at 150.
    Rect(claimText, {0.0f, 0.0f}, {1.0f, 1.0f}, {-200.0f, 0.0f}, {70.0f, 0.0f});
    Label(claimText, "CLAIM x3", 72.0f);
    // Has to follow the icon and the text, so that they are already under the button when it
    // gathers its graphics.
    claim.CollectGraphics();

    auto& noThanks =
        Button<ExtendedButton_FadeAnim>(screen, ScreenChildren::NoThanks, {0.5f, 0.5f}, {460.0f, 140.0f},
                                        {0.0f, -370.0f}, {1.0f, 1.0f, 1.0f, 0.12f});
    TextChild(noThanks.Object(), "Text", "No, thanks", 56.0f, 4.0f);
    noThanks.CollectGraphics();
}

void BuildRevive(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = Screen(i_Root, "Screen_LevelFailedwithRevive", true);
    screen.AddComponent<Screen_LevelFailedwithRevive>();
    TextBlock(screen, "Title", "CONTINUE?", 110.0f, {900.0f, 150.0f}, {0.0f, 310.0f}, k_Gold);

    engine::SceneObject& back = Node("RV Circle Back", &screen);
    // The column is tight: the disc reaches from 225 down to -55, the title's box ends at 235 and
    // the revive button begins at -80. A larger disc needs the others moved.
    Rect(back, {0.5f, 0.5f}, {0.5f, 0.5f}, {280.0f, 280.0f}, {0.0f, 85.0f});
    Picture(back, "Circle", k_Panel);
    engine::SceneObject& circle = Node(ScreenChildren::RVCircle, &back);
    Rect(circle, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    engine::Image& fill = Picture(circle, "Ring", k_Orange);
    // With a radial fill, changing the fill amount cuts the ring to an arc that begins at the top,
    // while its size stays the same.
    fill.SetFillMethod(engine::eFillMethod::Radial360);
    fill.SetFillOrigin(engine::eFillOrigin::Top);
    engine::SceneObject& heart = Node("Icon", &back);
    // Placed in the middle of the disc, with 65 units left on each side for the ring.
    Rect(heart, {0.5f, 0.5f}, {0.5f, 0.5f}, {150.0f, 150.0f});
    Picture(heart, "PlayVideo", engine::Colors::White);

    auto& revive = Button<ExtendedButton_RV>(screen, ScreenChildren::ReviveButton, {0.5f, 0.5f},
                                             {680.0f, 180.0f}, {0.0f, -170.0f}, k_Green);
    engine::SceneObject& video = Node("PlayVideo", &revive.Object());
    Rect(video, {0.0f, 0.5f}, {0.0f, 0.5f}, {110.0f, 110.0f}, {95.0f, 0.0f});
    Picture(video, "PlayVideo", engine::Colors::White);
    engine::SceneObject& text = Node("Text", &revive.Object());
    Rect(text, {0.0f, 0.0f}, {1.0f, 1.0f}, {-200.0f, 0.0f}, {70.0f, 0.0f});
    Label(text, "REVIVE", 76.0f);
    revive.CollectGraphics();

    auto& noThanks =
        Button<ExtendedButton_FadeAnim>(screen, ScreenChildren::NoThanks, {0.5f, 0.5f}, {460.0f, 140.0f},
                                        {0.0f, -400.0f}, {1.0f, 1.0f, 1.0f, 0.12f});
    TextChild(noThanks.Object(), "Text", "No, thanks", 56.0f, 4.0f);
    noThanks.CollectGraphics();
}

// The whole screen acts as one button. A transparent picture over the dark background catches the
// tap, and the two texts on it let taps through, so it makes no difference where the player
// touches.
void BuildFailed(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = Screen(i_Root, "Screen_LevelFailed", true);
    screen.AddComponent<Screen_LevelFailed>();
    engine::SceneObject& tap = Node(ScreenChildren::TapToRestart, &screen);
    Stretch(tap);
    engine::Image& surface = Picture(tap, "White", engine::Colors::Clear, true);
    // A plain button without the canvas group that the Button helper adds.
    tap.AddComponent<engine::Button>().SetTargetGraphic(&surface);
    TextBlock(tap, "Title", "LEVEL FAILED", 110.0f, {900.0f, 150.0f}, {0.0f, 300.0f}, k_Orange);
    TextBlock(tap, "Label", "Tap to restart", 72.0f, {800.0f, 110.0f}, {0.0f, -200.0f});
}

void BuildTopBar(engine::SceneObject& i_Hud)
{
    engine::SceneObject& canvasObject = Node("TopBarCanvas", &i_Hud);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    // Halfway between matching the width and matching the height, as on the screens' canvas, so
    // both scale alike.
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetSortOrder(k_TopBarCanvasOrder);

    engine::SceneObject& bar = Node("Top Bar", &canvasObject);
    // Spans the full width and is 130 units high. The pivot on its top edge makes it hang down
    // from the safe band; the corner buttons of the welcome screen count on this height.
    Rect(bar, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 130.0f}, {0.0f, -k_TopSafeBand}, {0.5f, 1.0f});

    // The level on the left, the coins on the right: the middle, where the belt ends, stays clear.
    engine::SceneObject& level = Node("Level ID", &bar);
    // With the pivot on the left edge, the 40 is the gap to the side of the screen and does not
    // depend on the width of the text box.
    Rect(level, {0.0f, 0.5f}, {0.0f, 0.5f}, {360.0f, 110.0f}, {40.0f, 0.0f}, {0.0f, 0.5f});
    Label(level, "Level 1", 68.0f)
        .SetAlignment(engine::eHorizontalAlignment::Left, engine::eVerticalAlignment::Middle);

    engine::SceneObject& coins = Node("Top Coins", &bar);
    // Mirrors the level label: the pivot is on the right, 30 units from the edge.
    Rect(coins, {1.0f, 0.5f}, {1.0f, 0.5f}, {300.0f, 110.0f}, {-30.0f, 0.0f}, {1.0f, 0.5f});
    Picture(coins, "RoundedRect", {0.1f, 0.07f, 0.2f, 0.55f});
    engine::SceneObject& icon = Node(CoinGroup::k_CoinChild, &coins);
    Rect(icon, {0.0f, 0.5f}, {0.0f, 0.5f}, {84.0f, 84.0f}, {58.0f, 0.0f});
    Picture(icon, "Coin", engine::Colors::White);
    // Two loops of 0.08 seconds take the coin up to 1.3 and back to 1.0. An odd count would leave
    // it enlarged.
    auto& pop = icon.AddComponent<Scaler>();
    pop.SetInitialScaleStart = true;
    pop.InitialScale = {1.0f, 1.0f, 1.0f};
    pop.FinalScale = {1.3f, 1.3f, 1.0f};
    pop.Duration = 0.08f;
    pop.Ease = engine::eEase::OutQuad;
    pop.LoopCount = 2;
    pop.LoopType = engine::eLoopType::Yoyo;
    engine::SceneObject& amount = Node("Amount", &coins);
    // The amount starts 110 units from the left edge of the panel, and the coin ends at 100.
    Rect(amount, {0.0f, 0.0f}, {1.0f, 1.0f}, {-120.0f, 0.0f}, {50.0f, 0.0f});
    Label(amount, "0", 60.0f, k_Gold)
        .SetAlignment(engine::eHorizontalAlignment::Center, engine::eVerticalAlignment::Middle);
    // Added last, when the coin with its Scaler and the amount are in place.
    coins.AddComponent<CoinUpdater>();
}

// Looks through the roots only, not their children, and returns the first with that name, or null
// if there is none. Empty entries in the list are skipped.
engine::SceneObject* FindRoot(const engine::Scene& i_Scene, std::string_view i_Name)
{
    for (engine::SceneObject* root : i_Scene.Roots())
    {
        if (root != nullptr && root->Name() == i_Name)
        {
            return root;
        }
    }
    return nullptr;
}
}  // namespace

// Expects the level's scene to be loaded already if its gameplay canvas is to join the HUD.
// Without that canvas the HUD and the screens are still built.
void BuildUiPart(engine::Scene& i_Scene)
{
    engine::SceneObject& hud = Node("HUD", nullptr);
    // The level's gameplay canvas (with the input surface) joins the HUD, below the screens.
    if (engine::SceneObject* gameplay = FindRoot(i_Scene, "GameplayCanvas"))
    {
        // The search is over by now, so taking this object out of the roots does not disturb a
        // running loop.
        gameplay->GetTransform().SetParent(&hud.GetTransform(), false);
        if (auto* canvas = gameplay->GetComponent<engine::Canvas>())
        {
            canvas->SetSortOrder(k_GameplayCanvasOrder);
        }
    }
    BuildTopBar(hud);
    // Added after the gameplay canvas and the top bar have become children of the HUD, so the
    // manager can find both.
    hud.AddComponent<HUDManager>();

    engine::SceneObject& screens = Node("MenuScreens", nullptr);
    auto& canvas = screens.AddComponent<engine::Canvas>();
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetSortOrder(k_ScreensCanvasOrder);
    BuildWelcome(screens);
    BuildCompleted(screens);
    BuildRevive(screens);
    BuildFailed(screens);
    // These names must match the ones given to Screen in the Build functions, because the result
    // of Find is used without a check. The welcome screen is not in the list: it stays active as
    // the first thing the player sees.
    for (const char* name : {"Screen_LevelCompleted", "Screen_LevelFailedwithRevive", "Screen_LevelFailed"})
    {
        screens.GetTransform().Find(name)->Object().SetActive(false);
    }
    settingspart::BuildSettingsPart(screens);
    // Comes last, with all four screens and the settings already built under this object.
    screens.AddComponent<MenuScreensRefs>();
}
}  // namespace TorvinSDKSlim::uipart
