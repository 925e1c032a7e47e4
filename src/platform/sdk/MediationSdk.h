#pragma once
// The ad-mediation SDK as the game's adapter sees it: initialise with an SDK key, consent,
// banners, interstitials and rewarded videos by ad unit id, and their events.
//
// Threading: commands may be called from any thread; events are raised on the SDK's own thread,
// never inside a command, so an adapter must hand them to the main thread itself. A handler may
// call commands, but must not subscribe or unsubscribe from inside an event.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk
{
// Error codes the SDK reports with failed loads and displays.
namespace eMediationError
{
inline constexpr int NoFill = 204;
inline constexpr int InvalidAdUnitId = 400;
inline constexpr int AlreadyShowing = 409;
inline constexpr int NotReady = 410;
inline constexpr int InternalError = 500;
inline constexpr int NetworkUnavailable = 503;
}  // namespace eMediationError

struct MediationSdkConfiguration
{
    // 0 undetermined, 1 the consent dialog applies, 2 it does not apply.
    int ConsentDialogState = 0;
};

enum class eBannerPosition
{
    TopCenter,
    BottomCenter,
};

struct BannerColor
{
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// A thread-safe multicast event. Raise holds the event's lock while handlers run, so an
// unsubscribe returns only once no handler of this event is running.
template <class... Args>
class SdkEvent
{
  public:
    using Function = std::function<void(Args...)>;

    uint64_t Subscribe(Function i_Function)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Handlers.push_back({++m_NextId, std::move(i_Function)});
        return m_NextId;
    }
    void Unsubscribe(uint64_t i_Id)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        std::erase_if(m_Handlers, [i_Id](const Entry& i_Entry) { return i_Entry.id == i_Id; });
    }
    void Raise(const Args&... i_Args)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Entry& entry : m_Handlers)
        {
            entry.function(i_Args...);
        }
    }
    std::size_t Count() const
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Handlers.size();
    }

  private:
    struct Entry
    {
        uint64_t id;
        Function function;
    };
    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Handlers;
    uint64_t m_NextId = 0;
};

struct MediationSdkEvents
{
    SdkEvent<MediationSdkConfiguration> OnSdkInitializedEvent;

    SdkEvent<std::string> OnBannerAdLoadedEvent;
    SdkEvent<std::string, int> OnBannerAdLoadFailedEvent;

    SdkEvent<std::string> OnInterstitialLoadedEvent;
    SdkEvent<std::string, int> OnInterstitialLoadFailedEvent;
    SdkEvent<std::string, int> OnInterstitialAdFailedToDisplayEvent;
    SdkEvent<std::string> OnInterstitialDisplayedEvent;
    SdkEvent<std::string> OnInterstitialHiddenEvent;

    SdkEvent<std::string> OnRewardedAdLoadedEvent;
    SdkEvent<std::string, int> OnRewardedAdLoadFailedEvent;
    SdkEvent<std::string, int> OnRewardedAdFailedToDisplayEvent;
    SdkEvent<std::string> OnRewardedAdDisplayedEvent;
    SdkEvent<std::string> OnRewardedAdClickedEvent;
    SdkEvent<std::string> OnRewardedAdHiddenEvent;
    // Ad unit, reward label, reward amount.
    SdkEvent<std::string, std::string, int> OnRewardedAdReceivedRewardEvent;
};

class IMediationSdk
{
  public:
    virtual ~IMediationSdk() = default;

    virtual MediationSdkEvents& Events() = 0;

    virtual void SetSdkKey(const std::string& i_SdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetHasUserConsent(bool i_HasUserConsent) = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void CreateBanner(const std::string& i_AdUnitId, eBannerPosition i_Position) = 0;
    virtual void DestroyBanner(const std::string& i_AdUnitId) = 0;
    virtual void SetBannerBackgroundColor(const std::string& i_AdUnitId, BannerColor i_Color) = 0;
    virtual void SetBannerPlacement(const std::string& i_AdUnitId, const std::string& i_Placement) = 0;
    virtual void ShowBanner(const std::string& i_AdUnitId) = 0;
    virtual void HideBanner(const std::string& i_AdUnitId) = 0;

    virtual void LoadInterstitial(const std::string& i_AdUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& i_AdUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& i_AdUnitId, const std::string& i_Placement) = 0;

    virtual void LoadRewardedAd(const std::string& i_AdUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& i_AdUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& i_AdUnitId, const std::string& i_Placement) = 0;
};

// An SDK key as the network accepts it: 86 characters of letters, digits, '-' and '_'.
bool IsWellFormedSdkKey(const std::string& i_SdkKey);
// An ad unit id as the network accepts it: 1 to 64 characters of letters, digits, '-', '_' and '.'.
bool IsWellFormedAdUnitId(const std::string& i_AdUnitId);

// The banner height in pixels for a screen: 90, 50 or 32 density units (above 720, above 400,
// otherwise, in units of the screen height), at dpi / 160 pixels per unit, rounded. An unknown
// density (0 or less) counts as 160 dpi.
int BannerHeightPixels(int i_ScreenHeight, float i_Dpi);

// The SDK the game uses, or nullptr when none is installed (no ads). Main thread.
IMediationSdk* MediationSdk();
void SetMediationSdk(IMediationSdk* i_Sdk);
// Changes with every SetMediationSdk: a subscriber unsubscribes only from the SDK it subscribed
// to, never from one that replaced it.
uint64_t MediationSdkGeneration();
}  // namespace engine::sdk
