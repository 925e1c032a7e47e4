/*
 * Turns a level result or a time check into at most one ShowInterstitial call on the manager.
 * TryShowInterstitial applies the remote switch and minimum level first, then either tests the
 * cool-down alone or goes to CounterRule, which counts down and may leave a pending ad for
 * PendingRule. Remote settings are read anew at each use, except that a running counter keeps its
 * own value until it turns negative.
 */
#include "ads/InterstitialHandler.h"

#include "framework/AdsManager.h"
#include "framework/Managers.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/StorageManager.h"

namespace TorvinSDKSlim
{
namespace
{
const FirebaseRemoteConfig& Remote()
{
    return RemoteSettingsManager::Instance().FirebaseRemoteConfig;
}
}  // namespace

AdsManagerBase& InterstitialHandler::Manager() const
{
    return Ads != nullptr ? *Ads : AdsManagerBase::Instance();
}

// Levels are counted from 1 in storage, so no zero-based correction applies.
int InterstitialHandler::CurrentLevel() const
{
    return StorageManager::Instance().CurrentLevel();
}

int InterstitialHandler::InterstitialLevelFailedCounter()
{
    if (m_InterstitialLevelFailedCounter < 0)
    {
        m_InterstitialLevelFailedCounter = Remote().InterstitialLevelFailedCounter.Value();
    }
    return m_InterstitialLevelFailedCounter;
}

int InterstitialHandler::InterstitialLevelCompleteCounter()
{
    if (m_InterstitialLevelCompleteCounter < 0)
    {
        m_InterstitialLevelCompleteCounter = Remote().InterstitialLevelCompleteCounter.Value();
    }
    return m_InterstitialLevelCompleteCounter;
}

bool InterstitialHandler::IsInterstitialRemotelyEnabled() const
{
    return Remote().IsInterstitialEnabled.Value();
}
bool InterstitialHandler::IsInterstitialRemoteLevelFailedCounterPositive() const
{
    return Remote().InterstitialLevelFailedCounter.Value() > 0;
}
bool InterstitialHandler::IsInterstitialRemoteLevelCompletedCounterPositive() const
{
    return Remote().InterstitialLevelCompleteCounter.Value() > 0;
}
int InterstitialHandler::InterstitialCoolDownCounter() const
{
    return StorageManager::Instance().InterstitialCoolDownCounter;
}
int InterstitialHandler::InterstitialCoolDown() const
{
    return Remote().InterstitialCoolDown.Value();
}
int InterstitialHandler::InterstitialMinLevel() const
{
    return Remote().InterstitialMinLevel.Value();
}

void InterstitialHandler::Show()
{
    Manager().ShowInterstitial({}, "None", {}, {}, {});
}

void InterstitialHandler::TryShowInterstitial(InterstitialType i_InterstitialType)
{
    // A level equal to the minimum passes. With a minimum of 5, level 4 returns here, so no
    // counter moves and a pending interstitial keeps waiting.
    if (!IsInterstitialRemotelyEnabled() || CurrentLevel() < InterstitialMinLevel())
    {
        return;
    }
    switch (i_InterstitialType)
    {
        case InterstitialType::TimeBased:
            // Whether an ad is loaded is not asked here; that case is left to the manager's
            // ShowInterstitial.
            if (IsInterstitialCoolDownSatisfied())
            {
                Show();
            }
            return;
        case InterstitialType::LevelFailed:
        case InterstitialType::LevelCompleted:
            CounterRule(i_InterstitialType);
            return;
    }
}

void InterstitialHandler::PendingRule()
{
    // If either condition fails the flag stays set, and the next level result, won or lost, tries
    // again.
    if (IsInterstitialCoolDownSatisfied() && Manager().IsInterstitialLoaded())
    {
        Show();
        m_IsInterstitialPendingToShow = false;
    }
}

void InterstitialHandler::CounterRule(InterstitialType i_Type)
{
    if (m_IsInterstitialPendingToShow)
    {
        PendingRule();
        return;
    }
    const bool completed = i_Type == InterstitialType::LevelCompleted;
    const bool remotePositive = completed ? IsInterstitialRemoteLevelCompletedCounterPositive()
                                          : IsInterstitialRemoteLevelFailedCounterPositive();
    // Without this test a remote value of 0 would make an ad due at every result: the counter
    // would drop to -1, be read back as 0 and count as reached.
    if (!remotePositive)
    {
        return;
    }
    auto read = [this, completed]
    { return completed ? InterstitialLevelCompleteCounter() : InterstitialLevelFailedCounter(); };
    auto store = [this, completed](int i_Value) {
        completed ? SetInterstitialLevelCompleteCounter(i_Value) : SetInterstitialLevelFailedCounter(i_Value);
    };

    // With a remote value of 3 and a stored -1, the first read gives 3 and 2 is stored; the next
    // results store 1 and then 0, so the third one is due.
    store(read() - 1);
    if (read() != 0)
    {
        return;
    }
    if (IsInterstitialCoolDownSatisfied())
    {
        if (Manager().IsInterstitialLoaded())
        {
            Show();
            // A negative value makes the next read start again from the current remote value.
            store(-1);
        }
        else
        {
            m_IsInterstitialPendingToShow = true;
        }
        return;
    }
    // The count restarts at once while the flag remembers the ad that is owed until the cool-down
    // has run out.
    store(-1);
    m_IsInterstitialPendingToShow = true;
}
}  // namespace TorvinSDKSlim
