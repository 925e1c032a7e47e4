#pragma once
// The hidden ads debug panel for testers: six quick taps on a hidden control open it (when the
// remote "IsTestSuiteEnabled" is on, or in the editor); its buttons show, hide and fail each ad
// format, open the mediation SDK's debugger and toggle dummy ads. While open it also shows the
// pacing state (levels to go for each counter, cool-down left, a pending interstitial), whether
// each format is loaded and the last error of each.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine
{
class Text;
}

namespace TorvinSDKSlim
{
class AdsDebugButtons : public engine::Component
{
  public:
    static constexpr float k_StateRefreshSeconds = 0.5f;

    int ClickCounterDefault = 6;
    float AllowedLastClickDeltaTime = 2.0f;
    int ClickCounter = -1;
    // The panel shown and hidden; this component's own object when unset.
    engine::Ref<engine::SceneObject> Panel;
    engine::Ref<engine::Text> ForceDummyAds;
    engine::Ref<engine::Text> StateText;

    void TryOpenTestSuiteClicked();
    void Close();
    bool IsOpen() const;

    void TestShowBanner();
    void TestHideBanner();
    void TestDestroyBanner();
    void TestFailBanner();
    void TestLoadInterstitial();
    void TestShowInterstitial();
    void TestFailInterstitial();
    void TestShowRewardVideo();
    void TestFailShowRewardVideo();
    void ShowMediationDebugPanel();
    void ToggleForceDummyAds(engine::Text* i_Label);

    // The text of the state block, as the panel shows it.
    static std::string DescribeState();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Open();
    engine::SceneObject& PanelObject();
    void WriteDummyLabel(engine::Text* i_Label) const;

    float m_TimeFromLastClick = -1.0f;
    std::string m_ForceDummyAdsFormat;
    float m_StateAge = 0.0f;
};
}  // namespace TorvinSDKSlim
