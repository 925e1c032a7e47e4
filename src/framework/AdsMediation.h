#pragma once
// The ads blocks of the configuration assets: AdsMediation (in GameConfig: the dummy-ads switch,
// and proxies of the remote ads values so they can be read and set in one place) and
// AdsMediationEditor (in GameSettings: mediation network, partner and account identifiers).
// The dummy-ads switch changes at run time only (debug panel, dummy screens); the asset on disk
// is never rewritten. A release build never uses dummy ads.
#include <string>

#include "platform/core/Event.h"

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
    static inline engine::Event<bool> OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent;

    bool m_UseDummyAdsOnDevice = false;

    // In the editor the stored switch; on a device the switch in development builds only.
    bool UseDummyAdsOnDevice() const;
    void SetForceUseDummyAdsOnDevice(bool i_Value);
    void ToggleForceUseDummyAdsOnDevice();

    // Remote values: reading gives the current value; writing makes the value both the local
    // default and the current value.
    bool IsAdsEnabled() const;
    void SetIsAdsEnabled(bool i_Value);
    bool IsBannerEnabled() const;
    void SetIsBannerEnabled(bool i_Value);
    bool IsInterstitialEnabled() const;
    void SetIsInterstitialEnabled(bool i_Value);
    bool IsRewardVideosEnabled() const;
    void SetIsRewardVideosEnabled(bool i_Value);
    int InterstitialMinLevel() const;
    void SetInterstitialMinLevel(int i_Value);
    int RewardVideoCoolDown() const;
    void SetRewardVideoCoolDown(int i_Value);
    int InterstitialCoolDown() const;
    void SetInterstitialCoolDown(int i_Value);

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

    const std::string& IronSourceAppId() const;
    bool IsIronSourceEnabled() const { return MediationNetworks == eMediationNetworks::ironSource; }
    void SetIsIronSourceEnabled(bool) { MediationNetworks = eMediationNetworks::ironSource; }
    bool IsMAXEnabled() const { return MediationNetworks == eMediationNetworks::MAX; }
    void SetIsMAXEnabled(bool) { MediationNetworks = eMediationNetworks::MAX; }
    bool IsLumeriEnabled() const { return MediationNetworks == eMediationNetworks::LUMERI; }
    void SetIsLumeriEnabled(bool) { MediationNetworks = eMediationNetworks::LUMERI; }
    bool IsVintarEnabled() const { return PPNetworks == ePPNetworks::VINTAR; }
    void SetIsVintarEnabled(bool) { PPNetworks = ePPNetworks::VINTAR; }
    bool IsTorvicEnabled() const { return PPNetworks == ePPNetworks::TORVIC; }
    void SetIsTorvicEnabled(bool) { PPNetworks = ePPNetworks::TORVIC; }
    int MaxContinueAmount() const;

    // The ad unit ids of the running platform (Android ids on Android, iOS ids elsewhere).
    const std::string& MAXBannerAdUnitId() const;
    const std::string& MAXInterstitialAdUnitId() const;
    const std::string& MAXRewardVideoAdUnitId() const;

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
