/*
 * Turns game events into sound effects. OnEnable subscribes the handlers and OnDisable removes the
 * same set; most handlers pick a clip, volume and pitch and pass them to Play, which remembers the
 * clip and pitch and forwards to the SoundManager. The fever events belong to a multiplier object
 * that may appear late, so SubscribeFever tracks that link separately. Small pieces of state shape
 * what is heard: the last variant per smash family, the coin streak, whether fever is on and
 * whether the lose sound has already played.
 */
#include "hud/sound/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "hud/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace TorvinSDKSlim
{
namespace
{
// The twelfth root of two: twelve steps up double the pitch.
constexpr float k_Semitone = 1.05946309f;
}

eSmashFamily SmashFamilyOf(eBreakableObjectTypes i_Type)
{
    using T = eBreakableObjectTypes;
    switch (i_Type)
    {
        case T::Plate:
        case T::Mug1:
        case T::Bowl:
        case T::Coffee:
            return eSmashFamily::Ceramic;
        case T::Phone:
        case T::ToyCar:
        case T::Can:
            return eSmashFamily::Hard;
        case T::Chocolate:
        case T::CupCake:
        case T::IceCream:
        case T::Cheese:
        case T::Cake:
            return eSmashFamily::Creamy;
        case T::Penguin:
        case T::Duck:
            return eSmashFamily::Squeaky;
        case T::Apple:
        case T::Lime:
        case T::Watermelon:
        case T::Tomato:
        case T::Mango:
        case T::Egg:
            // These types leave the switch for the Juicy result below, as does a value that has no
            // case.
            break;
    }
    return eSmashFamily::Juicy;
}

void GameSounds::OnEnable()
{
    ObjectHandler::OnObjectStruck.Subscribe<&GameSounds::OnObjectStruck>(this);
    ObjectSpawner::OnBreakableObjectMissed.Subscribe<&GameSounds::OnObjectMissed>(this);
    StorageManager::OnCoinsAmountChanged.Subscribe<&GameSounds::OnCoinsChanged>(this);
    engine::Button::OnAnyClick.Subscribe<&GameSounds::OnButtonClicked>(this);
    GameManager::OnLevelCompleted.Subscribe<&GameSounds::OnLevelCompleted>(this);
    GameManager::OnLevelFailed.Subscribe<&GameSounds::OnLevelFailed>(this);
    GameManager::OnLevelFailedNoContinue.Subscribe<&GameSounds::OnLevelFailedNoContinue>(this);
    GameManager::OnLevelContinue.Subscribe<&GameSounds::OnLevelContinue>(this);
    // Starting a level shares the handler for continuing one, as both re-arm the lose sound.
    GameManager::OnLevelStarted.Subscribe<&GameSounds::OnLevelContinue>(this);
    // Sets the baseline for OnCoinsChanged, so coins already stored, or gained while disabled, do
    // not count as an arrival.
    m_LastCoins = StorageManager::Instance().CoinsAmount();
    SubscribeFever(true);
}

void GameSounds::Start()
{
    // The multiplier belongs to the level part, which may be created after this component.
    if (!m_Multiplier)
    {
        m_Multiplier = engine::FindObjectOfType<MultiplierHandler>(true);
    }
    // OnEnable already tried this, but without effect if the multiplier was not yet known. If it
    // did subscribe then, m_FeverSubscribed keeps this call from doing it twice.
    SubscribeFever(true);
}

void GameSounds::OnDisable()
{
    ObjectHandler::OnObjectStruck.Unsubscribe<&GameSounds::OnObjectStruck>(this);
    ObjectSpawner::OnBreakableObjectMissed.Unsubscribe<&GameSounds::OnObjectMissed>(this);
    StorageManager::OnCoinsAmountChanged.Unsubscribe<&GameSounds::OnCoinsChanged>(this);
    engine::Button::OnAnyClick.Unsubscribe<&GameSounds::OnButtonClicked>(this);
    GameManager::OnLevelCompleted.Unsubscribe<&GameSounds::OnLevelCompleted>(this);
    GameManager::OnLevelFailed.Unsubscribe<&GameSounds::OnLevelFailed>(this);
    GameManager::OnLevelFailedNoContinue.Unsubscribe<&GameSounds::OnLevelFailedNoContinue>(this);
    GameManager::OnLevelContinue.Unsubscribe<&GameSounds::OnLevelContinue>(this);
    GameManager::OnLevelStarted.Unsubscribe<&GameSounds::OnLevelContinue>(this);
    SubscribeFever(false);
}

void GameSounds::SubscribeFever(bool i_Subscribe)
{
    MultiplierHandler* multiplier = m_Multiplier.Get();
    if (multiplier == nullptr || i_Subscribe == m_FeverSubscribed)
    {
        if (multiplier == nullptr)
        {
            // With the multiplier gone its subscriptions no longer count, and clearing the flag
            // lets a later multiplier be subscribed.
            m_FeverSubscribed = false;
        }
        return;
    }
    if (i_Subscribe)
    {
        multiplier->OnFeverStarted.Subscribe<&GameSounds::OnFeverStarted>(this);
        multiplier->OnFeverEnded.Subscribe<&GameSounds::OnFeverEnded>(this);
    }
    else
    {
        multiplier->OnFeverStarted.Unsubscribe<&GameSounds::OnFeverStarted>(this);
        multiplier->OnFeverEnded.Unsubscribe<&GameSounds::OnFeverEnded>(this);
    }
    m_FeverSubscribed = i_Subscribe;
}

void GameSounds::Play(const engine::AudioClipPtr& i_Clip, float i_Volume, float i_Pitch)
{
    if (i_Clip != nullptr)
    {
        m_LastClip = i_Clip;
        m_LastPitch = i_Pitch;
        SoundManager::Instance().PlaySFX(i_Clip, i_Volume, i_Pitch);
    }
}

void GameSounds::PlaySmash(eSmashFamily i_Family)
{
    const std::vector<engine::AudioClipPtr>& variants = Clips.Smash[static_cast<std::size_t>(i_Family)];
    if (variants.empty())
    {
        return;
    }
    const int count = static_cast<int>(variants.size());
    int& last = m_LastVariant[static_cast<std::size_t>(i_Family)];
    int pick = m_Random.RangeInt(0, count);
    // Avoids playing the same variant twice running by stepping 1 to count - 1 places on, which
    // cannot come back to the same index. With 3 variants and last = 1, a pick of 1 becomes (1 + 1
    // + 0) % 3 = 2 or (1 + 1 + 1) % 3 = 0. A single variant has to repeat.
    if (count > 1 && pick == last)
    {
        pick = (pick + 1 + m_Random.RangeInt(0, count - 1)) % count;
    }
    last = pick;
    // The clamp keeps the pitch between 0.5 and 1.5 whatever PitchJitter is set to; 0.05 gives
    // 0.95 to 1.05.
    const float jitter = std::clamp(PitchJitter, 0.0f, 0.5f);
    Play(variants[static_cast<std::size_t>(pick)], SmashVolume, 1.0f + m_Random.RangeFloat(-jitter, jitter));
}

void GameSounds::OnObjectStruck(const ObjectHandler& i_Object, bool i_IsFeverEnabled)
{
    if (i_Object.ObjectType == eObjectType::Breakable)
    {
        PlaySmash(SmashFamilyOf(i_Object.BreakableObjectType));
    }
    else if (i_IsFeverEnabled && !i_Object.DespawnAtHit)
    {
        // Fever smashes dangerous objects like the others: they are hard things.
        PlaySmash(eSmashFamily::Hard);
    }
    else
    {
        // Objects with DespawnAtHit set end up here even during fever.
        Play(Clips.UnbreakableHit, 1.0f, 1.0f + m_Random.RangeFloat(-0.03f, 0.03f));
    }
}

void GameSounds::OnObjectMissed(const ObjectHandler& /*i_Object*/)
{
    Play(Clips.Miss, 0.8f);
}

void GameSounds::OnFeverStarted()
{
    m_InFever = true;
    Play(Clips.FeverStart, 0.9f);
}

void GameSounds::OnFeverEnded()
{
    // Resets raise the end of fever whether or not it was on; only a real end is heard.
    if (m_InFever)
    {
        m_InFever = false;
        Play(Clips.FeverEnd, 0.8f);
    }
}

float GameSounds::NextCoinPitch() const
{
    const double now = Object().GetEngine().GetClock().unscaledTime;
    // A coin within CoinStreakGap of the previous one sounds a semitone higher, up to
    // CoinMaxSteps; a longer pause starts again at 0. Steps 0, 1 and 2 give pitches of 1.0, about
    // 1.059 and about 1.122. Unscaled time keeps the streak independent of the game's time scale.
    const int step =
        now - m_LastCoinTime <= CoinStreakGap ? std::min(m_CoinStep + 1, std::max(CoinMaxSteps, 0)) : 0;
    return std::pow(k_Semitone, static_cast<float>(step));
}

void GameSounds::OnCoinsChanged(int i_Amount)
{
    const int previous = m_LastCoins;
    // Stored before the early return, so spending lowers the baseline too: after 100 drops to 40,
    // a change to 45 counts as an arrival.
    m_LastCoins = i_Amount;
    if (i_Amount <= previous)
    {
        return;  // spending, or a correction: not an arrival
    }
    const double now = Object().GetEngine().GetClock().unscaledTime;
    // Must come before the two updates below, because it works from the previous step and time.
    // Called after them, it would see a gap of zero and go one step too high. The step stored next
    // uses the same formula and has to stay in line with it.
    const float pitch = NextCoinPitch();
    m_CoinStep =
        now - m_LastCoinTime <= CoinStreakGap ? std::min(m_CoinStep + 1, std::max(CoinMaxSteps, 0)) : 0;
    m_LastCoinTime = now;
    Play(Clips.Coin, CoinVolume, pitch);
}

void GameSounds::OnButtonClicked(engine::Button& /*i_Button*/)
{
    SoundManager& sound = SoundManager::Instance();
    // The click does not pass through Play, so the last clip and pitch are recorded here.
    m_LastClip = sound.UIClickSFX;
    m_LastPitch = 1.0f;
    sound.PlayUIClickSound();
}

void GameSounds::OnLevelCompleted()
{
    Play(Clips.Win, 1.0f);
}

void GameSounds::OnLevelFailed()
{
    Play(Clips.Lose, 1.0f);
    // A declined revive then finds the flag set and stays silent. After an accepted one,
    // OnLevelContinue has cleared it, so the end of the run is heard again.
    m_LoseHeard = true;
}

void GameSounds::OnLevelFailedNoContinue()
{
    // A failure for good sounds once: not again when the player declines the revive offer that
    // already sounded it, but when the run ends after a revive or with no revive to offer.
    if (!m_LoseHeard)
    {
        Play(Clips.Lose, 1.0f);
    }
    m_LoseHeard = false;
}

void GameSounds::OnLevelContinue()
{
    m_LoseHeard = false;
}
}  // namespace TorvinSDKSlim
