#pragma once
// The autoplay bot: plays whole levels of a running game the way a player would, through the
// real pointer path only. It queues pointer events on engine::Input (a tap on the full-screen
// input surface to start an idle level; the finger held or lifted while playing) and never calls
// gameplay operations to strike or start. It decides from what the scene shows: where the belt
// objects stand relative to the character's hit area, how fast the character walks, whether it
// burns with fever.
//
// Results are counted from the game's own state, not from the bot's intentions: an object counts
// as smashed or struck once the object itself says it was destroyed, a breakable one as missed
// once it reports being passed while still whole.
//
// Every screen is answered through the pointer too, on its real buttons (ScreenAnswers.h): tap
// to start, the revive offer (watch or decline, by policy), the completed screen (collect, or
// triple through the video, by policy) and the failed screen's restart. A level's line is
// complete once its screens are answered and the game has moved on: it then carries the stored
// coin total and the screens answered.
//
// With the same seed, data and frame time a run gives the same results (the physics, the random
// source and the frame are deterministic).
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "scene/bot/AdsSeen.h"
#include "scene/bot/ScreenAnswers.h"

namespace engine
{
class BoxCollider;
class Engine;
}  // namespace engine

namespace TorvinSDKSlim
{
class GameManager;
class ObjectHandler;
class RateUsPopUp;
}  // namespace TorvinSDKSlim

namespace scene
{
class GameSession;

enum class ePlayerKind
{
    Good,        // strikes breakable objects and lets unbreakable ones pass, on the exact frame
    NeverPress,  // taps to start, then never touches the screen
    AlwaysHold,  // taps to start, then holds the finger down the whole level
    Human,       // the good player's aim, seen with a reaction delay and pressed a little early
                 // or late, now and then by a lot
    Random,      // presses, lifts and taps anywhere at random moments, in every state; answers
                 // the result screens at random moments, revives or declines at random
};

// "perfect" (Good), "human", "random", "never", "hold"; false for any other name.
bool ParsePlayerKind(std::string_view i_Name, ePlayerKind& o_Kind);

struct AutoplayOptions
{
    int levels = 1;
    float frameTime = 1.0f / 60.0f;
    ePlayerKind player = ePlayerKind::Good;
    // A level that has not ended after this many frames stops the run as stuck.
    int maxFramesPerLevel = 60 * 120;
    // Game seconds the player looks at a laid-out idle level before tapping, and at a result
    // screen before answering it.
    float tapDelay = 0.25f;
    float resultDelay = 1.0f;
    // The bot's own random source (Human and Random players); the game's source is left alone.
    uint64_t seed = 1;
    // Human player. Each press has its own reaction time (the delay from seeing to the finger
    // moving, mean and spread); the aim anticipates the mean delay, so a slow or quick reaction
    // shifts the press. On top of that the aim itself is off by timingSpreadSeconds, and now and
    // then a press slips by slipSeconds, early or late. The finger is lifted a reaction time after
    // the player sees there is nothing left to strike, plus a hold error (positive: held too long,
    // so a second strike may follow; negative: lifted too soon). Now and then an object is
    // overlooked and not pressed for at all (lapseChance, drawn per object).
    float reactionSeconds = 0.25f;
    float reactionSpreadSeconds = 0.04f;
    float timingSpreadSeconds = 0.04f;
    float slipChance = 0.1f;
    float slipSeconds = 0.15f;
    float holdSpreadSeconds = 0.06f;
    float lapseChance = 0.02f;
    // Which buttons the bot taps on the result screens.
    ScreenPolicy screens;
};

struct LevelResult
{
    int level = 0;
    bool won = false;
    int objects = 0;
    int smashed = 0;
    int missed = 0;
    int unbreakableHits = 0;
    int multiplier = 0;
    double seconds = 0.0;
    // Filled once the screens after the level are answered and the game has moved on: the stored
    // coin total then, and the screens answered ("Screen_LevelCompleted:collect", ...).
    bool settled = false;
    int coins = 0;
    std::string screens;
    std::string ads = "none";  // ads shown from the previous level's screens to this one's (AdsSeen)
};

// "level <n> <won|lost> objects=<k> smashed=<s> missed=<m> unbreakable_hits=<u> multiplier=<x>
// time=<game seconds> ads=<none|banner+interstitial+rewarded...> coins=<stored total after the
// level> screen=<screen:answer,...|none>".
std::string FormatLevel(const LevelResult& i_Result);

class AutoplayBot
{
  public:
    AutoplayBot(engine::Engine& i_Engine, GameSession& i_Session, const AutoplayOptions& i_Options);

    // One frame: act on what the previous frame showed, run the engine for frameTime, then look.
    void Step();

    // Every requested level has ended, or one of them got stuck.
    bool IsDone() const;
    // A level that did not end, or a state the game never left, within maxFramesPerLevel.
    bool IsStuck() const { return m_Stuck; }
    const std::vector<LevelResult>& Results() const { return m_Results; }
    int64_t Frames() const { return m_Frames; }
    // Pointer events the bot has queued (a tap is two).
    int64_t PointerEvents() const { return m_PointerEvents; }
    // Game resets seen after a level end (the bot's answers to the result screens lead there).
    int Resets() const { return m_Resets; }
    // The last level's screens are answered and the game has moved on (or no level ended yet).
    bool IsSettled() const { return m_Results.empty() || m_Results.back().settled; }
    double GameSeconds() const { return m_GameSeconds; }
    bool IsFingerDown() const { return m_FingerDown; }

  private:
    struct Box
    {
        engine::Vector3 min{0.0f};
        engine::Vector3 max{0.0f};
    };
    // What the bot has already seen of one placed object.
    struct Seen
    {
        engine::Ref<TorvinSDKSlim::ObjectHandler> handler;
        engine::Ref<engine::BoxCollider> collider;
        bool destroyed = false;
        bool passed = false;
        bool overlooked = false;  // a human player does not press for it
    };

    void Act();
    void Look();
    void OpenLevel();
    void CloseLevel(bool i_Won);
    // Completes the last level's line once the game has moved on from its screens.
    void SettleLast();
    void CountObjects();
    // i_Lead: extra seconds the aim looks ahead (a human's anticipation and timing error).
    bool WantsFingerDown(float i_Lead = 0.0f);
    bool HumanFinger();
    // Draws the reaction, aim and hold errors of the next press.
    void AimNextPress();
    void ActRandom(TorvinSDKSlim::GameManager& i_Manager);
    engine::Vector2 RandomPoint();
    float Uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Random); }
    bool IsLevelLaidOut() const;
    void SetFinger(bool i_Down);
    void Tap();
    void TapAt(engine::Vector2 i_Point);
    // Taps the answer to the shown result screen, at most once a second of the state.
    void AnswerScreen();
    void NoteAnswer(const ScreenAnswer& i_Answer);
    // Answers the rate-us popup when it is up; true while it is.
    bool AnswerRateUs();
    engine::Vector2 TouchPoint() const;
    static Box WorldBox(const engine::BoxCollider& i_Collider);
    // Where the object's box begins along the belt (+infinity without a collider).
    static float NearEnd(const Seen& i_Seen);

    engine::Engine& m_Engine;
    GameSession& m_Session;
    AutoplayOptions m_Options;

    std::vector<LevelResult> m_Results;
    AdsSeen m_AdsSeen;
    std::vector<Seen> m_Seen;
    LevelResult m_Current;
    bool m_LevelOpen = false;
    int m_LevelFrames = 0;
    int m_LevelsStarted = 0;
    bool m_Stuck = false;

    bool m_FingerDown = false;
    bool m_Tapped = false;
    float m_RetapAt = 0.0f;
    int m_LastState = -1;
    float m_StateTime = 0.0f;
    int m_StateFrames = 0;

    std::mt19937_64 m_Random;
    int64_t m_PointerEvents = 0;
    int m_Resets = 0;
    // Human player: the recent decisions, newest first (a press reads the one a reaction time
    // old); the reaction, aim error and hold error of the press being aimed; whether the press
    // intent was cut short by an early lift and must end before the next press.
    std::deque<bool> m_Decisions;
    float m_Reaction = 0.25f;
    float m_TimingError = 0.0f;
    float m_HoldError = 0.0f;
    bool m_IntentSpent = false;
    // Random player: when it answers the current result screen.
    float m_AnswerAt = 0.0f;
    // State time of the last tap on a result screen in this state (negative: none yet).
    float m_LastAnswerTime = -1.0f;

    int64_t m_Frames = 0;
    double m_GameSeconds = 0.0;
    // The game scene's rate-us popup, looked up once per game scene (a search walks every object).
    engine::Ref<TorvinSDKSlim::RateUsPopUp> m_RateUs;
    engine::Ref<TorvinSDKSlim::GameManager> m_RateUsSearchedIn;
    double m_RateUsSeenAt = -1.0;  // game seconds when the open rate-us popup was first seen
};

// Plays i_Options.levels levels, printing one line per level as it ends, then
// "summary levels=<N> won=<W> lost=<L> frames=<F> game_seconds=<G> cpu_seconds=<C>".
// Returns 0, or 1 when a level got stuck (an "error" line then names it). i_AfterFrame, when
// given, runs after every frame and ends the run early (summary included) by returning false.
int RunAutoplay(engine::Engine& i_Engine, GameSession& i_Session, const AutoplayOptions& i_Options,
                std::ostream& o_Out, const std::function<bool(const AutoplayBot&)>& i_AfterFrame = {});
}  // namespace scene
