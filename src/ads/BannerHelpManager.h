#pragma once
// Tracks whether a banner is on screen and how much vertical room it takes, so a layout can keep
// its content clear of it. Same banner-height rule as the banner background panel.
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace engine
{
class RectTransform;
}

namespace TorvinSDKSlim
{
class BannerHelpManager : public Singleton<BannerHelpManager>
{
  public:
    // 0 without a banner; otherwise the banner height in pixels in i_Canvas's own units (divided
    // by its vertical scale).
    float GetBannerSize(const engine::RectTransform& i_Canvas) const;
    bool IsHaveBanner() const { return m_IsHaveBanner; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool m_IsHaveBanner = false;
    engine::EventToken m_Token = engine::EventToken::Make();
};
}  // namespace TorvinSDKSlim
