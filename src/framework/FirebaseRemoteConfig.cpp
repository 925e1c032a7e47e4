#include "framework/FirebaseRemoteConfig.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/device/Prefs.h"

namespace TorvinSDKSlim
{
using engine::Prefs;

std::string FirebaseRemoteConfigBase::FirebaseStringValue::Value() const
{
    return Prefs::GetString(Key, m_DefaultValue);
}
void FirebaseRemoteConfigBase::FirebaseStringValue::SetValue(std::string i_Value)
{
    Prefs::SetString(Key, i_Value);
}
int FirebaseRemoteConfigBase::FirebaseIntValue::Value() const
{
    return Prefs::GetInt(Key, m_DefaultValue);
}
void FirebaseRemoteConfigBase::FirebaseIntValue::SetValue(int i_Value)
{
    Prefs::SetInt(Key, i_Value);
}
float FirebaseRemoteConfigBase::FirebaseFloatValue::Value() const
{
    return Prefs::GetFloat(Key, m_DefaultValue);
}
void FirebaseRemoteConfigBase::FirebaseFloatValue::SetValue(float i_Value)
{
    Prefs::SetFloat(Key, i_Value);
}
bool FirebaseRemoteConfigBase::FirebaseBoolValue::Value() const
{
    return Prefs::GetInt(Key, m_DefaultValue ? 1 : 0) == 1;
}
void FirebaseRemoteConfigBase::FirebaseBoolValue::SetValue(bool i_Value)
{
    Prefs::SetInt(Key, i_Value ? 1 : 0);
}

std::string FirebaseRemoteConfigBase::ToString(const ConfigValue& i_Value)
{
    std::ostringstream out;
    std::visit(
        [&](const auto& i_V)
        {
            if constexpr (std::is_same_v<std::decay_t<decltype(i_V)>, bool>)
            {
                out << (i_V ? "True" : "False");
            }
            else
            {
                out << i_V;
            }
        },
        i_Value);
    return out.str();
}

void FirebaseRemoteConfigBase::Prepare()
{
    SetDefaults();
    flushDeviceConfigIfNeeded();
    PrintRemoteConfigValues();
}

void FirebaseRemoteConfigBase::AddDefault(const std::string& i_Key, ConfigValue i_Value)
{
    const bool present = std::any_of(ConfigDefaults.begin(), ConfigDefaults.end(),
                                     [&](const auto& i_Entry) { return i_Entry.first == i_Key; });
    if (present)
    {
        LOG_ERROR("FirebaseRemoteConfig", "SetDefaults", "the key '", i_Key, "' is listed twice");
        return;
    }
    ConfigDefaults.emplace_back(i_Key, std::move(i_Value));
}

void FirebaseRemoteConfigBase::SetDefaults()
{
    AddDefault(ConfigVersion.Key, ConfigVersion.Value());
    AddDefault(MaxContinueAmount.Key, MaxContinueAmount.Value());
    AddDefault(ABTestVersion.Key, ABTestVersion.Value());
    AddDefault(IsAdsEnabled.Key, IsAdsEnabled.Value());
    AddDefault(IsBannerEnabled.Key, IsBannerEnabled.Value());
    AddDefault(IsInterstitialEnabled.Key, IsInterstitialEnabled.Value());
    AddDefault(InterstitalSessionStartEnabled.Key, InterstitalSessionStartEnabled.Value());
    AddDefault(InterstitialLevelCompleteCounter.Key, InterstitialLevelCompleteCounter.Value());
    AddDefault(InterstitialLevelFailedCounter.Key, InterstitialLevelFailedCounter.Value());
    AddDefault(InterstitialMinLevel.Key, InterstitialMinLevel.Value());
    AddDefault(IsRewardVideosEnabled.Key, IsRewardVideosEnabled.Value());
    AddDefault(RewardVideoCoolDown.Key, RewardVideoCoolDown.Value());
    AddDefault(InterstitialCoolDown.Key, InterstitialCoolDown.Value());
    AddDefault(IsTestSuiteEnabled.Key, IsTestSuiteEnabled.Value());
    AddDefault(IsRateUsEnabled.Key, IsRateUsEnabled.Value());
}

void FirebaseRemoteConfigBase::flushDeviceConfigIfNeeded()
{
    if (Prefs::GetString(k_FlushKey, k_NoFlushStored) == FlushDeviceConfig)
    {
        return;
    }
    Prefs::SetString(k_FlushKey, FlushDeviceConfig);
    for (const auto& entry : ConfigDefaults)
    {
        Prefs::DeleteKey(entry.first);
    }
    ConfigDefaults.clear();
    SetDefaults();
}

std::string FirebaseRemoteConfigBase::PrintRemoteConfigValues() const
{
    std::ostringstream out;
    out << "Firebase-RemoteConfig-DefaultValues (Vars: " << ConfigDefaults.size() << "):\n";
    for (const auto& entry : ConfigDefaults)
    {
        out << entry.first << " = " << ToString(entry.second) << "\n";
    }
    std::string listing = out.str();
    LOG_INFO("FirebaseRemoteConfig", "PrintRemoteConfigValues", listing);
    return listing;
}

void FirebaseRemoteConfigBase::Fetch(const FirebaseRemoteConfigUpdatedEvent& /*i_CompletionHandler*/) {}
}  // namespace TorvinSDKSlim
