/*
 * Gives one place to read and change the ads settings. The dummy-ads switch is a plain field of
 * AdsMediation, while its other getters and setters store nothing and go straight to the shared
 * remote configuration, so two instances see the same remote values. The editor half picks the
 * identifiers for the platform the code is built for.
 */
#include "framework/AdsMediation.h"

#include "framework/RemoteSettingsManager.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
namespace
{
FirebaseRemoteConfig& Remote()
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig;
}

// Value and T are separate parameters, so one helper serves both the bool and the int settings and
// all the setters write in the same way.
template <class Value, class T>
void SetDefaultAndValue(Value& io_Value, T i_Value)
{
    io_Value.SetToDefaultValue(i_Value, true);
}

// Fixed at compile time by the target: a desktop build counts as not Android and therefore gets
// the iOS identifiers below.
constexpr bool k_IsAndroid =
#if defined(__ANDROID__)
    true;
#else
    false;
#endif
}  // namespace

bool AdsMediation::UseDummyAdsOnDevice() const
{
    if (engine::Application::IsEditor())
    {
        return m_UseDummyAdsOnDevice;
    }
    // With the switch on, a development build gives true here and a release build false.
    return m_UseDummyAdsOnDevice && engine::Application::IsDevelopmentBuild();
}

void AdsMediation::SetForceUseDummyAdsOnDevice(bool i_Value)
{
    // The field is written before the event is raised, so a listener that reads it back sees the
    // new value. The event is raised even when the value did not change.
    m_UseDummyAdsOnDevice = i_Value;
    OnUseDummyAdsOnDeviceFromTestSuiteChangeEvent.Raise(i_Value);
}

void AdsMediation::ToggleForceUseDummyAdsOnDevice()
{
    SetForceUseDummyAdsOnDevice(!m_UseDummyAdsOnDevice);
}

bool AdsMediation::IsAdsEnabled() const
{
    return Remote().IsAdsEnabled.Value();
}
void AdsMediation::SetIsAdsEnabled(bool i_Value)
{
    SetDefaultAndValue(Remote().IsAdsEnabled, i_Value);
}
bool AdsMediation::IsBannerEnabled() const
{
    return Remote().IsBannerEnabled.Value();
}
void AdsMediation::SetIsBannerEnabled(bool i_Value)
{
    SetDefaultAndValue(Remote().IsBannerEnabled, i_Value);
}
bool AdsMediation::IsInterstitialEnabled() const
{
    return Remote().IsInterstitialEnabled.Value();
}
void AdsMediation::SetIsInterstitialEnabled(bool i_Value)
{
    SetDefaultAndValue(Remote().IsInterstitialEnabled, i_Value);
}
bool AdsMediation::IsRewardVideosEnabled() const
{
    return Remote().IsRewardVideosEnabled.Value();
}
void AdsMediation::SetIsRewardVideosEnabled(bool i_Value)
{
    SetDefaultAndValue(Remote().IsRewardVideosEnabled, i_Value);
}
int AdsMediation::InterstitialMinLevel() const
{
    return Remote().InterstitialMinLevel.Value();
}
void AdsMediation::SetInterstitialMinLevel(int i_Value)
{
    SetDefaultAndValue(Remote().InterstitialMinLevel, i_Value);
}
int AdsMediation::RewardVideoCoolDown() const
{
    return Remote().RewardVideoCoolDown.Value();
}
void AdsMediation::SetRewardVideoCoolDown(int i_Value)
{
    SetDefaultAndValue(Remote().RewardVideoCoolDown, i_Value);
}
int AdsMediation::InterstitialCoolDown() const
{
    return Remote().InterstitialCoolDown.Value();
}
void AdsMediation::SetInterstitialCoolDown(int i_Value)
{
    SetDefaultAndValue(Remote().InterstitialCoolDown, i_Value);
}

const std::string& AdsMediationEditor::IronSourceAppId() const
{
    // Both branches are string members, so the result refers to a field of this object and is
    // valid only as long as the object lives.
    return k_IsAndroid ? IronSourceAndroidID : IronSourceAppleID;
}
int AdsMediationEditor::MaxContinueAmount() const
{
    return Remote().MaxContinueAmount.Value();
}
const std::string& AdsMediationEditor::MAXBannerAdUnitId() const
{
    return k_IsAndroid ? MAXBannerAdUnitIdAndroid : MAXBannerAdUnitIdIOS;
}
const std::string& AdsMediationEditor::MAXInterstitialAdUnitId() const
{
    return k_IsAndroid ? MAXInterstitialAdUnitIdAndroid : MAXInterstitialAdUnitIdIOS;
}
const std::string& AdsMediationEditor::MAXRewardVideoAdUnitId() const
{
    return k_IsAndroid ? MAXRewardVideoAdUnitIdAndroid : MAXRewardVideoAdUnitIdIOS;
}
}  // namespace TorvinSDKSlim
