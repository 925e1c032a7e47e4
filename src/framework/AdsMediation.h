#pragma once
// The ads blocks of the configuration assets: AdsMediation (in GameConfig: the dummy-ads switch)
// and AdsMediationEditor (in GameSettings: mediation network, partner and account identifiers).
// This holds their data; the remote-value proxies and the dummy-ads switch logic come with the
// ads layer.
#include <string>

#include "framework/ConfigEnum.h"

namespace TorvinSDKSlim
{
enum class eMediationNetworks : int
{
    None = 0,
    ironSource = 1,
    MAX = 2,
    LUMERI = 3,
};

enum class ePPNetworks : int
{
    None = 0,
    VINTAR = 1,
    TORVIC = 2,
};

template <>
struct ConfigEnumNames<eMediationNetworks>
{
    static constexpr std::array<std::string_view, 4> k_Names{"None", "ironSource", "MAX", "LUMERI"};
};

template <>
struct ConfigEnumNames<ePPNetworks>
{
    static constexpr std::array<std::string_view, 3> k_Names{"None", "VINTAR", "TORVIC"};
};

struct AdsMediation
{
    bool m_UseDummyAdsOnDevice = false;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("m_UseDummyAdsOnDevice", m_UseDummyAdsOnDevice);
    }
};

struct AdsMediationEditor
{
    static constexpr const char* k_UnsetAdUnit = "[Please Set]";

    eMediationNetworks MediationNetworks = eMediationNetworks::None;
    ePPNetworks PPNetworks = ePPNetworks::None;
    std::string IronSourceAppleID = "None";
    std::string IronSourceAndroidID = "None";
    // Account configuration: the shipped value lives in GameSettings.json, never in code.
    std::string MAXSDKKey;
    std::string AdMobAppIdAndroid;
    std::string AdMobAppIdIos;
    std::string MAXBannerAdUnitIdIOS = k_UnsetAdUnit;
    std::string MAXInterstitialAdUnitIdIOS = k_UnsetAdUnit;
    std::string MAXRewardVideoAdUnitIdIOS = k_UnsetAdUnit;
    std::string MAXBannerAdUnitIdAndroid = k_UnsetAdUnit;
    std::string MAXInterstitialAdUnitIdAndroid = k_UnsetAdUnit;
    std::string MAXRewardVideoAdUnitIdAndroid = k_UnsetAdUnit;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("MediationNetworks", MediationNetworks);
        i_Visitor("PPNetworks", PPNetworks);
        i_Visitor("IronSourceAppleID", IronSourceAppleID);
        i_Visitor("IronSourceAndroidID", IronSourceAndroidID);
        i_Visitor("MAXSDKKey", MAXSDKKey);
        i_Visitor("AdMobAppIdAndroid", AdMobAppIdAndroid);
        i_Visitor("AdMobAppIdIos", AdMobAppIdIos);
        i_Visitor("MAXBannerAdUnitIdIOS", MAXBannerAdUnitIdIOS);
        i_Visitor("MAXInterstitialAdUnitIdIOS", MAXInterstitialAdUnitIdIOS);
        i_Visitor("MAXRewardVideoAdUnitIdIOS", MAXRewardVideoAdUnitIdIOS);
        i_Visitor("MAXBannerAdUnitIdAndroid", MAXBannerAdUnitIdAndroid);
        i_Visitor("MAXInterstitialAdUnitIdAndroid", MAXInterstitialAdUnitIdAndroid);
        i_Visitor("MAXRewardVideoAdUnitIdAndroid", MAXRewardVideoAdUnitIdAndroid);
    }
};
}  // namespace TorvinSDKSlim
