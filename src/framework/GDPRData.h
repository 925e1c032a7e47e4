#pragma once
// Links and switch of the consent screen, in the Menus group of the game configuration. The
// screen's texts (TextData) come with the consent screen.
#include <string>

namespace TorvinSDKSlim
{
struct GDPRData
{
    bool IsGDPRRequired = false;
    std::string PrivacyPolicyURL;
    std::string TermsOfServiceURL;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("IsGDPRRequired", IsGDPRRequired);
        i_Visitor("PrivacyPolicyURL", PrivacyPolicyURL);
        i_Visitor("TermsOfServiceURL", TermsOfServiceURL);
    }
};
}  // namespace TorvinSDKSlim
