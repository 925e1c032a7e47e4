#pragma once
// Interstitial pacing: decides at each level load whether an interstitial is due. Two modes:
// level counters (every N-th won level and, apart from that, every M-th lost level) and time
// based (the first level load after the cool-down has run out). Both share the minimum level,
// the remote switch and the cool-down counter of the storage, which restarts after every
// interstitial and every rewarded video watched to the end. A due interstitial that cannot be
// shown in counter mode stays pending and comes at a later decision; while pending, neither
// counter moves. The handler only decides; the ads manager shows or loads.
namespace TorvinSDKSlim
{
class AdsManagerBase;

enum class InterstitialType : int
{
    LevelFailed = 0,
    LevelCompleted = 1,
    TimeBased = 2,
};

class InterstitialHandler
{
  public:
    using InterstitialType = TorvinSDKSlim::InterstitialType;

    // The manager whose IsInterstitialLoaded and ShowInterstitial the decisions use; when unset,
    // the registry's ads manager.
    AdsManagerBase* Ads = nullptr;

    int CurrentLevel() const;
    // A negative stored counter is first replaced by the remote value, which is returned.
    int InterstitialLevelFailedCounter();
    void SetInterstitialLevelFailedCounter(int i_Value) { m_InterstitialLevelFailedCounter = i_Value; }
    int InterstitialLevelCompleteCounter();
    void SetInterstitialLevelCompleteCounter(int i_Value) { m_InterstitialLevelCompleteCounter = i_Value; }
    bool IsInterstitialRemotelyEnabled() const;
    bool IsInterstitialRemoteLevelFailedCounterPositive() const;
    bool IsInterstitialRemoteLevelCompletedCounterPositive() const;
    int InterstitialCoolDownCounter() const;
    bool IsInterstitialCoolDownSatisfied() const { return InterstitialCoolDownCounter() <= 0; }
    int InterstitialCoolDown() const;
    int InterstitialMinLevel() const;
    bool IsInterstitialPendingToShow() const { return m_IsInterstitialPendingToShow; }
    // The stored counters as they are (without taking the remote value).
    int StoredLevelFailedCounter() const { return m_InterstitialLevelFailedCounter; }
    int StoredLevelCompleteCounter() const { return m_InterstitialLevelCompleteCounter; }

    void TryShowInterstitial(InterstitialType i_InterstitialType);

  private:
    AdsManagerBase& Manager() const;
    void CounterRule(InterstitialType i_Type);
    void PendingRule();
    void Show();

    int m_InterstitialLevelFailedCounter = -1;
    int m_InterstitialLevelCompleteCounter = -1;
    bool m_IsInterstitialPendingToShow = false;
};
}  // namespace TorvinSDKSlim
