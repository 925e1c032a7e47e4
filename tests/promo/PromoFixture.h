/*
 * Assembles a promotion window piece by piece in a test's engine and hands back pointers to the
 * parts that tests press and read. Everything is created under a switched-off holder, the window's
 * fields are filled in, and the holder is switched on last, so the window wakes with all its
 * references set. The engine owns the objects, so the returned pointers are good only while it
 * lives.
 */
#pragma once
// The cross-promotion window in a headless framework scene: the window object with its sliding
// panel, text, video player (with its own button), play and close buttons, authored with two
// promoted games, the first with an empty store id.
#include <memory>

#include "../framework/FrameworkFixture.h"
#include "../video/VideoTestClips.h"
#include "ads/promo/CrossPromoVid.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace promotest
{
// Where the panel is authored to rest. It is positive, so a slide from the mirrored side starts at
// a negative x and the two are told apart by sign.
inline constexpr float k_RestX = 300.0f;

struct PromoWindow
{
    TorvinSDKSlim::CrossPromoVid* window = nullptr;
    engine::RectTransform* parent = nullptr;
    engine::Text* text = nullptr;
    engine::VideoPlayer* player = nullptr;
    engine::Button* play = nullptr;
    engine::Button* close = nullptr;
    engine::Button* videoButton = nullptr;

    // Asks about the whole chain of parents, so a window under an inactive holder counts as
    // hidden. The window must have been built first.
    bool Visible() const { return window->Object().ActiveInHierarchy(); }
};

inline engine::VideoClip ClipOf(std::vector<uint8_t> i_Bytes, std::string i_Name)
{
    return engine::VideoClip{std::move(i_Name),
                             std::make_shared<const std::vector<uint8_t>>(std::move(i_Bytes))};
}

// Built inactive and activated once authored, as a template instance would be.
inline PromoWindow BuildPromoWindow(engine::Engine& i_Engine, bool i_ShowOnFirstLaunch = false)
{
    engine::SceneObject& holder = i_Engine.CreateObject("PromoHolder");
    // Switched off before anything is put under it, so the components added below do not wake
    // while half set up.
    holder.SetActive(false);
    engine::SceneObject& root = i_Engine.CreateObject("CrossPromo", &holder.GetTransform());
    root.AddComponent<engine::RectTransform>();
    PromoWindow w;
    w.window = &root.AddComponent<TorvinSDKSlim::CrossPromoVid>();
    engine::SceneObject& panel = i_Engine.CreateObject("Window", &root.GetTransform());
    w.parent = &panel.AddComponent<engine::RectTransform>();
    // Set while inactive, so the window finds its resting place when it wakes.
    w.parent->SetAnchoredPosition({k_RestX, 40.0f});
    engine::SceneObject& text = i_Engine.CreateObject("PromoText", &panel.GetTransform());
    text.AddComponent<engine::RectTransform>();
    w.text = &text.AddComponent<engine::Text>();
    engine::SceneObject& video = i_Engine.CreateObject("Video", &panel.GetTransform());
    video.AddComponent<engine::RectTransform>();
    engine::Image& image = video.AddComponent<engine::Image>();
    // Sits on the same object as the video image, which makes the picture itself a second play
    // button.
    w.videoButton = &video.AddComponent<engine::Button>();
    w.player = &video.AddComponent<engine::VideoPlayer>();
    w.player->SetTargetImage(&image);
    // Pairs a name with the address of the matching pointer in w, so one loop body fills in w.play
    // and then w.close.
    for (auto [name, button] : {std::pair{"PlayButton", &w.play}, std::pair{"CloseButton", &w.close}})
    {
        engine::SceneObject& object = i_Engine.CreateObject(name, &panel.GetTransform());
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Image>();
        *button = &object.AddComponent<engine::Button>();
    }
    TorvinSDKSlim::CrossPromoVid& c = *w.window;
    c.m_PlayBtn = w.play;
    c.m_CloseBtn = w.close;
    c.m_Parent = w.parent;
    c.m_Promotext = w.text;
    c.m_VideoPlayer = w.player;
    c.m_VideoButton = w.videoButton;
    c.m_PromoTexts = {"Smash it!", "Play now"};
    // Made once per test program, as all windows can use the same bytes. ClipOf takes its bytes by
    // value, so this one stays intact.
    static const std::vector<uint8_t> s_Clip = videotest::MakeClip(4, 10);
    // Both games carry the same video bytes, so tests tell them apart by clip name.
    c.m_AdConfigs = {
        TorvinSDKSlim::AdConfiguration{false, "", true, "", ClipOf(s_Clip, "silent")},
        TorvinSDKSlim::AdConfiguration{false, "1", true, "com.studio.other", ClipOf(s_Clip, "other")}};
    c.ShowOnFirstLaunch = i_ShowOnFirstLaunch;
    // The window wakes here, so any field it reads on waking has to be set above this line.
    holder.SetActive(true);
    return w;
}
}  // namespace promotest
