/*
 * Builds the objects of the ads system in code: the mediation adapter with its banner,
 * interstitial and reward video parts, a canvas with the ads screens, and the ads manager that
 * ties in the countdown preview. Small helpers make rectangles, fills, labels and buttons, and one
 * builder per screen combines them and wires the buttons to their components. The order in which
 * the builders run decides what is drawn on top. Click listeners hold engine references that they
 * test on each click, not plain pointers.
 */
#include "scene/game/AdsObjects.h"

#include <functional>

#include "ads/AdsBannerBgPanel.h"
#include "ads/AdsDebugButtons.h"
#include "ads/AdsInterstitialPreview.h"
#include "ads/AdsManager.h"
#include "ads/AdsScreensDummy.h"
#include "ads/BannerHelpManager.h"
#include "ads/MAXBanner.h"
#include "ads/MAXInterstitial.h"
#include "ads/MAXMediation.h"
#include "ads/MAXRewardVideo.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace scene
{
namespace
{
using namespace TorvinSDKSlim;
using engine::Color;
using engine::Vector2;

// The game-loop debug buttons use 900, so this canvas sorts above them as well.
constexpr int k_AdsCanvasSortOrder = 20000;
constexpr Color k_Ink{0.12f, 0.12f, 0.16f, 1.0f};
constexpr Color k_Card{0.97f, 0.96f, 0.92f, 1.0f};
constexpr Color k_Blue{0.18f, 0.55f, 0.95f, 1.0f};
constexpr Color k_Red{0.90f, 0.30f, 0.30f, 1.0f};
constexpr Color k_Green{0.25f, 0.72f, 0.40f, 1.0f};

// The pivot is the centre, so i_Position places the middle of the rectangle relative to its
// anchors. With both anchors at one point i_Size is the real size; with anchors from 0 to 1 it is
// added to the parent's size, so zero means exactly as large as the parent.
engine::RectTransform& Rect(engine::Engine& i_Engine, const char* i_Name, engine::Transform& i_Parent,
                            Vector2 i_AnchorMin, Vector2 i_AnchorMax, Vector2 i_Position, Vector2 i_Size)
{
    engine::SceneObject& object = i_Engine.CreateObject(i_Name, &i_Parent);
    engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(i_AnchorMin, i_AnchorMax);
    rect.SetPivot(Vector2(0.5f));
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

// A container that covers its whole parent.
engine::RectTransform& Stretch(engine::SceneObject& i_Object)
{
    // No image is added, so the container gives a raycast nothing to hit and taps can reach what
    // lies behind it.
    engine::RectTransform& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(Vector2(0.0f), Vector2(1.0f));
    rect.SetSizeDelta(Vector2(0.0f));
    rect.SetAnchoredPosition(Vector2(0.0f));
    return rect;
}

// i_Taps decides whether the image catches raycasts. Backdrops and buttons pass true; decoration
// passes false so that it does not block what is behind it.
engine::Image& Fill(engine::RectTransform& i_Rect, const char* i_Sprite, const Color& i_Color, bool i_Taps)
{
    engine::Image& image = i_Rect.Object().AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find(i_Sprite));
    image.SetColor(i_Color);
    image.SetRaycastTarget(i_Taps);
    return image;
}

// Anchored to the parent's centre and left out of raycasts, so a label on a button never takes the
// tap from the button's image.
engine::Text& Label(engine::Engine& i_Engine, const char* i_Name, engine::Transform& i_Parent,
                    Vector2 i_Position, Vector2 i_Size, std::string_view i_Text, float i_FontSize,
                    const Color& i_Color)
{
    engine::RectTransform& rect =
        Rect(i_Engine, i_Name, i_Parent, Vector2(0.5f), Vector2(0.5f), i_Position, i_Size);
    engine::Text& text = rect.Object().AddComponent<engine::Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_FontSize);
    text.SetColor(i_Color);
    text.SetAlignment(engine::eHorizontalAlignment::Center, engine::eVerticalAlignment::Middle);
    text.SetRaycastTarget(false);
    return text;
}

// Image and button share one object, and the image is also the button's target graphic. The label
// is 16 smaller in each direction: a button of 460 by 130 gets a text box of 444 by 114, a margin
// of 8 on every side.
engine::Button& MakeButton(engine::Engine& i_Engine, const char* i_Name, engine::Transform& i_Parent,
                           Vector2 i_Position, Vector2 i_Size, std::string_view i_Text, const Color& i_Color,
                           float i_FontSize = 46.0f)
{
    engine::RectTransform& rect =
        Rect(i_Engine, i_Name, i_Parent, Vector2(0.5f), Vector2(0.5f), i_Position, i_Size);
    engine::Image& image = Fill(rect, "RoundedRect", i_Color, true);
    engine::Button& button = rect.Object().AddComponent<engine::Button>();
    button.SetTargetGraphic(&image);
    Label(i_Engine, "Label", rect.GetTransform(), Vector2(0.0f), i_Size - Vector2(16.0f), i_Text, i_FontSize,
          engine::Colors::White);
    return button;
}

// A full-screen placeholder: a dimmed backdrop that takes every tap, and a card.
engine::Transform& DummyScreen(engine::Engine& i_Engine, const char* i_Name, engine::Transform& i_Canvas,
                               std::string_view i_Kind)
{
    engine::RectTransform& screen =
        Rect(i_Engine, i_Name, i_Canvas, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    Fill(screen, "White", Color(0.04f, 0.04f, 0.10f, 0.9f), true);
    engine::RectTransform& card = Rect(i_Engine, "Card", screen.GetTransform(), Vector2(0.5f), Vector2(0.5f),
                                       Vector2(0.0f, 40.0f), Vector2(880.0f, 900.0f));
    Fill(card, "RoundedRect", k_Card, false);
    Label(i_Engine, "Title", card.GetTransform(), Vector2(0.0f, 300.0f), Vector2(840.0f, 130.0f), "dummy ad",
          100.0f, k_Ink);
    Label(i_Engine, "Kind", card.GetTransform(), Vector2(0.0f, 180.0f), Vector2(840.0f, 80.0f), i_Kind, 54.0f,
          Color(0.35f, 0.35f, 0.42f, 1.0f));
    Label(i_Engine, "Note", card.GetTransform(), Vector2(0.0f, 60.0f), Vector2(840.0f, 70.0f),
          "no network: the buttons finish the ad", 40.0f, Color(0.35f, 0.35f, 0.42f, 1.0f));
    // Only the screen is switched off; the card below it stays active itself and appears together
    // with the screen.
    screen.Object().SetActive(false);
    // Returns the card and not the screen, because the buttons are placed on the card.
    // BuildDummyScreens goes one parent up to get the screen.
    return card.GetTransform();
}

// The two screens are children of the canvas, next to the AdsScreensDummy object and not below it,
// so the component reaches them through the pointers set here.
void BuildDummyScreens(engine::Engine& i_Engine, engine::Transform& i_Canvas)
{
    engine::SceneObject& dummyObject = i_Engine.CreateObject("AdsScreensDummy", &i_Canvas);
    Stretch(dummyObject);
    AdsScreensDummy& dummy = dummyObject.AddComponent<AdsScreensDummy>();
    engine::Transform& interstitialCard =
        DummyScreen(i_Engine, "InterstitialScreen", i_Canvas, "interstitial");
    engine::Transform& videoCard = DummyScreen(i_Engine, "RewardVideoScreen", i_Canvas, "rewarded video");
    // Relies on the card being a direct child of its screen; another level between them would make
    // the wrong object show and hide.
    engine::SceneObject& interstitial = interstitialCard.Parent()->Object();
    engine::SceneObject& video = videoCard.Parent()->Object();
    dummy.InterstitialScreen = &interstitial;
    dummy.RewardVideoScreen = &video;

    engine::Button& close = MakeButton(i_Engine, "CloseButton", interstitialCard, Vector2(0.0f, -250.0f),
                                       Vector2(460.0f, 130.0f), "CLOSE", k_Blue, 58.0f);
    // The card is 900 high, so its lower edge lies at -450 from its centre. The two video buttons
    // are 130 high at -160 and -320, which leaves 30 between them and keeps both on the card.
    engine::Button& reward = MakeButton(i_Engine, "CloseButton", videoCard, Vector2(0.0f, -160.0f),
                                        Vector2(560.0f, 130.0f), "WATCHED: REWARD", k_Green, 50.0f);
    engine::Button& fail = MakeButton(i_Engine, "FailButton", videoCard, Vector2(0.0f, -320.0f),
                                      Vector2(560.0f, 130.0f), "FAIL", k_Red, 50.0f);
    dummy.InterstitialScreenCloseButton = &close;
    dummy.RewardVideoScreenCloseButton = &reward;
    dummy.RewardVideoScreenFailButton = &fail;
    // The screens hide themselves when one of their buttons is pressed.
    engine::Ref<engine::SceneObject> interstitialRef = &interstitial;
    // The listeners outlive this function, so they keep a Ref and look the screen up at each
    // click; if it is gone, the click does nothing.
    engine::Ref<engine::SceneObject> videoRef = &video;
    // Makes one listener per call, each with its own copy of the Ref. Both video buttons get one
    // for the same screen, so reward and fail close it alike.
    auto hide = [](engine::Ref<engine::SceneObject> i_Screen)
    {
        return [i_Screen]
        {
            if (engine::SceneObject* screen = i_Screen.Get())
            {
                screen->SetActive(false);
            }
        };
    };
    close.AddClickListener(hide(interstitialRef));
    reward.AddClickListener(hide(videoRef));
    fail.AddClickListener(hide(videoRef));
}

// The component sits on the outer object, which stays active, while everything visible hangs under
// Root, which starts switched off.
AdsInterstitialPreview& BuildPreview(engine::Engine& i_Engine, engine::Transform& i_Canvas)
{
    engine::SceneObject& object = i_Engine.CreateObject("AdsInterstitialPreview", &i_Canvas);
    Stretch(object);
    engine::RectTransform& root = Rect(i_Engine, "Root", object.GetTransform(), Vector2(0.0f), Vector2(1.0f),
                                       Vector2(0.0f), Vector2(0.0f));
    Fill(root, "White", Color(0.02f, 0.02f, 0.06f, 0.85f), true);
    Label(i_Engine, "Caption", root.GetTransform(), Vector2(0.0f, 330.0f), Vector2(1000.0f, 90.0f),
          "an ad starts in", 64.0f, engine::Colors::White);
    // The ring is 420 across and the box for the number 400, so the number stays centred inside
    // it.
    engine::RectTransform& ring = Rect(i_Engine, "Ring", root.GetTransform(), Vector2(0.5f), Vector2(0.5f),
                                       Vector2(0.0f), Vector2(420.0f));
    Fill(ring, "Circle", Color(1.0f, 0.78f, 0.2f, 1.0f), false);
    engine::Text& count =
        Label(i_Engine, "Count", ring.GetTransform(), Vector2(0.0f), Vector2(400.0f), "3", 240.0f, k_Ink);
    (void)count;
    root.Object().SetActive(false);
    return object.AddComponent<AdsInterstitialPreview>();
}

void BuildBannerPanel(engine::Engine& i_Engine, engine::Transform& i_Canvas)
{
    engine::SceneObject& panel = i_Engine.CreateObject("AdsBannerBgPanel", &i_Canvas);
    Stretch(panel);
    engine::RectTransform& strip = Rect(i_Engine, "Strip", panel.GetTransform(), Vector2(0.0f, 0.0f),
                                        Vector2(1.0f, 0.0f), Vector2(0.0f), Vector2(0.0f, 150.0f));
    // The pivot moves to the lower edge so that the 150 high strip grows upwards from the bottom
    // of the parent. With the centre pivot from Rect, 75 of it would lie below the edge.
    strip.SetPivot(Vector2(0.5f, 0.0f));
    strip.SetAnchoredPosition(Vector2(0.0f));
    Fill(strip, "White", Color(0.86f, 0.87f, 0.90f, 1.0f), false);
    panel.AddComponent<AdsBannerBgPanel>();
}

// Makes the corner tap area first and the full-screen panel after it, so an open panel is drawn
// over the tap area and catches the taps there. The component sits on the object above both and is
// given the panel and its state text.
void BuildDebugPanel(engine::Engine& i_Engine, engine::Transform& i_Canvas)
{
    engine::SceneObject& object = i_Engine.CreateObject("AdsDebugButtons", &i_Canvas);
    Stretch(object);
    // The hidden control: an invisible square in the top-right corner.
    engine::RectTransform& hidden = Rect(i_Engine, "TestSuiteTapArea", object.GetTransform(), Vector2(1.0f),
                                         Vector2(1.0f), Vector2(-70.0f, -70.0f), Vector2(140.0f));
    // The alpha is 0 but raycasts are on: the image is there only to give the button something to
    // be hit.
    engine::Image& hiddenImage = Fill(hidden, "White", Color(1.0f, 1.0f, 1.0f, 0.0f), true);
    engine::Button& hiddenButton = hidden.Object().AddComponent<engine::Button>();
    hiddenButton.SetTargetGraphic(&hiddenImage);

    engine::RectTransform& panelRect = Rect(i_Engine, "Panel", object.GetTransform(), Vector2(0.0f),
                                            Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    Fill(panelRect, "White", Color(0.05f, 0.06f, 0.10f, 0.97f), true);
    engine::Transform& panel = panelRect.GetTransform();
    Label(i_Engine, "Title", panel, Vector2(0.0f, 820.0f), Vector2(1000.0f, 100.0f), "ADS DEBUG", 80.0f,
          Color(1.0f, 0.78f, 0.2f, 1.0f));
    engine::Text& state = Label(i_Engine, "State", panel, Vector2(0.0f, 520.0f), Vector2(900.0f, 460.0f), "",
                                38.0f, engine::Colors::White);
    // Replaces the centred alignment set by Label, so that the text starts at the top left of its
    // box.
    state.SetAlignment(engine::eHorizontalAlignment::Left, engine::eVerticalAlignment::Top);

    AdsDebugButtons& buttons = object.AddComponent<AdsDebugButtons>();
    buttons.Panel = &panelRect.Object();
    buttons.StateText = &state;
    // Shared by all the listeners below, which check it at each click in case the component is
    // gone.
    engine::Ref<AdsDebugButtons> self = &buttons;
    // Turns a member function without arguments into a click listener, so the table can name its
    // commands as plain member pointers.
    auto bind = [self](void (AdsDebugButtons::*i_Command)())
    {
        return [self, i_Command]
        {
            if (AdsDebugButtons* target = self.Get())
            {
                (target->*i_Command)();
            }
        };
    };
    hiddenButton.AddClickListener(bind(&AdsDebugButtons::TryOpenTestSuiteClicked));

    struct Entry
    {
        const char* name;
        const char* label;
        void (AdsDebugButtons::*command)();
        Color color;
    };
    // Entries fill the grid row by row, left then right. Keep their number even: the row below the
    // table is worked out from the count, and with an odd number the dummy toggle would land on
    // the last entry.
    const Entry k_Entries[] = {
        {"ShowBanner", "SHOW BANNER", &AdsDebugButtons::TestShowBanner, k_Blue},
        {"HideBanner", "HIDE BANNER", &AdsDebugButtons::TestHideBanner, k_Blue},
        {"DestroyBanner", "DESTROY BANNER", &AdsDebugButtons::TestDestroyBanner, k_Blue},
        {"FailBanner", "FAIL BANNER", &AdsDebugButtons::TestFailBanner, k_Red},
        {"LoadInterstitial", "LOAD INTERSTITIAL", &AdsDebugButtons::TestLoadInterstitial, k_Green},
        {"ShowInterstitial", "SHOW INTERSTITIAL", &AdsDebugButtons::TestShowInterstitial, k_Green},
        {"FailInterstitial", "FAIL INTERSTITIAL", &AdsDebugButtons::TestFailInterstitial, k_Red},
        {"ShowRewardVideo", "SHOW REWARDED", &AdsDebugButtons::TestShowRewardVideo, k_Green},
        {"FailRewardVideo", "FAIL REWARDED", &AdsDebugButtons::TestFailShowRewardVideo, k_Red},
        {"MediationDebugger", "SDK DEBUGGER", &AdsDebugButtons::ShowMediationDebugPanel, k_Blue},
    };
    const Vector2 size(470.0f, 110.0f);
    int index = 0;
    for (const Entry& entry : k_Entries)
    {
        // Even indexes go left, odd ones right, and every two entries move one row down: index 3
        // gives x 250 and y 45. Buttons of 470 by 110 leave 30 between the columns and 25 between
        // the rows.
        const float x = (index % 2 == 0) ? -250.0f : 250.0f;
        const float y = 180.0f - static_cast<float>(index / 2) * 135.0f;
        MakeButton(i_Engine, entry.name, panel, Vector2(x, y), size, entry.label, entry.color, 40.0f)
            .AddClickListener(bind(entry.command));
        ++index;
    }
    // After ten entries index is 10, so this is row 5 at y -495, the first free row under the
    // grid.
    const float lastRow = 180.0f - static_cast<float>(index / 2) * 135.0f;
    engine::Button& dummy =
        MakeButton(i_Engine, "ToggleDummyAds", panel, Vector2(-250.0f, lastRow), size, "", k_Blue, 40.0f);
    // MakeButton gives each button a text child, so the lookup finds one and the result is used
    // without a null check.
    engine::Text* dummyLabel = dummy.Object().GetComponentInChildren<engine::Text>();
    dummyLabel->SetText("DUMMY ADS: {0}");
    buttons.ForceDummyAds = dummyLabel;
    engine::Ref<engine::Text> dummyLabelRef = dummyLabel;
    // Written out because bind takes only commands without arguments, while this one also needs
    // the label.
    dummy.AddClickListener(
        [self, dummyLabelRef]
        {
            if (AdsDebugButtons* target = self.Get())
            {
                target->ToggleForceDummyAds(dummyLabelRef.Get());
            }
        });
    MakeButton(i_Engine, "Close", panel, Vector2(250.0f, lastRow), size, "CLOSE",
               Color(0.4f, 0.4f, 0.45f, 1.0f), 40.0f)
        .AddClickListener(bind(&AdsDebugButtons::Close));
}
}  // namespace

// Puts the adapter and the banner helper under i_Object, builds the canvas and adds the manager to
// i_Object last, when the objects it works with exist.
TorvinSDKSlim::AdsManagerBase& BuildAdsObjects(engine::Engine& i_Engine, engine::SceneObject& i_Object)
{
    engine::SceneObject& adapter = i_Engine.CreateObject("MAXMediation", &i_Object.GetTransform());
    adapter.AddComponent<MAXMediation>();
    // The three ad formats are children of the adapter's object, each named by the ClassName
    // constant of its own class.
    i_Engine.CreateObject(MAXBanner::ClassName, &adapter.GetTransform()).AddComponent<MAXBanner>();
    i_Engine.CreateObject(MAXInterstitial::ClassName, &adapter.GetTransform())
        .AddComponent<MAXInterstitial>();
    i_Engine.CreateObject(MAXRewardVideo::ClassName, &adapter.GetTransform()).AddComponent<MAXRewardVideo>();
    i_Engine.CreateObject("BannerHelpManager", &i_Object.GetTransform()).AddComponent<BannerHelpManager>();

    // The ads canvas: above the game's screens, below the network's own creatives.
    engine::SceneObject& canvasObject = i_Engine.CreateObject("AdsCanvas");
    // The canvas object was created without a parent, so it is not part of the tree under
    // i_Object, and removing or hiding that object need not affect it.
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetSortOrder(k_AdsCanvasSortOrder);
    canvas.SetMatchWidthOrHeight(0.5f);
    engine::Transform& canvasTransform = canvasObject.GetTransform();
    // Drawn in this order: the debug panel stays under the dummy screens and the countdown.
    BuildBannerPanel(i_Engine, canvasTransform);
    BuildDebugPanel(i_Engine, canvasTransform);
    BuildDummyScreens(i_Engine, canvasTransform);
    AdsInterstitialPreview& preview = BuildPreview(i_Engine, canvasTransform);

    AdsManager& manager = i_Object.AddComponent<AdsManager>();
    // Of the canvas parts only the preview is handed to the manager here, which is why
    // BuildPreview is the one screen builder that returns its component.
    manager.AdsInterstitialPreview = &preview;
    // Scene values: the adapter starts as soon as the remote configuration has answered or 3 s
    // have passed.
    manager.RemoteConfigTimeoutSeconds = 3;
    // The reference is to the component on i_Object and must not be used after that object is
    // gone.
    return manager;
}
}  // namespace scene
