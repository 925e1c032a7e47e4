/*
 * Authors two hidden screens below the screens root, then attaches behaviour to buttons of a start
 * screen that is expected to be there already. Both screens follow one pattern: a dimmed
 * full-screen node carrying the screen component, a centred panel, then labels and buttons, and
 * deactivation last. Components mostly receive no references here, so object names and nesting
 * matter: change them together with the code that looks them up.
 */
#include "scene/settings/SettingsPart.h"

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "scene/settings/PanelWidgets.h"
#include "ui/buttons/ExtendedButton.h"
#include "ui/settings/Screen_GDPR.h"
#include "ui/settings/SettingsScreens.h"

namespace TorvinSDKSlim::settingspart
{
namespace
{
using namespace widgets;

const Color k_Track{0.12f, 0.09f, 0.22f, 1.0f};
const Color k_Grey{0.62f, 0.6f, 0.68f, 1.0f};
const Color k_Red{0.9f, 0.3f, 0.3f, 1.0f};
const Color k_Link{0.55f, 0.8f, 1.0f, 1.0f};

// A full-screen screen whose dim background takes every tap, so nothing reaches the game below.
engine::SceneObject& DimmedScreen(engine::SceneObject& i_Root, const char* i_Name)
{
    engine::SceneObject& screen = Node(i_Name, &i_Root);
    Stretch(screen);
    engine::SceneObject& background = Node("Background", &screen);
    Stretch(background);
    Picture(background, "White", k_Dim, true);
    return screen;
}

// The panel takes taps as well, so a touch between its controls ends at the panel.
engine::SceneObject& Panel(engine::SceneObject& i_Screen, const char* i_Name, Vector2 i_Size)
{
    engine::SceneObject& panel = Node(i_Name, &i_Screen);
    Rect(panel, {0.5f, 0.5f}, i_Size);
    Picture(panel, "RoundedRect", k_Panel, true);
    return panel;
}

// The button type is a parameter so that plain and extended buttons share one layout. Any T needs
// SetTargetGraphic, which is given the background that also receives the taps.
template <class T>
T& MakeButton(engine::SceneObject& i_Parent, const char* i_Name, Vector2 i_Size, Vector2 i_Position,
              const Color& i_Color, std::string_view i_Sprite = "RoundedRect")
{
    engine::SceneObject& object = Node(i_Name, &i_Parent);
    Rect(object, {0.5f, 0.5f}, i_Size, i_Position);
    engine::Image& background = Picture(object, i_Sprite, i_Color, true);
    T& button = object.AddComponent<T>();
    button.SetTargetGraphic(&background);
    return button;
}

// One switch row: the row is the button; the knob slides along a track between two markers.
void SwitchRow(engine::SceneObject& i_Panel, const char* i_Name, std::string_view i_Title, float i_Y)
{
    engine::SceneObject& row = Node(i_Name, &i_Panel);
    Rect(row, {0.5f, 0.5f}, {740.0f, 170.0f}, {0.0f, i_Y});
    // The toggle sits on the row, while the tappable button is a child of the same size. Nothing
    // links the two here, so the child names and their nesting should be kept.
    row.AddComponent<ToggleButton>();
    // Title, track and knob are not raycast targets, so a tap anywhere on the row lands on this
    // button.
    auto& hit = MakeButton<engine::Button>(row, "RowButton", {740.0f, 170.0f}, {0.0f, 0.0f}, k_Row);
    (void)hit;
    // The title box covers -340 to 80 and the track 110 to 340. That leaves 30 between them and 30
    // to each edge of the row, whose half width is 370.
    Label(row, "Title", i_Title, 64.0f, {420.0f, 120.0f}, {-130.0f, 0.0f}, engine::Colors::White,
          engine::eHorizontalAlignment::Left);
    engine::SceneObject& track = Node("Track", &row);
    Rect(track, {0.5f, 0.5f}, {230.0f, 104.0f}, {225.0f, 0.0f});
    Picture(track, "RoundedRect", k_Track);
    engine::SceneObject& off = Node("offPosition", &track);
    // The markers are the knob's two resting places, given in the track's coordinates. At 60, a
    // knob 92 wide reaches 106 of the track's half width of 115, so it stays inside with 9 to
    // spare.
    Rect(off, {0.5f, 0.5f}, {10.0f, 10.0f}, {-60.0f, 0.0f});
    engine::SceneObject& on = Node("onPosition", &track);
    Rect(on, {0.5f, 0.5f}, {10.0f, 10.0f}, {60.0f, 0.0f});
    engine::SceneObject& knob = Node("Knob", &track);
    // A sibling of the markers, so their positions apply to it directly. It starts at the off
    // marker, in step with the off state set at the end.
    Rect(knob, {0.5f, 0.5f}, {92.0f, 92.0f}, {-60.0f, 0.0f});
    auto& toggle = knob.AddComponent<ImageToggle>();
    engine::SceneObject& onImage = Node("On", &knob);
    Stretch(onImage);
    // Each image fills the knob and carries its caption as a child, so picture and word belong to
    // the same branch.
    toggle.OnImage = &Picture(onImage, "Circle", k_Green);
    Label(onImage, "Mark", "ON", 30.0f, {92.0f, 60.0f}, {0.0f, 0.0f});
    engine::SceneObject& offImage = Node("Off", &knob);
    Stretch(offImage);
    toggle.OffImage = &Picture(offImage, "Circle", k_Grey);
    Label(offImage, "Mark", "OFF", 28.0f, {92.0f, 60.0f}, {0.0f, 0.0f});
    // Runs after both images are assigned, so the toggle has both to work with.
    toggle.Set(false);
}

void BuildSettings(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = DimmedScreen(i_Root, "Screen_Settings");
    screen.AddComponent<Screen_Settings>();
    engine::SceneObject& panel = Panel(screen, "Panel", {880.0f, 1000.0f});
    Label(panel, "Heading", "SETTINGS", 96.0f, {800.0f, 140.0f}, {0.0f, 380.0f}, k_Gold);
    // Rows 170 high at a step of 190 leave gaps of 20. The last one ends at -295, and the close
    // button starts 30 below it at -325.
    SwitchRow(panel, "MusicSwitch", "Music", 170.0f);
    SwitchRow(panel, "SfxSwitch", "SFX", -20.0f);
    SwitchRow(panel, "VibrationSwitch", "Vibration", -210.0f);
    // The name comes from the screen class's own constant, so the object cannot drift from the
    // name that class declares.
    auto& close = MakeButton<ExtendedButton>(panel, Screen_Settings::k_CloseButton, {300.0f, 130.0f},
                                             {0.0f, -390.0f}, k_Green);
    Label(close.Object(), "Text", "CLOSE", 60.0f, {280.0f, 110.0f}, {0.0f, 0.0f});
    // Called after the label is added, so the caption already exists when the button gathers its
    // graphics.
    close.CollectGraphics();
    screen.SetActive(false);
}

void BuildConsent(engine::SceneObject& i_Root)
{
    engine::SceneObject& screen = DimmedScreen(i_Root, "Screen_GDPR");
    screen.AddComponent<Screen_GDPR>();
    engine::SceneObject& panel = Panel(screen, "Panel", {900.0f, 1040.0f});
    // The group is on the panel and not on the screen, so the dim background lies outside whatever
    // it is used to fade.
    panel.AddComponent<engine::CanvasGroup>();
    Label(panel, "Title", "We've updated our Terms", 64.0f, {820.0f, 200.0f}, {0.0f, 360.0f}, k_Gold);
    auto& terms =
        MakeButton<engine::Button>(panel, "TermsOfServiceButton", {640.0f, 130.0f}, {0.0f, 150.0f}, k_Row);
    // The link colour sets these captions apart from ordinary button text; the tap itself is taken
    // by the button around them.
    Label(terms.Object(), "TermsOfService", "Terms of Service", 56.0f, {620.0f, 110.0f}, {0.0f, 0.0f},
          k_Link);
    auto& privacy =
        MakeButton<engine::Button>(panel, "PrivacyPolicyButton", {640.0f, 130.0f}, {0.0f, -10.0f}, k_Row);
    Label(privacy.Object(), "PrivacyPolicy", "Privacy Policy", 56.0f, {620.0f, 110.0f}, {0.0f, 0.0f}, k_Link);
    Label(panel, "AgreeCondition", "By tapping \"Accept\" you aggree to them", 40.0f, {820.0f, 140.0f},
          {0.0f, -170.0f});
    auto& accept =
        MakeButton<engine::Button>(panel, "AcceptButton", {440.0f, 150.0f}, {0.0f, -360.0f}, k_Green);
    Label(accept.Object(), "Accept", "Accept", 66.0f, {420.0f, 130.0f}, {0.0f, 0.0f});
    // Hidden last, like the settings screen, so the whole tree is built while its objects are
    // active.
    screen.SetActive(false);
}

// Every lookup may fail without an error: with no start screen nothing is added, and a missing
// button skips only its own part.
void AddStartButtons(engine::SceneObject& i_Root)
{
    engine::Transform* welcome = i_Root.GetTransform().Find("Screen_Welcome");
    if (welcome == nullptr)
    {
        return;
    }
    if (engine::Transform* settings = welcome->Find("SettingsButton"))
    {
        settings->Object().AddComponent<SettingsButton>();
    }
    if (engine::Transform* vibration = welcome->Find("VibrationButton"))
    {
        engine::SceneObject& button = vibration->Object();
        engine::SceneObject& mark = Node("State", &button);
        // Anchored to the button's lower right corner and moved 20 left and 20 up, so the mark
        // keeps to that corner if the button is resized.
        Rect(mark, {1.0f, 0.0f}, {54.0f, 54.0f}, {-20.0f, 20.0f});
        auto& toggle = mark.AddComponent<ImageToggle>();
        engine::SceneObject& onImage = Node("On", &mark);
        Stretch(onImage);
        toggle.OnImage = &Picture(onImage, "Circle", k_Green);
        engine::SceneObject& offImage = Node("Off", &mark);
        Stretch(offImage);
        toggle.OffImage = &Picture(offImage, "Circle", k_Red);
        // The mark starts as on, unlike the switch rows, which start as off.
        toggle.Set(true);
        // Added last, when the "State" mark and both its images are already in place below the
        // button.
        button.AddComponent<VibrationButton>();
    }
}

}  // namespace

void BuildSettingsPart(engine::SceneObject& i_ScreensRoot)
{
    BuildSettings(i_ScreensRoot);
    BuildConsent(i_ScreensRoot);
    AddStartButtons(i_ScreensRoot);
}
}  // namespace TorvinSDKSlim::settingspart
