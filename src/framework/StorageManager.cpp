#include "framework/StorageManager.h"

#include "platform/core/Time.h"
#include "platform/device/Prefs.h"

namespace TorvinSDKSlim
{
namespace
{
using engine::Prefs;
using K = StorageKeys;

bool GetBool(const char* i_Key, bool i_Default)
{
    return Prefs::GetInt(i_Key, i_Default ? 1 : 0) == 1;
}
void SetBool(const char* i_Key, bool i_Value)
{
    Prefs::SetInt(i_Key, i_Value ? 1 : 0);
}
}  // namespace

void StorageManagerBase::OnCreateEvent()
{
    Singleton<StorageManager>::OnCreateEvent();
    SetGameLaunchCount(GameLaunchCount() + 1);
}

int StorageManagerBase::GameLaunchCount() const
{
    return Prefs::GetInt(K::GameLaunchCount, 0);
}
void StorageManagerBase::SetGameLaunchCount(int i_Value)
{
    Prefs::SetInt(K::GameLaunchCount, i_Value);
}
bool StorageManagerBase::IsGDPRConsentGiven() const
{
    return GetBool(K::IsGDPRConsentGiven, false);
}
void StorageManagerBase::SetIsGDPRConsentGiven(bool i_Value)
{
    SetBool(K::IsGDPRConsentGiven, i_Value);
}
int StorageManagerBase::CurrentLevelAttempts() const
{
    return Prefs::GetInt(K::CurrentLevelAttempts, 0);
}
void StorageManagerBase::SetCurrentLevelAttempts(int i_Value)
{
    Prefs::SetInt(K::CurrentLevelAttempts, i_Value);
}
int StorageManagerBase::TotalAttempts() const
{
    return Prefs::GetInt(K::TotalAttempts, 0);
}
void StorageManagerBase::SetTotalAttempts(int i_Value)
{
    Prefs::SetInt(K::TotalAttempts, i_Value);
}
int StorageManagerBase::TotalGameWins() const
{
    return Prefs::GetInt(K::TotalGameWins, 0);
}
void StorageManagerBase::SetTotalGameWins(int i_Value)
{
    Prefs::SetInt(K::TotalGameWins, i_Value);
}
int StorageManagerBase::HighScore() const
{
    return Prefs::GetInt(K::HighScore, 0);
}
void StorageManagerBase::SetHighScore(int i_Value)
{
    Prefs::SetInt(K::HighScore, i_Value);
}
int StorageManagerBase::HighScoreLevel() const
{
    return Prefs::GetInt(K::HighScoreLevel, DefaultStartlevel);
}
void StorageManagerBase::SetHighScoreLevel(int i_Value)
{
    Prefs::SetInt(K::HighScoreLevel, i_Value);
}
int StorageManagerBase::CoinsAmount() const
{
    return Prefs::GetInt(K::CoinsAmount, 0);
}
void StorageManagerBase::SetCoinsAmount(int i_Value)
{
    Prefs::SetInt(K::CoinsAmount, i_Value);
    OnCoinsAmountChanged.Raise(i_Value);
}
bool StorageManagerBase::IsSFXMuted() const
{
    return GetBool(K::IsSFXMuted, false);
}
void StorageManagerBase::SetIsSFXMuted(bool i_Value)
{
    SetBool(K::IsSFXMuted, i_Value);
}
bool StorageManagerBase::IsMusicMuted() const
{
    return GetBool(K::IsMusicMuted, false);
}
void StorageManagerBase::SetIsMusicMuted(bool i_Value)
{
    SetBool(K::IsMusicMuted, i_Value);
}
bool StorageManagerBase::IsVibrationOn() const
{
    return GetBool(K::IsVibrationOn, true);
}
void StorageManagerBase::SetIsVibrationOn(bool i_Value)
{
    SetBool(K::IsVibrationOn, i_Value);
}
int StorageManagerBase::TotalVideosWatched() const
{
    return Prefs::GetInt(K::TotalVideosWatched, 0);
}
void StorageManagerBase::SetTotalVideosWatched(int i_Value)
{
    Prefs::SetInt(K::TotalVideosWatched, i_Value);
}
int StorageManagerBase::TotalInterstitialsWatched() const
{
    return Prefs::GetInt(K::TotalInterstitialsWatched, 0);
}
void StorageManagerBase::SetTotalInterstitialsWatched(int i_Value)
{
    Prefs::SetInt(K::TotalInterstitialsWatched, i_Value);
}

void StorageManagerBase::SetCurrentLevel(int i_Value)
{
    if (i_Value != m_CurrentLevel)
    {
        SetCurrentLevelAttempts(0);
    }
    m_CurrentLevel = i_Value;
    if (HighScoreLevel() < i_Value)
    {
        SetHighScoreLevel(i_Value);
    }
}

void StorageManagerBase::SetCurrentScore(int i_Value)
{
    m_CurrentScore = i_Value;
    if (HighScore() < i_Value)
    {
        SetHighScore(i_Value);
    }
}

void StorageManagerBase::SetGameOverSessionAttempts(int i_Value)
{
    if (i_Value > m_GameOverSessionAttempts)
    {
        SetCurrentLevelAttempts(CurrentLevelAttempts() + 1);
        SetTotalAttempts(TotalAttempts() + 1);
        m_IsFirstAttempt = false;
    }
    m_GameOverSessionAttempts = i_Value;
}

void StorageManagerBase::SetGameWonSessionAttempts(int i_Value)
{
    if (i_Value > m_GameWonSessionAttempts)
    {
        m_IsFirstAttempt = false;
        SetTotalGameWins(TotalGameWins() + 1);
    }
    m_GameWonSessionAttempts = i_Value;
}

void StorageManagerBase::Update()
{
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
    return Prefs::GetInt(K::ExtendedVariablePersistent, 0);
}
void StorageManager::SetExtendedVariablePersistent(int i_Value)
{
    Prefs::SetInt(K::ExtendedVariablePersistent, i_Value);
}
}  // namespace TorvinSDKSlim
