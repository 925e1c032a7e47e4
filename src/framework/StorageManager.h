#pragma once
// The storage manager: the player's progress, counters and settings. Persisted values are
// typed, bounded values over the preference store with no cache (PersistedValue.h: every read
// sees the last write; a missing key reads its default; a value from the file outside its bounds
// reads as the bound; counters saturate instead of wrapping; a bool is stored as an int and reads
// true exactly when it is 1). Levels run from 1 to k_MaxLevel; coins and counters are never
// negative.
// Per-run values live in fields. It counts the launch at creation (it is created first) and runs
// the interstitial cooldown countdown every frame.
#include "framework/ExecutionOrder.h"
#include "framework/PersistedValue.h"
#include "framework/Singleton.h"
#include "platform/core/Event.h"

namespace TorvinSDKSlim
{
class StorageManager;

struct StorageKeys
{
    static constexpr const char* GameLaunchCount = "GameLaunchCount";
    static constexpr const char* IsGDPRConsentGiven = "IsGDPRConsentGiven";
    static constexpr const char* CurrentLevelAttempts = "CurrentLevelAttempts";
    static constexpr const char* TotalAttempts = "TotalAttempts";
    static constexpr const char* TotalGameWins = "TotalGameWins";
    static constexpr const char* HighScore = "HighScore";
    static constexpr const char* HighScoreLevel = "HighScoreLevel";
    static constexpr const char* CoinsAmount = "CoinsAmount";
    static constexpr const char* IsSFXMuted = "IsSFXMuted";
    static constexpr const char* IsMusicMuted = "IsMusicMuted";
    static constexpr const char* IsVibrationOn = "IsVibrationOn";
    static constexpr const char* TotalVideosWatched = "TotalVideosWatched";
    static constexpr const char* TotalInterstitialsWatched = "TotalInterstitialsWatched";
    static constexpr const char* ExtendedVariablePersistent = "ExtendedVariablePersistent";
    // Kept by other features; listed here so that every key of the store is in one place.
    static constexpr const char* FlushDeviceConfig = "FlushDeviceConfig";
    static constexpr const char* RateUsLevelsBlackList = "RateUsLevelsBlackList";
    static constexpr const char* IsAllowedToShow = "IsAllowedToShow";
    static constexpr const char* FeedbackPopupOpenBasicLogic_LastLevelShown =
        "FeedbackPopupOpenBasicLogic_LastLevelShown";
};

// Raised with the new amount on every CoinsAmount write.
struct CoinsAmountChangedEvent : engine::Event<int>
{
};

class StorageManagerBase : public Singleton<StorageManager>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::StorageManager;
    // Far beyond any authored level, and far from the int limit, so level + 1 never wraps.
    static constexpr int k_MaxLevel = 1000000;

    // The persisted values. Levels read from the file below 1 read as 1.
    static constexpr PersistedInt k_GameLaunchCount{StorageKeys::GameLaunchCount};
    static constexpr PersistedBool k_IsGDPRConsentGiven{StorageKeys::IsGDPRConsentGiven, false};
    static constexpr PersistedInt k_CurrentLevelAttempts{StorageKeys::CurrentLevelAttempts};
    static constexpr PersistedInt k_TotalAttempts{StorageKeys::TotalAttempts};
    static constexpr PersistedInt k_TotalGameWins{StorageKeys::TotalGameWins};
    static constexpr PersistedInt k_HighScore{StorageKeys::HighScore};
    static constexpr PersistedInt k_CoinsAmount{StorageKeys::CoinsAmount};
    static constexpr PersistedBool k_IsSFXMuted{StorageKeys::IsSFXMuted, false};
    static constexpr PersistedBool k_IsMusicMuted{StorageKeys::IsMusicMuted, false};
    static constexpr PersistedBool k_IsVibrationOn{StorageKeys::IsVibrationOn, true};
    static constexpr PersistedInt k_TotalVideosWatched{StorageKeys::TotalVideosWatched};
    static constexpr PersistedInt k_TotalInterstitialsWatched{StorageKeys::TotalInterstitialsWatched};

    static inline CoinsAmountChangedEvent OnCoinsAmountChanged;

    int DefaultStartlevel = 1;
    // Seconds left before an interstitial may be shown; counted down by Update.
    int InterstitialCoolDownCounter = 0;

    int GameLaunchCount() const;
    void SetGameLaunchCount(int i_Value);
    bool IsGDPRConsentGiven() const;
    void SetIsGDPRConsentGiven(bool i_Value);
    int CurrentLevelAttempts() const;
    void SetCurrentLevelAttempts(int i_Value);
    int TotalAttempts() const;
    void SetTotalAttempts(int i_Value);
    int TotalGameWins() const;
    void SetTotalGameWins(int i_Value);
    int HighScore() const;
    void SetHighScore(int i_Value);
    int HighScoreLevel() const;
    void SetHighScoreLevel(int i_Value);
    PersistedInt HighScoreLevelValue() const;
    int CoinsAmount() const;
    void SetCoinsAmount(int i_Value);
    // Adds (or with a negative amount takes) coins, never below 0 nor past the int limit.
    void AddCoins(int i_Amount);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool i_Value);
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool i_Value);
    bool IsVibrationOn() const;
    void SetIsVibrationOn(bool i_Value);
    int TotalVideosWatched() const;
    void SetTotalVideosWatched(int i_Value);
    int TotalInterstitialsWatched() const;
    void SetTotalInterstitialsWatched(int i_Value);

    // Per run. Writing a new level clears the current level's attempts and raises HighScoreLevel
    // when exceeded (lowering the level never lowers it). Held within [1, k_MaxLevel].
    int CurrentLevel() const { return m_CurrentLevel; }
    void SetCurrentLevel(int i_Value);
    int CurrentScore() const { return m_CurrentScore; }
    void SetCurrentScore(int i_Value);
    // Raising a session counter counts the attempt (or the win) in the stored totals.
    int GameOverSessionAttempts() const { return m_GameOverSessionAttempts; }
    void SetGameOverSessionAttempts(int i_Value);
    int GameWonSessionAttempts() const { return m_GameWonSessionAttempts; }
    void SetGameWonSessionAttempts(int i_Value);
    // True until the first level end of this run.
    bool IsFirstAttempt() const { return m_IsFirstAttempt; }

    void Update() override;

  protected:
    void OnCreateEvent() override;

  private:
    int m_CurrentLevel = 0;
    int m_CurrentScore = 0;
    int m_GameOverSessionAttempts = 0;
    int m_GameWonSessionAttempts = 0;
    bool m_IsFirstAttempt = true;
    float m_Timer = 0.0f;
};

class StorageManager : public StorageManagerBase
{
  public:
    int ExtendedVariableNonPersistent = 0;
    int ExtendedVariablePersistent() const;
    void SetExtendedVariablePersistent(int i_Value);
};
}  // namespace TorvinSDKSlim
