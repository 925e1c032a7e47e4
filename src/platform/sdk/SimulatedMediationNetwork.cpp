/*
 * Plays an ad mediation network in-process: commands from the game are answered by events that
 * arrive after drawn delays, with the failures, repeats and lost closes an AdScenario asks for. A
 * load or show takes m_Mutex, settles its outcome at once and queues an action in simulated time.
 * PollPlatform advances that time and waits while the worker thread runs what has fallen due, so
 * events are raised on the worker with the polling thread parked. Actions raise events with the
 * mutex released, because handlers may call back into the network and the mutex is not recursive.
 */
#include "platform/sdk/SimulatedMediationNetwork.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/sdk/AdTestCreatives.h"

namespace engine::sdk
{
namespace
{
constexpr const char* k_Name = "SimulatedMediationNetwork";

// Orders the heap so that the earliest due item is at the front, since the standard heap functions
// keep the largest element there. Items due at the same moment run in the order they were
// scheduled: with two due at 5.0 and orders 3 and 4, order 3 comes out first.
bool Later(const auto& i_A, const auto& i_B)
{
    return i_A.due != i_B.due ? i_A.due > i_B.due : i_A.order > i_B.order;
}
}  // namespace

SimulatedMediationNetwork::SimulatedMediationNetwork(Engine& i_Engine, AdScenario i_Scenario)
    : m_Engine(i_Engine), m_Scenario(std::move(i_Scenario))
{
    // A seed in the scenario makes the draws repeatable for the same sequence of calls; without
    // one, each run gets a seed from the global generator.
    m_Seed = m_Scenario.seed
                 ? *m_Scenario.seed
                 : (static_cast<uint64_t>(Random::Global().NextUInt()) << 32 | Random::Global().NextUInt());
    m_Random.Seed(m_Seed);
    // Simulated time starts at the engine's present clock, so the first delays count from here and
    // not from zero.
    m_Now = m_Target = m_Engine.GetClock().realtimeSinceStartup;
    m_Queue.reserve(64);
    // Made before the network is registered as a service, because AfterUpdate uses it without a
    // null check.
    m_Creatives = std::make_unique<AdTestCreatives>(*this);
    m_Engine.AddService(*this);
    // Started last, so the worker finds the queue, the times and the generator already set up.
    m_Worker = std::thread([this] { WorkerLoop(); });
}

SimulatedMediationNetwork::~SimulatedMediationNetwork()
{
    {
        // The flag is set under the mutex so the worker cannot miss it between testing its
        // condition and going to sleep.
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    m_WorkerWake.notify_all();
    // An action already running is finished first; whatever is still queued is dropped without its
    // events. The join must come before members are destroyed, since actions hold this and
    // references into it.
    m_Worker.join();
    m_Creatives.reset();
    // Another network may have been installed in the meantime, and that one must stay registered.
    if (MediationSdk() == this)
    {
        SetMediationSdk(nullptr);
    }
}

// ---- worker ----

void SimulatedMediationNetwork::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true)
    {
        // Sleeps until AdvanceTo clears m_Idle. The mutex is held from here on except while
        // waiting or running an action.
        m_WorkerWake.wait(lock, [this] { return m_Stop || !m_Idle; });
        if (m_Stop)
        {
            return;
        }
        // The front is examined afresh on each pass, so an action that schedules another one due
        // by m_Target gets it run in the same advance.
        while (!m_Queue.empty() && m_Queue.front().due <= m_Target && !m_Stop)
        {
            std::pop_heap(m_Queue.begin(), m_Queue.end(),
                          [](const Scheduled& a, const Scheduled& b) { return Later(a, b); });
            Scheduled item = std::move(m_Queue.back());
            m_Queue.pop_back();
            // Time steps to the item's own due moment, not to the end of the frame, so follow-up
            // delays do not depend on frame rate. With a frame from 10.0 to 10.5 and an item due
            // at 10.2, a follow-up 0.1 later is due at 10.3 and still runs in this frame. The max
            // keeps an overdue item from moving time back.
            m_Now = std::max(m_Now, item.due);
            // Actions lock the mutex themselves and raise events, so running one with it held
            // would deadlock. The item was moved out of the queue beforehand because the action
            // may push to it.
            lock.unlock();
            item.action();
            lock.lock();
        }
        m_Now = std::max(m_Now, m_Target);
        m_Idle = true;
        m_MainWake.notify_all();
    }
}

// Returns when the actions due by i_Now have run, or when the network is stopping. It must not be
// called from an event handler: that runs on the worker, which would then wait for itself to
// become idle.
void SimulatedMediationNetwork::AdvanceTo(double i_Now)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Simulated time never runs backwards. An equal time is let through, so items added with no
    // delay since the last advance still run.
    if (i_Now < m_Target)
    {
        return;
    }
    m_Target = i_Now;
    // Nothing due yet: the worker would only move the clock, so the frame does not wait for it.
    if (m_Queue.empty() || m_Queue.front().due > i_Now)
    {
        m_Now = std::max(m_Now, m_Target);
        return;
    }
    m_Idle = false;
    m_WorkerWake.notify_all();
    // The wait releases the mutex, which lets the worker proceed. A handler must not wait for the
    // polling thread, as that is blocked here until the handler returns.
    m_MainWake.wait(lock, [this] { return m_Idle || m_Stop; });
}

// The caller must hold m_Mutex. The delay counts from m_Now, which inside an action is normally
// that action's due time; a negative delay counts as zero.
void SimulatedMediationNetwork::Schedule(double i_Delay, std::function<void()> i_Action)
{
    m_Queue.push_back(Scheduled{m_Now + std::max(0.0, i_Delay), m_NextOrder++, std::move(i_Action)});
    std::push_heap(m_Queue.begin(), m_Queue.end(),
                   [](const Scheduled& a, const Scheduled& b) { return Later(a, b); });
}

// An empty or reversed range gives its min and uses up no random number. The generator is shared,
// so the caller must hold m_Mutex.
float SimulatedMediationNetwork::Draw(const SecondsRange& i_Range)
{
    return i_Range.max > i_Range.min ? m_Random.RangeFloat(i_Range.min, i_Range.max) : i_Range.min;
}

// Probabilities at or beyond 0 and 1 give a certain answer without a draw, so turning a rate fully
// on or off also shifts the random sequence for later draws. In between, 0.25 holds when the drawn
// value is below 0.25.
bool SimulatedMediationNetwork::Roll(float i_Probability)
{
    if (i_Probability <= 0.0f)
    {
        return false;
    }
    if (i_Probability >= 1.0f)
    {
        return true;
    }
    return m_Random.Value01() < i_Probability;
}

// How many times an event is to be raised: twice when the duplicate roll succeeds, else once.
// Rolling also counts the duplicate, so it is called once per outcome and the result is kept.
int SimulatedMediationNetwork::Repeats()
{
    if (Roll(m_Scenario.duplicateCallbackRate))
    {
        ++m_Stats.duplicates;
        return 2;
    }
    return 1;
}

// ---- main thread ----

void SimulatedMediationNetwork::PollPlatform()
{
    // Time moves first, so the simulated viewer below judges the ad as it stands in this frame.
    AdvanceTo(m_Engine.GetClock().realtimeSinceStartup);
    if (m_Scenario.viewer == eAdViewer::Person)
    {
        return;
    }
    const FullscreenView view = Fullscreen();
    // An interstitial becomes closable after its delay, a rewarded ad as soon as it is displayed.
    if (!view.visible || !view.canClose)
    {
        return;
    }
    // A Watch viewer keeps a rewarded ad open until it completes. Other simulated viewers close it
    // at the first chance, which forfeits the reward if it has not completed.
    const bool watchToEnd = m_Scenario.viewer == eAdViewer::Watch && view.kind == eFullscreenKind::Rewarded;
    if (!watchToEnd || view.completed)
    {
        PressClose();
    }
}

void SimulatedMediationNetwork::AfterUpdate(float, float)
{
    // Drawn from snapshots that Fullscreen and Banner each take under the mutex, so the creatives
    // need no lock of their own for them.
    m_Creatives->Update(Fullscreen(), Banner());
}

// ---- commands ----

void SimulatedMediationNetwork::SetSdkKey(const std::string& i_SdkKey)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_SdkKey = i_SdkKey;
}

void SimulatedMediationNetwork::InitializeSdk()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    // The first call counts, even when its key is refused: a key set afterwards is not looked at
    // again. SetSdkKey therefore has to come before this call.
    if (m_InitRequested)
    {
        return;
    }
    m_InitRequested = true;
    m_KeyAccepted = IsWellFormedSdkKey(m_SdkKey);
    if (!m_KeyAccepted)
    {
        // The key itself is account configuration and never written to the log.
        LOG_ERROR(k_Name, "InitializeSdk",
                  "the SDK key is missing or malformed (expected 86 letters, digits, '-' or '_'; got ",
                  m_SdkKey.size(), " characters); the network stays uninitialised and no ads are served");
        return;
    }
    const MediationSdkConfiguration configuration{m_Scenario.consentDialogState};
    Schedule(Draw(m_Scenario.initLatency),
             [this, configuration]
             {
                 {
                     const std::lock_guard<std::mutex> inner(m_Mutex);
                     // Set before the event is raised, so a handler that loads ads straight away
                     // finds the network initialised.
                     m_Initialized = true;
                 }
                 m_Events.OnSdkInitializedEvent.Raise(configuration);
             });
}

bool SimulatedMediationNetwork::IsInitialized() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Initialized;
}

// The answer is stored and reported back; it has no influence on fills, shows or rewards here.
void SimulatedMediationNetwork::SetHasUserConsent(bool i_HasUserConsent)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_HasUserConsent = i_HasUserConsent;
}

bool SimulatedMediationNetwork::HasUserConsent() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_HasUserConsent;
}

// Opens no window: it counts the call, for DebuggerOpenCount, and logs the present state.
void SimulatedMediationNetwork::ShowMediationDebugger()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_DebuggerOpens;
    LOG_INFO(k_Name, "ShowMediationDebugger", "initialised ", m_Initialized, ", interstitial units ",
             m_Interstitials.size(), ", rewarded units ", m_Rewarded.size(), ", banners ", m_Banners.size());
}

int SimulatedMediationNetwork::DebuggerOpenCount() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DebuggerOpens;
}

bool SimulatedMediationNetwork::IsSdkKeyAccepted() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_KeyAccepted;
}

// Logs an ad unit id once, however often and through whichever ad format it is requested, so
// retries do not flood the log. The caller must hold m_Mutex.
void SimulatedMediationNetwork::LogRefusedAdUnit(const std::string& i_AdUnitId, const char* i_Operation)
{
    if (std::find(m_RefusedAdUnits.begin(), m_RefusedAdUnits.end(), i_AdUnitId) != m_RefusedAdUnits.end())
    {
        return;
    }
    m_RefusedAdUnits.push_back(i_AdUnitId);
    LOG_ERROR(
        k_Name, i_Operation, "ad unit id \"", i_AdUnitId,
        "\" is not set or malformed (expected 1 to 64 letters, digits, '-', '_' or '.'); every request for "
        "it fails with error ",
        eMediationError::InvalidAdUnitId);
}

// Banners.

void SimulatedMediationNetwork::CreateBanner(const std::string& i_AdUnitId, eBannerPosition i_Position)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    BannerState& banner = m_Banners[i_AdUnitId];
    // Creating a banner again under the same id discards its color, placement, shown and loaded
    // state, so those are to be set after this call.
    banner = BannerState{};
    // The new number makes results and retries still queued for an earlier banner of this id
    // recognisable as stale.
    banner.generation = ++m_NextBannerGeneration;
    banner.position = i_Position;
    LoadBannerLocked(i_AdUnitId, banner.generation);
}

// Starts one load attempt for a banner; the caller must hold m_Mutex. An unfilled attempt leads to
// another after bannerRefreshSeconds, for as long as this generation of the banner exists.
void SimulatedMediationNetwork::LoadBannerLocked(const std::string& i_AdUnitId, uint64_t i_Generation)
{
    const bool validUnit = IsWellFormedAdUnitId(i_AdUnitId);
    if (!validUnit)
    {
        LogRefusedAdUnit(i_AdUnitId, "CreateBanner");
    }
    // Decided at request time, not on arrival: a load asked for before initialisation fails with
    // NotReady even if initialisation finishes during the latency.
    const bool filled = validUnit && m_Initialized && Roll(m_Scenario.bannerFillRate);
    const int code = !validUnit ? eMediationError::InvalidAdUnitId
                                : (!m_Initialized ? eMediationError::NotReady : m_Scenario.loadFailCode);
    Schedule(Draw(m_Scenario.loadLatency),
             [this, i_AdUnitId, i_Generation, filled, code]
             {
                 {
                     const std::lock_guard<std::mutex> inner(m_Mutex);
                     auto it = m_Banners.find(i_AdUnitId);
                     // The banner was destroyed or created anew while the load was under way, so
                     // its result is dropped without an event.
                     if (it == m_Banners.end() || it->second.generation != i_Generation)
                     {
                         return;
                     }
                     it->second.loaded = filled;
                     // A malformed id cannot become valid, so it is not tried again; other
                     // failures are.
                     if (!filled && code != eMediationError::InvalidAdUnitId)
                     {
                         Schedule(
                             m_Scenario.bannerRefreshSeconds,
                             [this, i_AdUnitId, i_Generation]
                             {
                                 const std::lock_guard<std::mutex> again(m_Mutex);
                                 auto banner = m_Banners.find(i_AdUnitId);
                                 // Checked again because the banner may have been destroyed or
                                 // replaced during the wait, which ends the chain of retries.
                                 if (banner != m_Banners.end() && banner->second.generation == i_Generation)
                                 {
                                     LoadBannerLocked(i_AdUnitId, i_Generation);
                                 }
                             });
                     }
                 }
                 if (filled)
                 {
                     m_Events.OnBannerAdLoadedEvent.Raise(i_AdUnitId);
                 }
                 else
                 {
                     m_Events.OnBannerAdLoadFailedEvent.Raise(i_AdUnitId, code);
                 }
             });
}

void SimulatedMediationNetwork::DestroyBanner(const std::string& i_AdUnitId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Banners.erase(i_AdUnitId);
}

void SimulatedMediationNetwork::SetBannerBackgroundColor(const std::string& i_AdUnitId, BannerColor i_Color)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    // An unknown unit is ignored and nothing is remembered for it, so the banner must have been
    // created first.
    if (auto it = m_Banners.find(i_AdUnitId); it != m_Banners.end())
    {
        it->second.color = i_Color;
    }
}

void SimulatedMediationNetwork::SetBannerPlacement(const std::string& i_AdUnitId,
                                                   const std::string& i_Placement)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (auto it = m_Banners.find(i_AdUnitId); it != m_Banners.end())
    {
        it->second.placement = i_Placement;
    }
}

void SimulatedMediationNetwork::ShowBanner(const std::string& i_AdUnitId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (auto it = m_Banners.find(i_AdUnitId); it != m_Banners.end())
    {
        // Showing may come before the load arrives; the flag stays set and the banner appears once
        // it is also loaded.
        it->second.shown = true;
    }
}

void SimulatedMediationNetwork::HideBanner(const std::string& i_AdUnitId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (auto it = m_Banners.find(i_AdUnitId); it != m_Banners.end())
    {
        it->second.shown = false;
    }
}

// Reports one banner at most: the first in map order that is both shown and loaded.
// BannerPlacement picks by the same test, so the two describe the same banner and must change
// together.
BannerView SimulatedMediationNetwork::Banner() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    BannerView view;
    for (const auto& [unit, banner] : m_Banners)
    {
        if (banner.shown && banner.loaded)
        {
            view.visible = true;
            view.color = banner.color;
            view.position = banner.position;
            break;
        }
    }
    return view;
}

std::string SimulatedMediationNetwork::BannerPlacement() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& [unit, banner] : m_Banners)
    {
        if (banner.shown && banner.loaded)
        {
            return banner.placement;
        }
    }
    return {};
}

// Full-screen ads.

void SimulatedMediationNetwork::LoadFullscreen(std::map<std::string, AdUnitState>& io_Units,
                                               const std::string& i_AdUnitId, bool i_IsRewarded)
{
    // Counts requests, including those ignored just below, so it can exceed the sum of filled and
    // failed loads.
    ++m_Stats.loadsRequested;
    AdUnitState& unit = io_Units[i_AdUnitId];
    // A unit holds one ad at a time. Asking again while one is loading or waiting to be shown does
    // nothing and raises no event of its own.
    if (unit.loading || unit.ready)
    {
        return;
    }
    const bool validUnit = IsWellFormedAdUnitId(i_AdUnitId);
    if (!validUnit)
    {
        LogRefusedAdUnit(i_AdUnitId, i_IsRewarded ? "LoadRewardedAd" : "LoadInterstitial");
    }
    unit.loading = true;
    const bool filled = validUnit && m_Initialized && Roll(m_Scenario.fillRate);
    const int code = !validUnit ? eMediationError::InvalidAdUnitId
                                : (!m_Initialized ? eMediationError::NotReady : m_Scenario.loadFailCode);
    const int repeats = Repeats();
    // io_Units is captured by reference, which holds because the callers pass member maps and the
    // destructor joins the worker before those go away.
    Schedule(
        Draw(m_Scenario.loadLatency),
        [this, &io_Units, i_AdUnitId, i_IsRewarded, filled, code, repeats]
        {
            {
                const std::lock_guard<std::mutex> inner(m_Mutex);
                AdUnitState& state = io_Units[i_AdUnitId];
                state.loading = false;
                state.ready = filled;
                // Counted once per load, even when the event below is raised twice.
                filled ? ++m_Stats.loadsFilled : ++m_Stats.loadsFailed;
            }
            for (int i = 0; i < repeats; ++i)
            {
                if (filled)
                {
                    (i_IsRewarded ? m_Events.OnRewardedAdLoadedEvent : m_Events.OnInterstitialLoadedEvent)
                        .Raise(i_AdUnitId);
                }
                else
                {
                    (i_IsRewarded ? m_Events.OnRewardedAdLoadFailedEvent
                                  : m_Events.OnInterstitialLoadFailedEvent)
                        .Raise(i_AdUnitId, code);
                }
            }
        });
}

void SimulatedMediationNetwork::SetFillRate(float i_FillRate)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    // Affects later full-screen loads; those under way have already rolled, and banners use their
    // own rate.
    m_Scenario.fillRate = std::clamp(i_FillRate, 0.0f, 1.0f);
}

void SimulatedMediationNetwork::LoadInterstitial(const std::string& i_AdUnitId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadFullscreen(m_Interstitials, i_AdUnitId, false);
}

void SimulatedMediationNetwork::LoadRewardedAd(const std::string& i_AdUnitId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadFullscreen(m_Rewarded, i_AdUnitId, true);
}

bool SimulatedMediationNetwork::IsInterstitialReady(const std::string& i_AdUnitId) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Interstitials.find(i_AdUnitId);
    return it != m_Interstitials.end() && it->second.ready;
}

bool SimulatedMediationNetwork::IsRewardedAdReady(const std::string& i_AdUnitId) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Rewarded.find(i_AdUnitId);
    return it != m_Rewarded.end() && it->second.ready;
}

// The placement is ignored, here and in ShowRewardedAd.
void SimulatedMediationNetwork::ShowInterstitial(const std::string& i_AdUnitId, const std::string&)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    StartFullscreen(eFullscreenKind::Interstitial, i_AdUnitId);
}

void SimulatedMediationNetwork::ShowRewardedAd(const std::string& i_AdUnitId, const std::string&)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    StartFullscreen(eFullscreenKind::Rewarded, i_AdUnitId);
}

// Settles whether a show succeeds and queues the matching event; the caller must hold m_Mutex.
// Success takes the full-screen slot at once, before the ad is displayed, so a second show during
// the display latency fails with AlreadyShowing.
void SimulatedMediationNetwork::StartFullscreen(eFullscreenKind i_Kind, const std::string& i_AdUnitId)
{
    ++m_Stats.showsRequested;
    const bool rewarded = i_Kind == eFullscreenKind::Rewarded;
    auto& units = rewarded ? m_Rewarded : m_Interstitials;
    auto& failedEvent =
        rewarded ? m_Events.OnRewardedAdFailedToDisplayEvent : m_Events.OnInterstitialAdFailedToDisplayEvent;
    // Zero stands for success, so the scenario's showFailCodes must not contain it.
    int failure = 0;
    if (m_Fullscreen.kind != eFullscreenKind::None)
    {
        failure = eMediationError::AlreadyShowing;
    }
    else if (!units[i_AdUnitId].ready)
    {
        failure = eMediationError::NotReady;
    }
    else if (Roll(m_Scenario.showFailRate))
    {
        const auto& codes = m_Scenario.showFailCodes;
        failure = codes[static_cast<std::size_t>(m_Random.RangeInt(0, static_cast<int>(codes.size())))];
        // A show that fails by the roll uses up the loaded ad, so the game must load again. The
        // two refusals above leave any loaded ad in place.
        units[i_AdUnitId].ready = false;
    }
    const int repeats = Repeats();
    if (failure != 0)
    {
        ++m_Stats.showsFailed;
        Schedule(Draw(m_Scenario.displayLatency),
                 [&failedEvent, i_AdUnitId, failure, repeats]
                 {
                     for (int i = 0; i < repeats; ++i)
                     {
                         failedEvent.Raise(i_AdUnitId, failure);
                     }
                 });
        return;
    }
    units[i_AdUnitId].ready = false;
    // A fresh record clears the displayed, completed and dismissed marks of the previous ad, and
    // the new id ties the queued actions to this show.
    m_Fullscreen = FullscreenAd{};
    m_Fullscreen.kind = i_Kind;
    m_Fullscreen.adUnit = i_AdUnitId;
    m_Fullscreen.id = ++m_NextFullscreenId;
    const uint64_t id = m_Fullscreen.id;
    auto& displayedEvent =
        rewarded ? m_Events.OnRewardedAdDisplayedEvent : m_Events.OnInterstitialDisplayedEvent;
    Schedule(Draw(m_Scenario.displayLatency),
             [this, &displayedEvent, i_AdUnitId, id, rewarded, repeats]
             {
                 {
                     const std::lock_guard<std::mutex> inner(m_Mutex);
                     if (m_Fullscreen.id != id)
                     {
                         return;
                     }
                     m_Fullscreen.displayed = true;
                     // The display time is this action's simulated time, so an ad due at 12.0 with
                     // a rewardedDuration of 5 completes at 17.0 whatever the frame rate.
                     m_Fullscreen.displayedAt = m_Now;
                     ++m_Stats.displayed;
                     if (rewarded)
                     {
                         Schedule(m_Scenario.rewardedDuration,
                                  [this, i_AdUnitId, id]
                                  {
                                      bool grant = false;
                                      int times = 1;
                                      {
                                          const std::lock_guard<std::mutex> again(m_Mutex);
                                          // A rewarded ad closed early, or already replaced by
                                          // another show, neither completes nor pays.
                                          if (m_Fullscreen.id != id || m_Fullscreen.dismissed)
                                          {
                                              return;
                                          }
                                          // Completion is recorded for both reward timings: with
                                          // AfterClose nothing is paid here, and DismissLocked
                                          // uses this mark to decide on the late reward.
                                          m_Fullscreen.completed = true;
                                          grant = m_Scenario.rewardTiming == eRewardTiming::BeforeClose;
                                          if (grant)
                                          {
                                              m_Fullscreen.rewarded = true;
                                              ++m_Stats.rewards;
                                              times = Repeats();
                                          }
                                      }
                                      for (int i = 0; grant && i < times; ++i)
                                      {
                                          m_Events.OnRewardedAdReceivedRewardEvent.Raise(i_AdUnitId, "coins",
                                                                                         1);
                                      }
                                  });
                     }
                 }
                 // Raised after the completion was queued, yet a reward cannot overtake it, since
                 // the worker runs one action at a time.
                 for (int i = 0; i < repeats; ++i)
                 {
                     displayedEvent.Raise(i_AdUnitId);
                 }
             });
}

FullscreenView SimulatedMediationNetwork::Fullscreen() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    FullscreenView view;
    view.kind = m_Fullscreen.kind;
    // The kind is reported from the moment a show is accepted, but the ad is visible only between
    // its display and its dismissal.
    view.visible =
        m_Fullscreen.kind != eFullscreenKind::None && m_Fullscreen.displayed && !m_Fullscreen.dismissed;
    if (view.visible)
    {
        view.elapsed = static_cast<float>(m_Now - m_Fullscreen.displayedAt);
        view.closeDelay = m_Scenario.interstitialCloseDelay;
        view.duration = m_Scenario.rewardedDuration;
        view.completed = m_Fullscreen.completed;
        view.canClose = m_Fullscreen.kind == eFullscreenKind::Rewarded || view.elapsed >= view.closeDelay;
    }
    return view;
}

// True from an accepted show until the action queued by DismissLocked clears the slot, so it
// covers the display latency and the short time after closing.
bool SimulatedMediationNetwork::IsFullscreenBusy() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Fullscreen.kind != eFullscreenKind::None;
}

// Returns whether the press closed the ad. It repeats the conditions behind canClose under the
// lock, so a press on no ad, an undisplayed one, one already dismissed or an interstitial still in
// its delay changes nothing.
bool SimulatedMediationNetwork::PressClose()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Fullscreen.kind == eFullscreenKind::None || !m_Fullscreen.displayed || m_Fullscreen.dismissed)
    {
        return false;
    }
    if (m_Fullscreen.kind == eFullscreenKind::Interstitial &&
        m_Now - m_Fullscreen.displayedAt < m_Scenario.interstitialCloseDelay)
    {
        return false;
    }
    DismissLocked();
    return true;
}

void SimulatedMediationNetwork::DismissLocked()
{
    m_Fullscreen.dismissed = true;
    const bool rewarded = m_Fullscreen.kind == eFullscreenKind::Rewarded;
    const std::string adUnit = m_Fullscreen.adUnit;
    // Paid for a completed ad when the scenario rewards after closing; an ad closed before its end
    // earns nothing.
    const bool lateReward = rewarded && m_Fullscreen.completed && !m_Fullscreen.rewarded &&
                            m_Scenario.rewardTiming == eRewardTiming::AfterClose;
    const bool closeLost = Roll(m_Scenario.closeNeverComesRate);
    const int repeats = Repeats();
    // The creative is gone at once; the next show may start as soon as the close is reported
    // (or at once when the close never comes).
    Schedule(0.0,
             [this, adUnit, rewarded, closeLost, repeats]
             {
                 {
                     const std::lock_guard<std::mutex> inner(m_Mutex);
                     // The slot is freed before the hidden event is raised, so a handler can start
                     // the next show from within it. A lost close frees it too, but the game is
                     // told nothing.
                     m_Fullscreen = FullscreenAd{};
                     closeLost ? ++m_Stats.closesLost : ++m_Stats.hidden;
                 }
                 if (closeLost)
                 {
                     return;
                 }
                 auto& hiddenEvent =
                     rewarded ? m_Events.OnRewardedAdHiddenEvent : m_Events.OnInterstitialHiddenEvent;
                 for (int i = 0; i < repeats; ++i)
                 {
                     hiddenEvent.Raise(adUnit);
                 }
             });
    if (lateReward)
    {
        ++m_Stats.rewards;
        const int times = Repeats();
        // Queued after the close, so with a zero delay the hidden event still comes first. The
        // reward arrives even when the close event is lost.
        Schedule(m_Scenario.rewardAfterCloseDelay,
                 [this, adUnit, times]
                 {
                     for (int i = 0; i < times; ++i)
                     {
                         m_Events.OnRewardedAdReceivedRewardEvent.Raise(adUnit, "coins", 1);
                     }
                 });
    }
}

NetworkStats SimulatedMediationNetwork::Stats() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stats;
}
}  // namespace engine::sdk
