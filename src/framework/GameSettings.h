#pragma once
// The project settings asset: store and service identifiers, the ads account block, analytics,
// rate-us and shortcut settings. Like GameConfig it is reached as GameSettings::Instance() at each
// use; assets/GameSettings.json holds the authored values. Groups that only the authoring tool
// reads (Screenshots, Sync, VersionsDiff) are kept empty so that their place in
// the asset's layout stays; the rate-us and shortcut groups receive their fields with those
// features.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/AdsMediation.h"
#include "framework/ConfigRange.h"
#include "framework/ShortcutsSettings.h"
#include "framework/SingletonConfigAsset.h"

namespace TorvinSDKSlim
{
// Which moment may show the rate-us popup.
enum class ePopupMode : int
{
    LevelLoad = 1,
    LevelComplete = 2,
};

// The RateUs group: the level numbers (as analytics reports them) at which the popup may appear,
// and on which moment. IsRateUsEnabled is the remote value "IsRateUsEnabled".
struct RateUsEditor
{
    std::vector<int> RateUsLevels{6, 15, 25};
    ePopupMode RateUsPopupMode = ePopupMode::LevelComplete;

    bool IsRateUsEnabled() const;
    // Writes the remote value's default.
    void SetIsRateUsEnabled(bool i_Value) const;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("RateUsLevels", RateUsLevels);
        int mode = static_cast<int>(RateUsPopupMode);
        i_Visitor("RateUsPopupMode", mode, ConfigRange{1.0, 2.0});
        RateUsPopupMode = static_cast<ePopupMode>(mode);
    }
};

struct GeneralSettings
{
    std::string GooglePlayId;
    std::string AppStoreId;
    std::string AppsFlyerId;
    std::string AdjustId;
    std::string AppMetricaId;

    // Opens the game's store page (GooglePlayId) and reports "OpenStoreURL".
    void OpenAppStoreURL() const;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("GooglePlayId", GooglePlayId);
        i_Visitor("AppStoreId", AppStoreId);
        i_Visitor("AppsFlyerId", AppsFlyerId);
        i_Visitor("AdjustId", AdjustId);
        i_Visitor("AppMetricaId", AppMetricaId);
    }
};

struct AnalyticsEditor
{
    std::vector<std::string> GameAnalyticsCustomDimensions01{"ConfigVersion_0.1", "ConfigVersion_0.1.0",
                                                             "ConfigVersion_0.2", "ConfigVersion_0.2.0",
                                                             "ConfigVersion_0.3", "ConfigVersion_0.3.0"};
    std::vector<std::string> GameAnalyticsCustomDimensions02{"LevelComplete_1", "LevelComplete_2",
                                                             "LevelComplete_3", "LevelComplete_4",
                                                             "LevelComplete_5", "LevelComplete_10"};
    std::vector<std::string> GameAnalyticsCustomDimensions03;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("GameAnalyticsCustomDimensions01", GameAnalyticsCustomDimensions01);
        i_Visitor("GameAnalyticsCustomDimensions02", GameAnalyticsCustomDimensions02);
        i_Visitor("GameAnalyticsCustomDimensions03", GameAnalyticsCustomDimensions03);
        i_Visitor("CollectorUrl", CollectorUrl);
        i_Visitor("FacebookAppIds", FacebookAppIds);
    }

    // The social network's app ids of this game (its own settings).
    std::vector<std::string> FacebookAppIds;

    // Where the analytics clients post their batches (gzip NDJSON); empty: events stay in the
    // data folder's queues.
    std::string CollectorUrl;
};

// Where the remote configuration document is fetched from (https://, http:// or file://); empty:
// no fetch, the update notification reports false at once.
struct RemoteSettingsEditor
{
    std::string ConfigUrl;
    float FetchTimeoutSeconds = 10.0f;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("ConfigUrl", ConfigUrl);
        i_Visitor("FetchTimeoutSeconds", FetchTimeoutSeconds, ConfigRange{0.1, 120.0});
    }
};

// The cross-promotion window's downloaded clip: an address (https:// when it names no scheme) of
// base64 text of an MP4 that replaces the clip built into the game once it has arrived and opens
// as a clip; empty: nothing is downloaded.
struct CrossPromoSettings
{
    std::string VideoAdUrlBase64;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("VideoAdUrlBase64", VideoAdUrlBase64);
    }
};

// A group with no values yet.
struct EmptySettingsGroup
{
    template <class V>
    void Reflect(V&)
    {
    }
};

class GameSettings : public SingletonConfigAsset<GameSettings>
{
  public:
    static constexpr std::string_view k_FileName = "GameSettings.json";

    GeneralSettings General;
    EmptySettingsGroup Screenshots;
    AdsMediationEditor AdsMediation;
    RemoteSettingsEditor RemoteSettings;
    AnalyticsEditor Analytics;
    RateUsEditor RateUs;
    CrossPromoSettings CrossPromo;
    std::vector<ShortcutsGroup> Shortcuts;  // debug-action key bindings (desktop builds)
    EmptySettingsGroup Sync;
    EmptySettingsGroup VersionsDiff;

    static std::unique_ptr<GameSettings> LoadBuiltIn();

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("General", General);
        i_Visitor("Screenshots", Screenshots);
        i_Visitor("AdsMediation", AdsMediation);
        i_Visitor("RemoteSettings", RemoteSettings);
        i_Visitor("Analytics", Analytics);
        i_Visitor("RateUs", RateUs);
        i_Visitor("CrossPromo", CrossPromo);
        i_Visitor("Shortcuts", Shortcuts);
        i_Visitor("Sync", Sync);
        i_Visitor("VersionsDiff", VersionsDiff);
    }
};
}  // namespace TorvinSDKSlim
