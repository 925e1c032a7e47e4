/*
 * Shows the simulated network's banner and full-screen ads as scene objects, driven by the two
 * views handed to Update. The first visible ad makes Update call Build, which creates the whole
 * hierarchy once; after that Update shows, hides and adjusts those same objects. Data flows from
 * the network's views to the screen, and the one way back is the close button, which calls
 * PressClose on the network. m_ShownState and m_ShownSeconds remember what the card currently
 * says, so its texts are rewritten only when they change.
 */
#include "platform/sdk/AdTestCreatives.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace engine::sdk
{
namespace
{
// Creates a child with a centred pivot. Callers use it in two ways: equal anchors with an explicit
// size for a fixed box, or anchors from 0 to 1 with a zero size for a part that fills its parent.
RectTransform& Element(const char* i_Name, Transform& i_Parent, Vector2 i_AnchorMin, Vector2 i_AnchorMax,
                       Vector2 i_Position, Vector2 i_Size)
{
    SceneObject& object = Engine::Current().CreateObject(i_Name, &i_Parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(i_AnchorMin, i_AnchorMax);
    rect.SetPivot(Vector2(0.5f));
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

// Only the banner, the full-screen backdrop and the close button are made to take taps. The other
// panels are decoration and pass false.
Image& Panel(RectTransform& i_Rect, const char* i_Sprite, const Color& i_Color, bool i_BlocksTaps)
{
    Image& image = i_Rect.Object().AddComponent<Image>();
    image.SetSprite(SpriteAtlas::Default().Find(i_Sprite));
    image.SetColor(i_Color);
    image.SetRaycastTarget(i_BlocksTaps);
    return image;
}

// Labels never take taps; otherwise the one lying over the close button would get in the way of
// the button's own image.
Text& Label(const char* i_Name, Transform& i_Parent, Vector2 i_Position, Vector2 i_Size,
            std::string_view i_Text, float i_FontSize, const Color& i_Color)
{
    RectTransform& rect = Element(i_Name, i_Parent, Vector2(0.5f), Vector2(0.5f), i_Position, i_Size);
    Text& text = rect.Object().AddComponent<Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_FontSize);
    text.SetColor(i_Color);
    text.SetAlignment(eHorizontalAlignment::Center, eVerticalAlignment::Middle);
    text.SetRaycastTarget(false);
    return text;
}

constexpr Color k_Ink{0.12f, 0.12f, 0.16f, 1.0f};
constexpr Color k_Accent{0.98f, 0.72f, 0.10f, 1.0f};
}  // namespace

AdTestCreatives::~AdTestCreatives()
{
    // The root may already be gone along with its engine, and Engine::Current() needs an engine to
    // exist, so both are checked. While it exists it has to go now, because the close button's
    // listener holds a pointer to this object.
    if (SceneObject* root = m_Root.Get(); root != nullptr && Engine::HasCurrent())
    {
        Engine::Current().DestroyImmediate(*root);
    }
}

void AdTestCreatives::Build()
{
    // Never reset, so the hierarchy is built at most once per object, even if the root is
    // destroyed later.
    m_Built = true;
    Engine& engine = Engine::Current();
    SceneObject& root = engine.CreateObject("[AdNetwork] TestCreatives");
    engine.DontDestroyOnLoad(root);
    m_Root = &root;
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetSortOrder(k_SortOrder);
    canvas.SetMatchWidthOrHeight(0.5f);
    m_Canvas = &canvas;
    Transform& top = root.GetTransform();

    // Banner strip, stretched along the bottom edge; its height is set per frame.
    RectTransform& banner = Element("TestBanner", top, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f),
                                    Vector2(0.0f), Vector2(0.0f, 150.0f));
    // Element has set a centred pivot. The strip needs its pivot on the bottom edge so that a
    // change of height grows it upwards into the screen and not half below it.
    banner.SetPivot(Vector2(0.5f, 0.0f));
    banner.SetAnchoredPosition(Vector2(0.0f));
    // Takes taps so that touching the banner does not reach the game beneath it.
    Panel(banner, "White", Colors::White, true);
    m_BannerRect = &banner;
    m_BannerObject = &banner.Object();
    {
        RectTransform& label = Element("Label", banner.GetTransform(), Vector2(0.0f), Vector2(1.0f),
                                       Vector2(0.0f), Vector2(0.0f));
        Text& text = label.Object().AddComponent<Text>();
        text.SetText("test ad  |  banner");
        text.SetFontSize(44.0f);
        text.SetColor(k_Ink);
        text.SetAlignment(eHorizontalAlignment::Center, eVerticalAlignment::Middle);
        text.SetRaycastTarget(false);
        m_BannerLabel = &text;
    }
    // Starts hidden; Update activates it once the banner view says it is visible.
    banner.Object().SetActive(false);

    // Full-screen card: a dimmed backdrop that takes every tap, the card, the labels, the
    // progress bar of the rewarded video and the close button.
    RectTransform& screen =
        Element("TestFullscreen", top, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    Panel(screen, "White", Color(0.05f, 0.05f, 0.08f, 0.92f), true);
    m_Fullscreen = &screen.Object();
    RectTransform& card = Element("Card", screen.GetTransform(), Vector2(0.5f), Vector2(0.5f),
                                  Vector2(0.0f, 40.0f), Vector2(900.0f, 1150.0f));
    Panel(card, "RoundedRect", Color(0.97f, 0.96f, 0.92f, 1.0f), false);
    Transform& cardTransform = card.GetTransform();
    m_Title = &Label("Title", cardTransform, Vector2(0.0f, 380.0f), Vector2(860.0f, 160.0f), "test ad",
                     120.0f, k_Ink);
    m_Kind = &Label("Kind", cardTransform, Vector2(0.0f, 240.0f), Vector2(860.0f, 90.0f), "interstitial",
                    60.0f, Color(0.35f, 0.35f, 0.42f, 1.0f));
    RectTransform& art = Element("Art", cardTransform, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, 10.0f),
                                 Vector2(320.0f, 320.0f));
    Panel(art, "PlayVideo", k_Accent, false);
    m_Status =
        &Label("Status", cardTransform, Vector2(0.0f, -250.0f), Vector2(860.0f, 80.0f), "", 54.0f, k_Ink);

    RectTransform& bar = Element("Progress", cardTransform, Vector2(0.5f), Vector2(0.5f),
                                 Vector2(0.0f, -350.0f), Vector2(760.0f, 44.0f));
    Panel(bar, "RoundedRect", Color(0.80f, 0.80f, 0.84f, 1.0f), false);
    RectTransform& fillRect =
        Element("Fill", bar.GetTransform(), Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    Image& fill = Panel(fillRect, "RoundedRect", k_Accent, false);
    // The bar's fill spans the whole track and is revealed from 0 to 1 by the fill amount, so
    // progress needs no resizing.
    fill.SetFillMethod(eFillMethod::Horizontal);
    fill.SetFillAmount(0.0f);
    m_ProgressFill = &fill;
    m_ProgressBar = &bar.Object();

    RectTransform& close = Element("Close", cardTransform, Vector2(0.5f), Vector2(0.5f),
                                   Vector2(0.0f, -470.0f), Vector2(420.0f, 120.0f));
    Image& closeImage = Panel(close, "RoundedRect", Color(0.18f, 0.55f, 0.95f, 1.0f), true);
    Button& button = close.Object().AddComponent<Button>();
    button.SetTargetGraphic(&closeImage);
    // The press is only reported. The card stays up until the network passes a view that is no
    // longer visible, which leaves the network in charge of when, or whether, the ad ends.
    button.AddClickListener([this] { m_Network.PressClose(); });
    m_Close = &button;
    m_CloseObject = &close.Object();
    m_CloseLabel = &Label("Label", close.GetTransform(), Vector2(0.0f), Vector2(400.0f, 110.0f), "CLOSE",
                          58.0f, Colors::White);
    screen.Object().SetActive(false);
}

void AdTestCreatives::Update(const FullscreenView& i_Fullscreen, const BannerView& i_Banner)
{
    if (!m_Built)
    {
        // Until an ad is wanted nothing is created, and the getters below return null.
        if (!i_Fullscreen.visible && !i_Banner.visible)
        {
            return;
        }
        Build();
    }
    // The objects used below live under this root, so nothing further down may be touched once it
    // is gone.
    if (!m_Root.Get())
    {
        return;  // destroyed with its engine
    }

    const int heightPixels = BannerHeightPixels(Input::ScreenHeight(), Input::ScreenDpi());
    // The banner height comes in pixels but the canvas lays out in scaled units: 180 pixels at a
    // scale factor of 1.5 are 120 units. A factor of zero or less is replaced by 1 to avoid
    // dividing by it.
    const float scale = m_Canvas->ScaleFactor() > 0.0f ? m_Canvas->ScaleFactor() : 1.0f;
    // Worked out even while the banner is hidden, so BannerHeightUnits() follows the screen from
    // the first built ad onwards.
    m_BannerHeightUnits = static_cast<float>(heightPixels) / scale;
    if (m_BannerObject->ActiveSelf() != i_Banner.visible)
    {
        m_BannerObject->SetActive(i_Banner.visible);
    }
    if (i_Banner.visible)
    {
        const Vector2 size = m_BannerRect->SizeDelta();
        if (size.y != m_BannerHeightUnits)
        {
            m_BannerRect->SetSizeDelta(Vector2(0.0f, m_BannerHeightUnits));
        }
        // Any position other than TopCenter is drawn at the bottom.
        const bool top = i_Banner.position == eBannerPosition::TopCenter;
        const Vector2 anchor(0.0f, top ? 1.0f : 0.0f);
        if (m_BannerRect->AnchorMin() != anchor)
        {
            // Anchor and pivot move together: with both at 1 the strip hangs down from the top
            // edge, with both at 0 it stands on the bottom edge. Comparing the minimum anchor
            // alone is enough because the maximum shares its y.
            m_BannerRect->SetAnchors(anchor, Vector2(1.0f, anchor.y));
            m_BannerRect->SetPivot(Vector2(0.5f, anchor.y));
        }
    }

    if (m_Fullscreen->ActiveSelf() != i_Fullscreen.visible)
    {
        m_Fullscreen->SetActive(i_Fullscreen.visible);
        // Forgetting what was shown makes the next ad write all its texts again, even if it starts
        // in the same state as the last one.
        m_ShownSeconds = -1;
        m_ShownState = -1;
    }
    if (!i_Fullscreen.visible)
    {
        return;
    }
    const bool rewarded = i_Fullscreen.kind == eFullscreenKind::Rewarded;
    // Packs the three flags into one number so that a single comparison finds any change: 1 for
    // closable, 2 for rewarded, 4 for completed. A waiting interstitial is 0 and a finished,
    // closable rewarded video is 7, so -1 is free to mean "nothing shown yet".
    const int state = (rewarded ? 2 : 0) + (i_Fullscreen.canClose ? 1 : 0) + (i_Fullscreen.completed ? 4 : 0);
    // The countdown runs to the end of the video for a rewarded ad and to the appearance of the
    // close button for an interstitial.
    const float left = rewarded ? i_Fullscreen.duration - i_Fullscreen.elapsed
                                : i_Fullscreen.closeDelay - i_Fullscreen.elapsed;
    // Rounded up, so 2.1 seconds left reads 3 and zero appears only when the time is over.
    // Overshoot is clamped to 0.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, left)));
    if (state != m_ShownState)
    {
        m_ShownState = state;
        m_Kind->SetText(rewarded ? "rewarded video" : "interstitial");
        m_ProgressBar->SetActive(rewarded);
        m_CloseObject->SetActive(i_Fullscreen.canClose);
        // Before the reward is earned, closing a rewarded video means giving it up, so the button
        // says so.
        m_CloseLabel->SetText(rewarded && !i_Fullscreen.completed ? "SKIP" : "CLOSE");
        // The same number of seconds can need a different line in the new state: an interstitial
        // that becomes closable at 0 must change from "close in 0 s" to the tap hint.
        m_ShownSeconds = -1;
    }
    // Limits text changes to about one per second instead of one per call.
    if (seconds != m_ShownSeconds)
    {
        m_ShownSeconds = seconds;
        char line[64];
        if (rewarded)
        {
            if (i_Fullscreen.completed)
            {
                std::snprintf(line, sizeof(line), "reward earned");
            }
            else
            {
                std::snprintf(line, sizeof(line), "reward in %d s", seconds);
            }
        }
        else if (!i_Fullscreen.canClose)
        {
            std::snprintf(line, sizeof(line), "close in %d s", seconds);
        }
        else
        {
            std::snprintf(line, sizeof(line), "tap close to go on");
        }
        m_Status->SetText(line);
    }
    if (rewarded)
    {
        // After 2 of 5 seconds the bar stands at 0.4. A video without a duration counts as full
        // instead of dividing by zero.
        const float progress =
            i_Fullscreen.duration > 0.0f ? i_Fullscreen.elapsed / i_Fullscreen.duration : 1.0f;
        m_ProgressFill->SetFillAmount(progress);
    }
}

// Like the other getters, returns null before the first ad and again after the object has been
// destroyed.
SceneObject* AdTestCreatives::FullscreenRoot() const
{
    return m_Fullscreen.Get();
}
SceneObject* AdTestCreatives::BannerRoot() const
{
    return m_BannerObject.Get();
}
Button* AdTestCreatives::CloseButton() const
{
    return m_Close.Get();
}
Text* AdTestCreatives::TitleText() const
{
    return m_Title.Get();
}
Text* AdTestCreatives::StatusText() const
{
    return m_Status.Get();
}
Image* AdTestCreatives::ProgressFill() const
{
    return m_ProgressFill.Get();
}
}  // namespace engine::sdk
