#pragma once
// The game's sound effects: listens to the gameplay and game-flow events and plays the authored
// clips through the sound manager — a smash per object family (a clip picked among its variants,
// never the same one twice in a row, at a slightly varied pitch so that repeats do not tire), a
// clank when an unbreakable object is struck outside fever, a low "whomp" for a missed object,
// fever start and end, a coin sound per coin that lands in the counter (each arrival within a
// streak a semitone higher), the UI click for every button, and the win and lose stingers.
// Its random stream is its own, so sound never changes what a seeded run plays.
#include <array>
#include <cstdint>
#include <vector>

#include "framework/ObjectTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace engine
{
class Button;
}

namespace TorvinSDKSlim
{
class MultiplierHandler;
class ObjectHandler;

// How a smashed object sounds.
enum class eSmashFamily : int
{
    Juicy = 0,    // fruit, tomato, egg
    Ceramic = 1,  // plate, mug, bowl, coffee
    Hard = 2,     // phone, toy car, can
    Creamy = 3,   // chocolate, cakes, ice cream, cheese
    Squeaky = 4,  // rubber toys
};
inline constexpr int k_SmashFamilyCount = 5;

eSmashFamily SmashFamilyOf(eBreakableObjectTypes i_Type);

struct GameSoundClips
{
    std::array<std::vector<engine::AudioClipPtr>, k_SmashFamilyCount> Smash;
    engine::AudioClipPtr UnbreakableHit;
    engine::AudioClipPtr Miss;
    engine::AudioClipPtr FeverStart;
    engine::AudioClipPtr FeverEnd;
    engine::AudioClipPtr Coin;
    engine::AudioClipPtr Win;
    engine::AudioClipPtr Lose;
};

class GameSounds : public engine::Component
{
  public:
    GameSoundClips Clips;
    // Smash pitch varies uniformly in [1 - PitchJitter, 1 + PitchJitter].
    float PitchJitter = 0.06f;
    // Coins landing less than CoinStreakGap seconds apart form a streak; each one plays a
    // semitone above the last, up to CoinMaxSteps semitones.
    float CoinStreakGap = 0.6f;
    int CoinMaxSteps = 12;
    float SmashVolume = 0.9f;
    float CoinVolume = 0.6f;

    void SeedRandom(uint64_t i_Seed) { m_Random.Seed(i_Seed); }
    // The pitch the next coin will play at, and the last effect played with its pitch (for tests
    // and tools).
    float NextCoinPitch() const;
    const engine::AudioClipPtr& LastClip() const { return m_LastClip; }
    float LastPitch() const { return m_LastPitch; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    void OnObjectStruck(const ObjectHandler& i_Object, bool i_IsFeverEnabled);
    void OnObjectMissed(const ObjectHandler& i_Object);
    void OnFeverStarted();
    void OnFeverEnded();
    void OnCoinsChanged(int i_Amount);
    void OnButtonClicked(engine::Button& i_Button);
    void OnLevelCompleted();
    void OnLevelFailed();
    void OnLevelFailedNoContinue();
    void OnLevelContinue();  // also at a level's start: the run plays on, no failure sounded
    void SubscribeFever(bool i_Subscribe);
    void PlaySmash(eSmashFamily i_Family);
    void Play(const engine::AudioClipPtr& i_Clip, float i_Volume, float i_Pitch = 1.0f);

    engine::Random m_Random{0x5eed50u};
    std::array<int, k_SmashFamilyCount> m_LastVariant{-1, -1, -1, -1, -1};
    engine::Ref<MultiplierHandler> m_Multiplier;
    bool m_FeverSubscribed = false;
    bool m_InFever = false;
    int m_LastCoins = 0;
    int m_CoinStep = 0;
    double m_LastCoinTime = -1.0e9;
    engine::AudioClipPtr m_LastClip;
    float m_LastPitch = 1.0f;
    bool m_LoseHeard = false;  // the failure of this run has sounded (the revive offer)
};
}  // namespace TorvinSDKSlim
