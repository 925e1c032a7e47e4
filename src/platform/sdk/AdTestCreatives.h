#pragma once
// The test creatives the simulated network draws over the game, each marked "test ad": a banner
// strip at the banner height of the screen, an interstitial card whose close button appears after
// a few seconds, and a rewarded video with a progress bar whose reward comes only at the end.
// Built on first use on a canvas above every other one, kept across scene loads; updating them
// while an ad shows allocates nothing. Main thread only.
#include "platform/core/Ref.h"
#include "platform/sdk/SimulatedMediationNetwork.h"

namespace engine
{
class Button;
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace engine::sdk
{
class AdTestCreatives
{
  public:
    static constexpr int k_SortOrder = 30000;

    explicit AdTestCreatives(SimulatedMediationNetwork& i_Network) : m_Network(i_Network) {}
    ~AdTestCreatives();
    AdTestCreatives(const AdTestCreatives&) = delete;
    AdTestCreatives& operator=(const AdTestCreatives&) = delete;

    void Update(const FullscreenView& i_Fullscreen, const BannerView& i_Banner);

    // For tests and the bot: the objects as drawn (nullptr before the first ad).
    SceneObject* FullscreenRoot() const;
    SceneObject* BannerRoot() const;
    Button* CloseButton() const;
    Text* TitleText() const;
    Text* StatusText() const;
    Image* ProgressFill() const;
    float BannerHeightUnits() const { return m_BannerHeightUnits; }

  private:
    void Build();

    SimulatedMediationNetwork& m_Network;
    bool m_Built = false;
    Ref<SceneObject> m_Root;
    Ref<Canvas> m_Canvas;
    Ref<SceneObject> m_Fullscreen;
    Ref<SceneObject> m_BannerObject;
    Ref<RectTransform> m_BannerRect;
    Ref<Text> m_BannerLabel;
    Ref<Text> m_Title;
    Ref<Text> m_Kind;
    Ref<Text> m_Status;
    Ref<SceneObject> m_ProgressBar;
    Ref<Image> m_ProgressFill;
    Ref<SceneObject> m_CloseObject;
    Ref<Button> m_Close;
    Ref<Text> m_CloseLabel;
    int m_ShownSeconds = -1;
    int m_ShownState = -1;
    float m_BannerHeightUnits = 0.0f;
};
}  // namespace engine::sdk
