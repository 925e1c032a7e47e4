/*
 * Runs the consent screen: SetRefs finds its widgets by name, OnEnable wires the three buttons,
 * and Open fills the texts from the configuration and starts the fade. SetRefs has to come first,
 * because the other steps work on the references it stores; a widget that was not found is
 * skipped. Accepting stores the consent, closes the screen and then raises the event, while both
 * link buttons go through OpenLink, which checks the scheme before anything is opened.
 */
#include "ui/settings/Screen_GDPR.h"

#include <cctype>

#include "framework/GameConfig.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim::MenuManagerV1
{
namespace
{
bool IsHttps(std::string_view i_Url)
{
    constexpr std::string_view k_Scheme = "https://";
    // The size check keeps the index below in range, and its <= also refuses the bare scheme with
    // no host behind it.
    if (i_Url.size() <= k_Scheme.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < k_Scheme.size(); ++i)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold for non-ASCII bytes, hence the cast.
        if (std::tolower(static_cast<unsigned char>(i_Url[i])) != k_Scheme[i])
        {
            return false;
        }
    }
    return true;
}

void SetText(const engine::Ref<engine::Text>& i_Label, const std::string& i_Text)
{
    if (engine::Text* label = i_Label.Get())
    {
        label->SetText(i_Text);
    }
}
}  // namespace

const GDPRData& Screen_GDPR::Parameters()
{
    return GameConfig::Instance()->Menus.GDPR;
}

void Screen_GDPR::SetRefs()
{
    MenuScreenBase::SetRefs();
    const engine::Transform& root = GetTransform();
    m_AcceptButton = ExtensionMethods::FindDeepChild<engine::Button>(root, "AcceptButton");
    m_TermsOfServiceButton = ExtensionMethods::FindDeepChild<engine::Button>(root, "TermsOfServiceButton");
    m_PrivacyPolicyButton = ExtensionMethods::FindDeepChild<engine::Button>(root, "PrivacyPolicyButton");
    m_CanvasGroup = GetComponentInChildren<engine::CanvasGroup>(true);
    m_TitleText = ExtensionMethods::FindDeepChild<engine::Text>(root, "Title");
    m_TermsOfServiceLinkText = ExtensionMethods::FindDeepChild<engine::Text>(root, "TermsOfService");
    m_PrivacyPolicyLinkText = ExtensionMethods::FindDeepChild<engine::Text>(root, "PrivacyPolicy");
    m_AgreeConditionText = ExtensionMethods::FindDeepChild<engine::Text>(root, "AgreeCondition");
    m_AcceptButtonText = ExtensionMethods::FindDeepChild<engine::Text>(root, "Accept");
}

void Screen_GDPR::OnEnable()
{
    MenuScreenBase::OnEnable();
    // The listeners hold this reference and resolve it at each click, so a click that finds no
    // screen does nothing instead of using a stale pointer.
    const engine::Ref<Screen_GDPR> self(this);
    auto wire = [&](const engine::Ref<engine::Button>& i_Button, void (Screen_GDPR::*i_Handler)())
    {
        if (engine::Button* button = i_Button.Get())
        {
            button->AddClickListener(
                [self, i_Handler]
                {
                    if (Screen_GDPR* screen = self.Get())
                    {
                        (screen->*i_Handler)();
                    }
                });
        }
    };
    wire(m_AcceptButton, &Screen_GDPR::onAcceptButtonPressed);
    wire(m_TermsOfServiceButton, &Screen_GDPR::onTermsOfServiceButtonPressed);
    wire(m_PrivacyPolicyButton, &Screen_GDPR::onPrivacyPolicyButtonPressed);
}

void Screen_GDPR::OnDisable()
{
    MenuScreenBase::OnDisable();
    for (const engine::Ref<engine::Button>* button :
         {&m_AcceptButton, &m_TermsOfServiceButton, &m_PrivacyPolicyButton})
    {
        if (engine::Button* b = button->Get())
        {
            // Pairs with OnEnable, which adds its listeners on each enable: if they stayed,
            // closing and reopening the screen would make one tap run its handler twice.
            b->RemoveAllClickListeners();
        }
    }
}

void Screen_GDPR::Open()
{
    MenuScreenBase::Open();
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
    {
        // Any tween still running on the group has to end before alpha is reset, or it would write
        // alpha alongside the new fade.
        engine::Tweens::KillTarget(static_cast<const void*>(group));
        group->SetAlpha(0.0f);
        engine::UiTweens::Fade(*group, 1.0f, k_ShowDuration).SetEase(engine::eEase::OutQuad);
    }
    const TextData& text = Parameters().Text;
    SetText(m_TitleText, text.TitleText);
    SetText(m_PrivacyPolicyLinkText, text.PrivacyPolicyLinkText);
    SetText(m_TermsOfServiceLinkText, text.TermsOfServiceLinkText);
    SetText(m_AgreeConditionText, text.AgreeConditionText);
    SetText(m_AcceptButtonText, text.AcceptButtonText);
}

void Screen_GDPR::onAcceptButtonPressed()
{
    // Stored before the event is raised, so a listener of OnAcceptButtonPressed that reads the
    // consent finds it already given.
    StorageManager::Instance().SetIsGDPRConsentGiven(true);
    Close();
    OnAcceptButtonPressed.Raise();
}

void Screen_GDPR::onTermsOfServiceButtonPressed()
{
    OpenLink(Parameters().TermsOfServiceURL, "onTermsOfServiceButtonPressed");
}

void Screen_GDPR::onPrivacyPolicyButtonPressed()
{
    OpenLink(Parameters().PrivacyPolicyURL, "onPrivacyPolicyButtonPressed");
}

// Shared by both link buttons; i_Operation serves only to name the calling handler in the log line
// of a refused address.
void Screen_GDPR::OpenLink(std::string_view i_Url, const char* i_Operation)
{
    // Policy pages are web pages: only https is opened, whatever the configuration says.
    if (!IsHttps(i_Url))
    {
        LOG_WARNING(Name(), i_Operation, "refused to open the link: not an https address (\"", i_Url, "\")");
        return;
    }
    engine::Application::OpenURL(i_Url);
}
}  // namespace TorvinSDKSlim::MenuManagerV1
