#pragma once
// A mediation network that behaves like a real one, for developing and testing a whole release
// without an ad account: it initialises with a key, loads and shows banners, interstitials and
// rewarded videos by ad unit id, draws its own test creatives over the game, and raises every SDK
// event from its own worker thread. What it does is set by a scenario (fill, latencies, failures,
// reward order, lost closes, duplicated callbacks).
//
// Time and order: the network's clock is the engine's real time. At the start of each frame the
// main thread publishes the time and waits until the worker has raised every event due by then,
// so events reach the adapters on the worker thread but always during the same frame for the
// same inputs; with a seeded scenario a run repeats exactly.
//
// The full-screen creatives answer PressClose() (their close button, or a test): an interstitial
// lets itself be closed after interstitialCloseDelay seconds; a rewarded video grants its reward
// only when it has run rewardedDuration seconds, and closing it earlier skips the reward.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/sdk/AdScenario.h"
#include "platform/sdk/MediationSdk.h"

namespace engine::sdk
{
class AdTestCreatives;

enum class eFullscreenKind
{
    None,
    Interstitial,
    Rewarded,
};

// What the creatives draw; read on the main thread.
struct FullscreenView
{
    eFullscreenKind kind = eFullscreenKind::None;
    bool visible = false;     // displayed and not yet dismissed
    float elapsed = 0.0f;     // seconds since displayed
    float closeDelay = 0.0f;  // interstitial: seconds before it may be closed
    float duration = 0.0f;    // rewarded: seconds the video runs
    bool canClose = false;
    bool completed = false;  // rewarded: ran to the end
};

struct BannerView
{
    bool visible = false;  // created, shown and loaded
    BannerColor color;
    eBannerPosition position = eBannerPosition::BottomCenter;
};

// Counts of what happened, for tests and the debug panel.
struct NetworkStats
{
    int loadsRequested = 0;
    int loadsFilled = 0;
    int loadsFailed = 0;
    int showsRequested = 0;
    int showsFailed = 0;
    int displayed = 0;
    int hidden = 0;
    int closesLost = 0;
    int rewards = 0;
    int duplicates = 0;
};

class SimulatedMediationNetwork final : public IMediationSdk, public EngineService
{
  public:
    // Adds itself to the engine and starts its worker thread. The seed is the scenario's, or a
    // draw from the engine's random source.
    SimulatedMediationNetwork(Engine& i_Engine, AdScenario i_Scenario);
    ~SimulatedMediationNetwork() override;

    const AdScenario& Scenario() const { return m_Scenario; }
    uint64_t Seed() const { return m_Seed; }

    // IMediationSdk
    MediationSdkEvents& Events() override { return m_Events; }
    void SetSdkKey(const std::string& i_SdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;
    void SetHasUserConsent(bool i_HasUserConsent) override;
    void ShowMediationDebugger() override;
    void CreateBanner(const std::string& i_AdUnitId, eBannerPosition i_Position) override;
    void DestroyBanner(const std::string& i_AdUnitId) override;
    void SetBannerBackgroundColor(const std::string& i_AdUnitId, BannerColor i_Color) override;
    void SetBannerPlacement(const std::string& i_AdUnitId, const std::string& i_Placement) override;
    void ShowBanner(const std::string& i_AdUnitId) override;
    void HideBanner(const std::string& i_AdUnitId) override;
    void LoadInterstitial(const std::string& i_AdUnitId) override;
    bool IsInterstitialReady(const std::string& i_AdUnitId) const override;
    void ShowInterstitial(const std::string& i_AdUnitId, const std::string& i_Placement) override;
    void LoadRewardedAd(const std::string& i_AdUnitId) override;
    bool IsRewardedAdReady(const std::string& i_AdUnitId) const override;
    void ShowRewardedAd(const std::string& i_AdUnitId, const std::string& i_Placement) override;

    // Changes the scenario's fill rate from the next load on, as a test console would (a network
    // without fill that recovers, or the reverse).
    void SetFillRate(float i_FillRate);

    // The close (or skip) button of the full-screen creative. False when nothing may be closed.
    bool PressClose();
    FullscreenView Fullscreen() const;
    // True while a full-screen ad has been asked for and not yet dismissed.
    bool IsFullscreenBusy() const;
    BannerView Banner() const;
    // The placement name set on the first visible banner ("" when none).
    std::string BannerPlacement() const;
    AdTestCreatives& Creatives() { return *m_Creatives; }
    NetworkStats Stats() const;
    bool HasUserConsent() const;
    int DebuggerOpenCount() const;
    bool IsSdkKeyAccepted() const;

    // EngineService
    void PollPlatform() override;
    void AfterUpdate(float i_Delta, float i_UnscaledDelta) override;

    // Advances the network to i_Now (real seconds) and returns once every event due by then has
    // been raised. PollPlatform does this each frame with the engine's real time.
    void AdvanceTo(double i_Now);

  private:
    struct Scheduled
    {
        double due;
        uint64_t order;
        std::function<void()> action;  // runs on the worker, without the state lock
    };
    struct FullscreenAd
    {
        eFullscreenKind kind = eFullscreenKind::None;
        std::string adUnit;
        uint64_t id = 0;
        bool displayed = false;
        bool dismissed = false;
        double displayedAt = 0.0;
        bool completed = false;
        bool rewarded = false;
    };
    struct AdUnitState
    {
        bool loading = false;
        bool ready = false;
    };
    struct BannerState
    {
        uint64_t generation = 0;
        bool shown = false;
        bool loaded = false;
        std::string placement;
        BannerColor color;
        eBannerPosition position = eBannerPosition::BottomCenter;
    };

    void WorkerLoop();
    // State lock held.
    void Schedule(double i_Delay, std::function<void()> i_Action);
    float Draw(const SecondsRange& i_Range);
    bool Roll(float i_Probability);
    int Repeats();
    void LoadFullscreen(std::map<std::string, AdUnitState>& io_Units, const std::string& i_AdUnitId,
                        bool i_IsRewarded);
    void StartFullscreen(eFullscreenKind i_Kind, const std::string& i_AdUnitId);
    void DismissLocked();
    void LoadBannerLocked(const std::string& i_AdUnitId, uint64_t i_Generation);
    void LogRefusedAdUnit(const std::string& i_AdUnitId, const char* i_Operation);

    Engine& m_Engine;
    AdScenario m_Scenario;
    uint64_t m_Seed = 0;
    MediationSdkEvents m_Events;

    mutable std::mutex m_Mutex;
    std::condition_variable m_WorkerWake;
    std::condition_variable m_MainWake;
    std::vector<Scheduled> m_Queue;  // kept as a heap on (due, order)
    uint64_t m_NextOrder = 0;
    double m_Now = 0.0;
    double m_Target = 0.0;
    bool m_Idle = true;
    bool m_Stop = false;
    Random m_Random;

    std::string m_SdkKey;
    bool m_KeyAccepted = false;
    bool m_InitRequested = false;
    bool m_Initialized = false;
    bool m_HasUserConsent = false;
    int m_DebuggerOpens = 0;
    std::map<std::string, AdUnitState> m_Interstitials;
    std::map<std::string, AdUnitState> m_Rewarded;
    std::map<std::string, BannerState> m_Banners;
    uint64_t m_NextBannerGeneration = 0;
    std::vector<std::string> m_RefusedAdUnits;
    FullscreenAd m_Fullscreen;
    uint64_t m_NextFullscreenId = 0;
    NetworkStats m_Stats;

    std::unique_ptr<AdTestCreatives> m_Creatives;
    std::thread m_Worker;
};
}  // namespace engine::sdk
