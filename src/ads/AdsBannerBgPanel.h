#pragma once
// A background strip behind the banner ad while a banner is shown, as tall as the banner (the
// banner-height rule of the mediation SDK) and following rotation and resolution changes. The
// ads manager's banner notifications drive it; StateUpdatedListeners hear every change. Its
// height in another canvas's units tells a layout how much room the banner takes.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine
{
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace TorvinSDKSlim
{
class AdsBannerBgPanel : public engine::Component
{
  public:
    static inline engine::Event<AdsBannerBgPanel&> StateUpdatedListeners;

    // The strip; the first image below the panel when unset.
    engine::Ref<engine::Image> BannerBgPanelImage;

    void OnBannerShown(const std::string& i_PlacementId);
    void OnBannerHidden(const std::string& i_PlacementId);
    bool IsBannerShown() const { return m_IsBannerShown; }
    engine::Vector2 SizeDelta() const { return m_SizeDeltaDummy; }

    float MainHeight() { return GetHeight(); }
    float GetHeight();
    float GetHeight(engine::Canvas* i_MainCanvas);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Resize();

    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<engine::Canvas> m_AdsCanvas;
    engine::Ref<engine::Canvas> m_MainCanvasCache;
    int m_OldWidth = 0;
    int m_Oldheight = 0;
    bool m_IsBannerShown = false;
    engine::Vector2 m_SizeDeltaDummy{0.0f};
    float m_DPI = 0.0f;
    int m_ScreenHeight = 0;
    engine::EventToken m_Token = engine::EventToken::Make();
};

// Shows an overlay canvas only on screens of one aspect ratio (height / width, to 2 decimals).
class IphoneXDiagram : public engine::Component
{
  public:
    float IphoneXAspectRatio = 2.165333f;
    engine::Ref<engine::Canvas> Canvas;

    void Awake() override;
    void Update() override;
};
}  // namespace TorvinSDKSlim
