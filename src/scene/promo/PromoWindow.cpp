#include "scene/promo/PromoWindow.h"

#include "ads/promo/CrossPromoVid.h"
#include "ads/promo/VideoAdPlayer.h"
#include "framework/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "scene/art/ObjectTemplates.h"
#include "scene/promo/PromoClip.h"

namespace scene::promo
{
namespace
{
using engine::Vector2;

// In the canvas's reference pixels (1080 x 1920).
constexpr Vector2 k_WindowSize{440.0f, 700.0f};
constexpr float k_Margin = 30.0f;
constexpr Vector2 k_VideoSize{270.0f, 480.0f};  // the clip's own 9:16

engine::SceneObject& Create(const char* i_Name, engine::SceneObject* i_Parent)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(
        i_Name, i_Parent != nullptr ? &i_Parent->GetTransform() : nullptr);
    object.SetLayer(TorvinSDKSlim::art::Layers::k_UI);
    return object;
}

engine::RectTransform& Rect(engine::SceneObject& i_Object, Vector2 i_Anchor, Vector2 i_Size,
                            Vector2 i_Position)
{
    auto& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(i_Anchor, i_Anchor);
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

engine::Image& Panel(engine::SceneObject& i_Object, const char* i_Sprite, const engine::Color& i_Color,
                     bool i_Raycast)
{
    auto& image = i_Object.AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find(i_Sprite));
    image.SetColor(i_Color);
    image.SetRaycastTarget(i_Raycast);
    return image;
}

engine::Text& Label(engine::SceneObject& i_Parent, const char* i_Text, float i_Size)
{
    engine::SceneObject& object = Create("Text", &i_Parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& text = object.AddComponent<engine::Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_Size);
    text.SetColor(engine::Colors::White);
    text.SetOutline({0.1f, 0.05f, 0.2f, 1.0f}, 4.0f);
    text.SetAlignment(engine::eHorizontalAlignment::Center, engine::eVerticalAlignment::Middle);
    text.SetRaycastTarget(false);
    return text;
}

engine::Button& ButtonWith(engine::SceneObject& i_Parent, const char* i_Name, Vector2 i_Anchor,
                           Vector2 i_Size, Vector2 i_Position, const engine::Color& i_Color,
                           const char* i_Label, float i_FontSize)
{
    engine::SceneObject& object = Create(i_Name, &i_Parent);
    Rect(object, i_Anchor, i_Size, i_Position);
    Panel(object, "RoundedRect", i_Color, true);
    Label(object, i_Label, i_FontSize);
    return object.AddComponent<engine::Button>();
}
}  // namespace

engine::SceneObject& BuildPromoWindow()
{
    engine::SceneObject& canvasObject = Create("CrossPromoCanvas", nullptr);
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetSortOrder(
        5);  // over the level, under the screens (a consent screen must cover it) and the splash

    engine::SceneObject& root = Create("CrossPromo", &canvasObject);
    auto& rootRect = root.AddComponent<engine::RectTransform>();
    rootRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rootRect.SetSizeDelta({0.0f, 0.0f});
    auto& promo = root.AddComponent<TorvinSDKSlim::CrossPromoVid>();

    // Pivot on its right edge and anchored to the screen's left edge: resting at +x it stands
    // k_Margin inside the screen, and at the mirrored -x it is wholly beyond the edge. Its height
    // keeps it below the start screen's title and instructions and above its tap prompt on a
    // phone, a tall phone and a tablet.
    engine::SceneObject& window = Create("Window", &root);
    engine::RectTransform& windowRect =
        Rect(window, {0.0f, 0.35f}, k_WindowSize, {k_WindowSize.x + k_Margin, 0.0f});
    windowRect.SetPivot({1.0f, 0.5f});
    Panel(window, "RoundedRect", {0.16f, 0.08f, 0.3f, 0.94f}, true);

    engine::SceneObject& line = Create("PromoText", &window);
    Rect(line, {0.5f, 1.0f}, {k_WindowSize.x - 110.0f, 90.0f}, {-20.0f, -50.0f});
    engine::Text& promoText = Label(line, "", 40.0f);

    engine::SceneObject& frame = Create("VideoFrame", &window);
    Rect(frame, {0.5f, 0.5f}, k_VideoSize + Vector2(12.0f), {0.0f, 10.0f});
    Panel(frame, "White", {1.0f, 0.8f, 0.25f, 1.0f}, false);
    engine::SceneObject& video = Create("Video", &window);
    Rect(video, {0.5f, 0.5f}, k_VideoSize, {0.0f, 10.0f});
    // White, so the frames show in their own colours; plain white until the first one is ready.
    engine::Image& screen = Panel(video, "", engine::Colors::White, true);
    auto& videoButton = video.AddComponent<engine::Button>();
    auto& player = video.AddComponent<engine::VideoPlayer>();
    player.isLooping = true;
    player.playOnAwake = true;
    player.SetTargetImage(&screen);
    // With an address configured, a downloaded clip takes the built-in one's place once it is in
    // the data folder; it starts downloading the first time the window shows.
    auto& download = video.AddComponent<TorvinSDKSlim::VideoAdPlayer>();
    download.VideoPlayer = &player;
    download.VideoAdUrlBase64 = TorvinSDKSlim::GameSettings::Instance()->CrossPromo.VideoAdUrlBase64;

    engine::Button& play = ButtonWith(window, "PlayButton", {0.5f, 0.0f}, {300.0f, 86.0f}, {0.0f, 62.0f},
                                      {0.2f, 0.75f, 0.3f, 1.0f}, "PLAY", 46.0f);
    engine::Button& close = ButtonWith(window, "CloseButton", {1.0f, 1.0f}, {64.0f, 64.0f}, {-44.0f, -44.0f},
                                       {0.85f, 0.2f, 0.25f, 1.0f}, "X", 36.0f);

    promo.m_PlayBtn = &play;
    promo.m_CloseBtn = &close;
    promo.m_Parent = &windowRect;
    promo.m_Promotext = &promoText;
    promo.m_VideoPlayer = &player;
    promo.m_VideoButton = &videoButton;
    promo.m_PromoTexts = {"Smash it all!", "Twerk to win!", "Beat level 10?"};
    promo.m_AdConfigs = {TorvinSDKSlim::AdConfiguration{false, "", true, k_PromotedAppId, PromoClip()}};
    promo.ShowOnFirstLaunch = false;
    return canvasObject;
}
}  // namespace scene::promo
