#pragma once
// The consent screen: the terms texts with links to the terms of service and the privacy policy,
// and an accept button that stores the player's consent ("IsGDPRConsentGiven" = 1), closes the
// screen and raises OnAcceptButtonPressed. It fades in over k_ShowDuration when opened, with its
// texts from the configuration. The links stay on the screen; they open only https addresses —
// an address of another scheme (or none) from the configuration is refused with a log line.
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/MenuScreenBase.h"

namespace TorvinSDKSlim
{
struct GDPRData;
}

namespace TorvinSDKSlim::MenuManagerV1
{
class Screen_GDPR : public MenuScreenBase
{
  public:
    static constexpr float k_ShowDuration = 0.3f;

    static inline engine::Event<> OnAcceptButtonPressed;

    engine::Ref<engine::Button> m_AcceptButton;
    engine::Ref<engine::Button> m_TermsOfServiceButton;
    engine::Ref<engine::Button> m_PrivacyPolicyButton;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Text> m_TitleText;
    engine::Ref<engine::Text> m_TermsOfServiceLinkText;
    engine::Ref<engine::Text> m_PrivacyPolicyLinkText;
    engine::Ref<engine::Text> m_AgreeConditionText;
    engine::Ref<engine::Text> m_AcceptButtonText;

    // The GDPR block of the configuration's Menus group, read at each use.
    static const GDPRData& Parameters();

    void SetRefs() override;
    void OnEnable() override;
    void OnDisable() override;
    void Open() override;
    void onAcceptButtonPressed();
    void onTermsOfServiceButtonPressed();
    void onPrivacyPolicyButtonPressed();

  private:
    void OpenLink(std::string_view i_Url, const char* i_Operation);
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::Screen_GDPR;
}
