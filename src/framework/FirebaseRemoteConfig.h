#pragma once
// Remotely overridable values with local defaults. Each value is a named, typed object whose
// current value lives in the preference store under its key: reading returns the stored value or
// the local default, writing stores it, so whatever writes the store changes the value for every
// reader at once and it survives restarts. Nothing is cached.
//
// Prepare() (run once by the remote settings manager at its creation) lists the defaults, runs the
// one-time flush and composes the diagnostic listing. The flush: when the stored
// "FlushDeviceConfig" tag differs from this build's FlushDeviceConfig, every stored remote value is
// deleted once, so a build with a new tag starts from the local defaults.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace TorvinSDKSlim
{
// The completion of a fetch: true when it brought values.
using FirebaseRemoteConfigUpdatedEvent = std::function<void(bool i_IsUpdated)>;

class FirebaseRemoteConfigBase
{
  public:
    static constexpr const char* k_FlushKey = "FlushDeviceConfig";
    static constexpr const char* k_NoFlushStored = "-1";

    template <class T>
    class FirebaseGenericValueType
    {
      public:
        FirebaseGenericValueType(std::string i_Key, T i_DefaultValue)
            : Key(std::move(i_Key)), m_DefaultValue(i_DefaultValue), m_Value(std::move(i_DefaultValue))
        {
        }
        virtual ~FirebaseGenericValueType() = default;

        virtual T Value() const { return m_Value; }
        virtual void SetValue(T i_Value) { m_Value = std::move(i_Value); }
        const T& DefaultValue() const { return m_DefaultValue; }
        // Replaces the local default; with i_UpdateValue also writes it as the current value.
        void SetToDefaultValue(T i_DefaultValue, bool i_UpdateValue)
        {
            m_DefaultValue = i_DefaultValue;
            if (i_UpdateValue)
            {
                SetValue(std::move(i_DefaultValue));
            }
        }

        std::string Key;

      protected:
        T m_DefaultValue;
        T m_Value;
    };

    class FirebaseStringValue : public FirebaseGenericValueType<std::string>
    {
      public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        std::string Value() const override;
        void SetValue(std::string i_Value) override;
    };
    class FirebaseIntValue : public FirebaseGenericValueType<int>
    {
      public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        int Value() const override;
        void SetValue(int i_Value) override;
    };
    class FirebaseFloatValue : public FirebaseGenericValueType<float>
    {
      public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        float Value() const override;
        void SetValue(float i_Value) override;
    };
    // Stored as an int: true exactly when the stored int is 1.
    class FirebaseBoolValue : public FirebaseGenericValueType<bool>
    {
      public:
        using FirebaseGenericValueType::FirebaseGenericValueType;
        bool Value() const override;
        void SetValue(bool i_Value) override;
    };

    using ConfigValue = std::variant<std::string, int, float, bool>;
    static std::string ToString(const ConfigValue& i_Value);

    FirebaseRemoteConfigBase() = default;
    FirebaseRemoteConfigBase(const FirebaseRemoteConfigBase&) = delete;
    FirebaseRemoteConfigBase& operator=(const FirebaseRemoteConfigBase&) = delete;
    // A fetch still running then delivers to nobody.
    virtual ~FirebaseRemoteConfigBase();

    int FetchTimeSpanHours = 6;
    std::string FlushDeviceConfig = "1";

    FirebaseStringValue ConfigVersion{"ConfigVersion", "0.1"};
    FirebaseIntValue MaxContinueAmount{"MaxContinueAmount", 1};
    FirebaseStringValue ABTestVersion{"ABTestVersion", ""};
    FirebaseBoolValue IsAdsEnabled{"IsAdsEnabled", true};
    FirebaseBoolValue IsBannerEnabled{"IsBannerEnabled", false};
    FirebaseBoolValue IsInterstitialEnabled{"IsInterstitialEnabled", false};
    FirebaseBoolValue InterstitalSessionStartEnabled{"InterstitalSessionStartEnabled", false};
    FirebaseIntValue InterstitialLevelCompleteCounter{"InterstitialLevelCompleteCounter", 0};
    FirebaseIntValue InterstitialLevelFailedCounter{"InterstitialLevelFailedCounter", 0};
    FirebaseIntValue InterstitialMinLevel{"InterstitialMinLevel", 0};
    FirebaseBoolValue IsRewardVideosEnabled{"IsRewardVideosEnabled", true};
    FirebaseIntValue RewardVideoCoolDown{"RewardVideoCoolDown", 0};
    FirebaseIntValue InterstitialCoolDown{"InterstitialCoolDown", 0};
    FirebaseBoolValue IsTestSuiteEnabled{"IsTestSuiteEnabled", false};
    FirebaseBoolValue IsRateUsEnabled{"IsRateUsEnabled", true};

    // Key -> current value of every remote value, in listing order; rebuilt by SetDefaults.
    std::vector<std::pair<std::string, ConfigValue>> ConfigDefaults;

    bool IsInterstitialTimeBased() const
    {
        return RewardVideoCoolDown.Value() > 0 || InterstitialCoolDown.Value() > 0;
    }

    virtual void Prepare();
    // Lists every remote value (key -> current value). A game that adds values overrides this and
    // lists them after the base's.
    virtual void SetDefaults();
    virtual void OnFirebaseInitialized() {}
    virtual void RefrectPropertiesSafe() {}

    void flushDeviceConfigIfNeeded();
    // The diagnostic listing (also written to the log while logging is on).
    std::string PrintRemoteConfigValues() const;
    // Asks the remote-configuration service for the document at the configured ConfigUrl. On the
    // main thread, once it answers: the delivered values are written into the remote values of the
    // same keys (a value that does not read as its type is skipped with a log line; "use the
    // local default" deletes the stored one), then the handler is called with true; on failure
    // the stored values stay as they were and the handler gets false. With no service nothing is
    // fetched and the handler is not called; with no address it is called with false at once.
    void Fetch(const FirebaseRemoteConfigUpdatedEvent& i_CompletionHandler);
    // The notification went out without this fetch: a later answer still replaces the kept
    // document (for the next launch) but no longer changes this run's values.
    void AbandonFetch() { m_FetchAbandoned = true; }

    // Writes one delivered value into the remote value of that key; false when the key is not a
    // remote value or the text does not read as its type. A game that adds values extends it.
    virtual bool ApplyRemoteValue(const std::string& i_Key, const std::optional<std::string>& i_Value);

    // Each remote value with its current value and where it comes from: "default" (nothing
    // stored), "stored" (from an earlier run) or "fetched" (delivered in this run), then the
    // version of the delivered document.
    std::string DescribeRemoteValues() const;
    const std::string& DocumentVersion() const { return m_DocumentVersion; }
    bool WasFetched(const std::string& i_Key) const;

  protected:
    using AnyValue =
        std::variant<FirebaseStringValue*, FirebaseIntValue*, FirebaseFloatValue*, FirebaseBoolValue*>;
    // The remote values in listing order.
    std::vector<std::pair<std::string, AnyValue>> AllValues() const;

    // Adding a key twice is a programming error: it is logged and the second entry dropped.
    void AddDefault(const std::string& i_Key, ConfigValue i_Value);

  private:
    bool m_FetchAbandoned = false;
    std::shared_ptr<FirebaseRemoteConfigBase*> m_Life;  // what a running fetch delivers to
    std::vector<std::string> m_FetchedKeys;
    std::string m_DocumentVersion;
    std::string m_DocumentSource;
};

class FirebaseRemoteConfig : public FirebaseRemoteConfigBase
{
};
}  // namespace TorvinSDKSlim
