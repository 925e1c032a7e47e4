/*
 * Implements the stored and per-run values of the player's progress. Most accessors pass straight
 * through to a persisted value, while a few setters carry rules: coin writes notify listeners, and
 * level, score and session setters update stored records as a side effect. Update runs separately
 * from these and only advances the interstitial countdown.
 */
#include "framework/StorageManager.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/device/Prefs.h"

namespace TorvinSDKSlim
{
namespace
{
using K = StorageKeys;
}  // namespace

void StorageManagerBase::OnCreateEvent()
{
    Singleton<StorageManager>::OnCreateEvent();
    // Adding here means the launch count read later in this run already includes the current
    // launch.
    k_GameLaunchCount.Add(1);
}

// clang-format off
int StorageManagerBase::GameLaunchCount() const { return k_GameLaunchCount.Get(); }
void StorageManagerBase::SetGameLaunchCount(int i_Value) { k_GameLaunchCount.Set(i_Value); }
bool StorageManagerBase::IsGDPRConsentGiven() const { return k_IsGDPRConsentGiven.Get(); }
void StorageManagerBase::SetIsGDPRConsentGiven(bool i_Value) { k_IsGDPRConsentGiven.Set(i_Value); }
int StorageManagerBase::CurrentLevelAttempts() const { return k_CurrentLevelAttempts.Get(); }
void StorageManagerBase::SetCurrentLevelAttempts(int i_Value) { k_CurrentLevelAttempts.Set(i_Value); }
int StorageManagerBase::TotalAttempts() const { return k_TotalAttempts.Get(); }
void StorageManagerBase::SetTotalAttempts(int i_Value) { k_TotalAttempts.Set(i_Value); }
int StorageManagerBase::TotalGameWins() const { return k_TotalGameWins.Get(); }
void StorageManagerBase::SetTotalGameWins(int i_Value) { k_TotalGameWins.Set(i_Value); }
int StorageManagerBase::HighScore() const { return k_HighScore.Get(); }
void StorageManagerBase::SetHighScore(int i_Value) { k_HighScore.Set(i_Value); }
int StorageManagerBase::HighScoreLevel() const { return HighScoreLevelValue().Get(); }
void StorageManagerBase::SetHighScoreLevel(int i_Value) { HighScoreLevelValue().Set(i_Value); }
int StorageManagerBase::CoinsAmount() const { return k_CoinsAmount.Get(); }
bool StorageManagerBase::IsSFXMuted() const { return k_IsSFXMuted.Get(); }
void StorageManagerBase::SetIsSFXMuted(bool i_Value) { k_IsSFXMuted.Set(i_Value); }
bool StorageManagerBase::IsMusicMuted() const { return k_IsMusicMuted.Get(); }
void StorageManagerBase::SetIsMusicMuted(bool i_Value) { k_IsMusicMuted.Set(i_Value); }
bool StorageManagerBase::IsVibrationOn() const { return k_IsVibrationOn.Get(); }
void StorageManagerBase::SetIsVibrationOn(bool i_Value) { k_IsVibrationOn.Set(i_Value); }
int StorageManagerBase::TotalVideosWatched() const { return k_TotalVideosWatched.Get(); }
void StorageManagerBase::SetTotalVideosWatched(int i_Value) { k_TotalVideosWatched.Set(i_Value); }
int StorageManagerBase::TotalInterstitialsWatched() const { return k_TotalInterstitialsWatched.Get(); }
void StorageManagerBase::SetTotalInterstitialsWatched(int i_Value) { k_TotalInterstitialsWatched.Set(i_Value); }
// clang-format on

PersistedInt StorageManagerBase::HighScoreLevelValue() const
{
    // Built on each call because its default comes from DefaultStartlevel, an instance field, so
    // it cannot be a static constant like the other values. The clamp keeps that default inside
    // the value's own bounds: a DefaultStartlevel of 0 gives 1.
    const int start = std::clamp(DefaultStartlevel, 1, k_MaxLevel);
    return PersistedInt{K::HighScoreLevel, start, 1, k_MaxLevel};
}

void StorageManagerBase::SetCoinsAmount(int i_Value)
{
    k_CoinsAmount.Set(i_Value);
    // Raises the amount read back from the store, not the argument, so listeners see the bounded
    // value: setting -5 reports 0.
    OnCoinsAmountChanged.Raise(k_CoinsAmount.Get());
}

void StorageManagerBase::AddCoins(int i_Amount)
{
    // Add returns the resulting total, which is what listeners receive. With 30 coins, adding -50
    // raises 0, not -20.
    OnCoinsAmountChanged.Raise(k_CoinsAmount.Add(i_Amount));
}

void StorageManagerBase::SetCurrentLevel(int i_Value)
{
    // Clamped before the comparison, so asking for level 0 while on level 1 is no change and keeps
    // the attempts.
    i_Value = std::clamp(i_Value, 1, k_MaxLevel);
    // m_CurrentLevel starts at 0, below the clamped range, so the first call of a run always
    // counts as a change and clears the stored attempts.
    if (i_Value != m_CurrentLevel)
    {
        SetCurrentLevelAttempts(0);
    }
    m_CurrentLevel = i_Value;
    // With nothing stored, HighScoreLevel reads the start level: if that is 5, moving to level 3
    // writes nothing and moving to level 6 stores 6.
    if (HighScoreLevel() < i_Value)
    {
        SetHighScoreLevel(i_Value);
    }
}

void StorageManagerBase::SetCurrentScore(int i_Value)
{
    m_CurrentScore = i_Value;
    // Only a score above the stored record is written; an equal or lower one changes the current
    // score alone.
    if (HighScore() < i_Value)
    {
        SetHighScore(i_Value);
    }
}

void StorageManagerBase::SetGameOverSessionAttempts(int i_Value)
{
    // Any increase counts as one attempt, whatever its size: going from 2 to 5 adds 1 to each
    // stored counter. An equal or lower value, such as a reset to 0, is just kept.
    if (i_Value > m_GameOverSessionAttempts)
    {
        k_CurrentLevelAttempts.Add(1);
        k_TotalAttempts.Add(1);
        m_IsFirstAttempt = false;
    }
    m_GameOverSessionAttempts = i_Value;
}

void StorageManagerBase::SetGameWonSessionAttempts(int i_Value)
{
    // Works like the game-over counter but touches only the win total; the attempt counters are
    // left as they are.
    if (i_Value > m_GameWonSessionAttempts)
    {
        m_IsFirstAttempt = false;
        k_TotalGameWins.Add(1);
    }
    m_GameWonSessionAttempts = i_Value;
}

void StorageManagerBase::Update()
{
    // Time is gathered only while a cooldown is pending. The comparison with one second is strict:
    // from a zero timer at 0.25 s per frame, the fourth frame reaches exactly 1.0 and the fifth
    // takes the step.
    if (InterstitialCoolDownCounter > 0)
    {
        m_Timer += engine::Time::DeltaTime();
        // The fraction above one second is dropped, so each step takes a little over a second.
        if (m_Timer > 1.0f)
        {
            m_Timer = 0.0f;
            --InterstitialCoolDownCounter;
        }
    }
}

int StorageManager::ExtendedVariablePersistent() const
{
    // Goes directly to the preference store without the bounds of the persisted types, so a
    // negative number is kept as written. A missing key reads 0.
    return engine::Prefs::GetInt(K::ExtendedVariablePersistent, 0);
}
void StorageManager::SetExtendedVariablePersistent(int i_Value)
{
    engine::Prefs::SetInt(K::ExtendedVariablePersistent, i_Value);
}
}  // namespace TorvinSDKSlim
