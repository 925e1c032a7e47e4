#pragma once
// Links, switch and texts of the consent screen, in the Menus group of the game configuration.
// The two addresses have no default: a game that requires consent must configure them (the
// screen opens https addresses only).
#include <string>

namespace TorvinSDKSlim
{
struct TextData
{
    std::string TitleText = "We've updated our Terms";
    std::string TermsOfServiceLinkText = "Terms of Service";
    std::string PrivacyPolicyLinkText = "Privacy Policy";
    std::string AgreeConditionText = "By tapping \"Accept\" you aggree to them";
    std::string AcceptButtonText = "Accept";

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("TitleText", TitleText);
        i_Visitor("TermsOfServiceLinkText", TermsOfServiceLinkText);
        i_Visitor("PrivacyPolicyLinkText", PrivacyPolicyLinkText);
        i_Visitor("AgreeConditionText", AgreeConditionText);
        i_Visitor("AcceptButtonText", AcceptButtonText);
    }
};

struct GDPRData
{
    bool IsGDPRRequired = false;
    std::string PrivacyPolicyURL;
    std::string TermsOfServiceURL;
    TextData Text;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("IsGDPRRequired", IsGDPRRequired);
        i_Visitor("PrivacyPolicyURL", PrivacyPolicyURL);
        i_Visitor("TermsOfServiceURL", TermsOfServiceURL);
        i_Visitor("Text", Text);
    }
};
}  // namespace TorvinSDKSlim
