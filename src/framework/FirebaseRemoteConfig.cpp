/*
 * Backs each remotely overridable value with the preference store and carries a fetched document
 * into it. Prepare snapshots the current values into ConfigDefaults, may flush the store, then
 * logs the snapshot. Fetch hands the service a callback which passes each delivered text through
 * ApplyRemoteValue; there AllValues finds the typed object by key and its SetValue writes the
 * store. The next Value() call sees the result, while ConfigDefaults keeps what it held when
 * SetDefaults ran. SetDefaults and AllValues are separate lists of the same keys, so a new value
 * has to be entered in both.
 */
#include "framework/FirebaseRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "framework/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Prefs.h"
#include "platform/sdk/RemoteConfigService.h"

namespace TorvinSDKSlim
{
using engine::Prefs;

// The default is passed along on each read, so SetToDefaultValue without an update changes the
// result as long as nothing is stored under Key. The base's m_Value takes no part in these
// overrides.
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
    // The default is turned into 1 or 0 so that one comparison serves both a stored and a missing
    // key. A stored 2 reads as false.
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
            // A stream prints a bool as 1 or 0 by default, which would look like an int in the
            // listing, hence the separate branch. Floats take the other branch with the stream's
            // six significant digits: 0.12345678 prints as 0.123457.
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

// The order matters: the flush deletes the keys it finds in ConfigDefaults, so with an empty list
// it would store the new tag and delete nothing. Printing comes last to show the values left after
// the flush.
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

// Takes Value() and not DefaultValue(), so an override stored by an earlier run shows up in the
// list. Entries are appended to ConfigDefaults; a second call needs the list cleared first, or
// AddDefault refuses each key and the old values remain.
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
    // With no tag stored the read gives "-1", which differs from the initial tag "1", so a first
    // run goes through the flush as well.
    if (Prefs::GetString(k_FlushKey, k_NoFlushStored) == FlushDeviceConfig)
    {
        return;
    }
    Prefs::SetString(k_FlushKey, FlushDeviceConfig);
    for (const auto& entry : ConfigDefaults)
    {
        Prefs::DeleteKey(entry.first);
    }
    // The entries still hold the values read before the deletion. Clearing lets SetDefaults list
    // the keys again, now with their local defaults; as it is virtual, values listed by a subclass
    // are flushed and relisted too.
    ConfigDefaults.clear();
    SetDefaults();
}

// Prints the snapshot in ConfigDefaults, not the store, so a value fetched after Prepare does not
// appear here. DescribeRemoteValues reads the live values.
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
}  // namespace TorvinSDKSlim

namespace TorvinSDKSlim
{
namespace
{
// Counted in bytes; a text of exactly this length is still accepted.
constexpr std::size_t k_MaxStringValue = 4096;

std::string LowerCase(std::string_view i_Text)
{
    std::string out(i_Text);
    for (char& c : out)
    {
        // tolower is undefined for negative arguments, which a plain char above 127 can be, hence
        // the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The whole text must be one decimal integer: "12" gives 12, while "12px", " 12" and "+12" are
// refused, as is a number too large for int.
std::optional<int> ReadInt(const std::string& i_Text)
{
    int value = 0;
    const char* end = i_Text.data() + i_Text.size();
    const auto [at, error] = std::from_chars(i_Text.data(), end, value);
    if (error != std::errc() || at != end || i_Text.empty())
    {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ReadFloat(const std::string& i_Text)
{
    // strtof consumes nothing from an empty text, so its end pointer would equal the end of the
    // text and the result would pass as 0.
    if (i_Text.empty())
    {
        return std::nullopt;
    }
    char* end = nullptr;
    const float value = std::strtof(i_Text.c_str(), &end);
    // The end check refuses trailing characters such as "1.5x". The finite check refuses "nan",
    // "inf" and numbers that overflow to infinity, such as "1e50".
    if (end != i_Text.c_str() + i_Text.size() || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

// Case does not matter: "TRUE" and "1" both give true. Other words, such as "yes", and an empty
// text give no value instead of false, so the caller can keep what is stored.
std::optional<bool> ReadBool(const std::string& i_Text)
{
    const std::string lower = LowerCase(i_Text);
    if (lower == "true" || lower == "1")
    {
        return true;
    }
    if (lower == "false" || lower == "0")
    {
        return false;
    }
    return std::nullopt;
}

const char* PlatformName()
{
#if defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    return "ios";
#else
    return "desktop";
#endif
}
}  // namespace

// The cell exists once Fetch has started a request. The callback holds a weak reference to it, so
// a later answer finds the cell expired or holding null and returns before touching this object.
FirebaseRemoteConfigBase::~FirebaseRemoteConfigBase()
{
    if (m_Life)
    {
        *m_Life = nullptr;
    }
}

// The one list behind both lookup and description. The const_cast lets the const
// DescribeRemoteValues use the same writable pointers as ApplyRemoteValue. They point at members,
// so they must not outlive the object. The method is not virtual: values added by a subclass are
// absent, and its ApplyRemoteValue override has to handle them.
std::vector<std::pair<std::string, FirebaseRemoteConfigBase::AnyValue>> FirebaseRemoteConfigBase::AllValues()
    const
{
    auto* self = const_cast<FirebaseRemoteConfigBase*>(this);
    return {
        {self->ConfigVersion.Key, &self->ConfigVersion},
        {self->MaxContinueAmount.Key, &self->MaxContinueAmount},
        {self->ABTestVersion.Key, &self->ABTestVersion},
        {self->IsAdsEnabled.Key, &self->IsAdsEnabled},
        {self->IsBannerEnabled.Key, &self->IsBannerEnabled},
        {self->IsInterstitialEnabled.Key, &self->IsInterstitialEnabled},
        {self->InterstitalSessionStartEnabled.Key, &self->InterstitalSessionStartEnabled},
        {self->InterstitialLevelCompleteCounter.Key, &self->InterstitialLevelCompleteCounter},
        {self->InterstitialLevelFailedCounter.Key, &self->InterstitialLevelFailedCounter},
        {self->InterstitialMinLevel.Key, &self->InterstitialMinLevel},
        {self->IsRewardVideosEnabled.Key, &self->IsRewardVideosEnabled},
        {self->RewardVideoCoolDown.Key, &self->RewardVideoCoolDown},
        {self->InterstitialCoolDown.Key, &self->InterstitialCoolDown},
        {self->IsTestSuiteEnabled.Key, &self->IsTestSuiteEnabled},
        {self->IsRateUsEnabled.Key, &self->IsRateUsEnabled},
    };
}

bool FirebaseRemoteConfigBase::ApplyRemoteValue(const std::string& i_Key,
                                                const std::optional<std::string>& i_Value)
{
    for (auto& [key, any] : AllValues())
    {
        if (key != i_Key)
        {
            continue;
        }
        // No text means "use the local default": with the key deleted, Value() falls back to
        // m_DefaultValue. This counts as applied, so Fetch marks the key as fetched.
        if (!i_Value)
        {
            Prefs::DeleteKey(key);
            return true;
        }
        const std::string& text = *i_Value;
        return std::visit(
            [&](auto* i_Remote) -> bool
            {
                using Remote = std::decay_t<decltype(*i_Remote)>;
                if constexpr (std::is_same_v<Remote, FirebaseStringValue>)
                {
                    if (text.size() > k_MaxStringValue)
                    {
                        return false;
                    }
                    i_Remote->SetValue(text);
                    return true;
                }
                else
                {
                    // The optional takes the type Value() returns, so one path serves int, float
                    // and bool. On a failed read nothing is written: "abc" for RewardVideoCoolDown
                    // returns false and the stored number stays.
                    std::optional<decltype(i_Remote->Value())> read;
                    if constexpr (std::is_same_v<Remote, FirebaseIntValue>)
                    {
                        read = ReadInt(text);
                    }
                    else if constexpr (std::is_same_v<Remote, FirebaseFloatValue>)
                    {
                        read = ReadFloat(text);
                    }
                    else
                    {
                        read = ReadBool(text);
                    }
                    if (!read)
                    {
                        return false;
                    }
                    i_Remote->SetValue(*read);
                    return true;
                }
            },
            any);
    }
    return false;
}

bool FirebaseRemoteConfigBase::WasFetched(const std::string& i_Key) const
{
    return std::find(m_FetchedKeys.begin(), m_FetchedKeys.end(), i_Key) != m_FetchedKeys.end();
}

std::string FirebaseRemoteConfigBase::DescribeRemoteValues() const
{
    std::ostringstream out;
    for (const auto& [key, any] : AllValues())
    {
        const std::string value =
            std::visit([](auto* i_Remote) { return ToString(ConfigValue{i_Remote->Value()}); }, any);
        // Fetched is tested first because a delivered value is normally in the store too, and one
        // delivered as "use the local default" has no stored entry yet still came from the fetch.
        const char* source = WasFetched(key) ? "fetched" : (Prefs::HasKey(key) ? "stored" : "default");
        out << key << " = " << value << " (" << source << ")\n";
    }
    out << "configuration version: " << (m_DocumentVersion.empty() ? std::string("none") : m_DocumentVersion);
    if (!m_DocumentSource.empty())
    {
        out << " (" << m_DocumentSource << " document)";
    }
    out << ", ConfigVersion " << ConfigVersion.Value() << "\n";
    return out.str();
}

void FirebaseRemoteConfigBase::Fetch(const FirebaseRemoteConfigUpdatedEvent& i_CompletionHandler)
{
    engine::sdk::RemoteConfigService* service = engine::sdk::RemoteConfigService::Current();
    if (service == nullptr)
    {
        return;
    }
    const RemoteSettingsEditor& settings = GameSettings::Instance()->RemoteSettings;
    if (settings.ConfigUrl.empty())
    {
        LOG_INFO("FirebaseRemoteConfig", "Fetch", "no ConfigUrl is configured; the local values stay");
        if (i_CompletionHandler)
        {
            i_CompletionHandler(false);
        }
        return;
    }
    engine::sdk::RemoteConfigFetchOptions options;
    options.Url = settings.ConfigUrl;
    options.MinIntervalHours = FetchTimeSpanHours;
    // Converted to whole milliseconds, dropping any fraction: 2.5 seconds becomes 2500.
    options.TimeoutMs = static_cast<int>(settings.FetchTimeoutSeconds * 1000.0f);
    options.Context.Platform = PlatformName();
    options.Context.AppVersion = std::string(engine::Application::Version());
    options.Context.DeviceId = engine::Application::DeviceId();

    // Each fetch starts unabandoned, so AbandonFetch takes effect only when called after Fetch.
    m_FetchAbandoned = false;
    if (m_Life)
    {
        *m_Life = nullptr;  // an earlier fetch still running delivers to nobody
    }
    // A new cell per fetch ties the callback to this request. The callback of a superseded one
    // returns early, and its completion handler is not called.
    m_Life = std::make_shared<FirebaseRemoteConfigBase*>(this);
    std::weak_ptr<FirebaseRemoteConfigBase*> life = m_Life;
    service->Fetch(std::move(options),
                   [life, i_CompletionHandler](const engine::sdk::RemoteConfigFetchResult& i_Result)
                   {
                       const std::shared_ptr<FirebaseRemoteConfigBase*> alive = life.lock();
                       FirebaseRemoteConfigBase* self = alive ? *alive : nullptr;
                       if (self == nullptr)
                       {
                           return;
                       }
                       // An abandoned fetch skips the values, version and source, but still
                       // reaches the handler below.
                       if (i_Result.Updated && !self->m_FetchAbandoned)
                       {
                           self->m_DocumentVersion = i_Result.Document.Version;
                           self->m_DocumentSource = engine::sdk::ToString(i_Result.Source);
                           for (const std::string& problem : i_Result.Document.Problems)
                           {
                               LOG_WARNING("FirebaseRemoteConfig", "Fetch", problem);
                           }
                           for (const auto& value : i_Result.Document.Values)
                           {
                               // Goes through the virtual method, so a subclass sees each
                               // delivered key. One refused value does not stop the rest.
                               if (self->ApplyRemoteValue(value.Key, value.Value))
                               {
                                   self->m_FetchedKeys.push_back(value.Key);
                               }
                               else
                               {
                                   LOG_WARNING(
                                       "FirebaseRemoteConfig", "Fetch", "the delivered value of '", value.Key,
                                       "' is skipped: not a remote value of this game, or not of its type");
                               }
                           }
                       }
                       if (i_CompletionHandler)
                       {
                           // Reports the service's result, not how many values were applied: it is
                           // true even if each one was skipped.
                           i_CompletionHandler(i_Result.Updated);
                       }
                   });
}
}  // namespace TorvinSDKSlim
