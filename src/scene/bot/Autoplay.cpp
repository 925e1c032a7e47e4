#include "scene/bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <ostream>
#include <utility>

#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "gameplay/HitHandler.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scene/art/CharacterRig.h"
#include "scene/session/GameSession.h"
#include "ui/settings/RateUsPopUp.h"

namespace scene
{
namespace
{
using TorvinSDKSlim::eGameState;
using TorvinSDKSlim::eObjectType;
using TorvinSDKSlim::GameManager;
using TorvinSDKSlim::ObjectHandler;
using TorvinSDKSlim::ObjectSpawner;
using TorvinSDKSlim::PlayerController;
using TorvinSDKSlim::PlayerMotor;

// Belt objects of the longest levels, with room to spare, so a level's bookkeeping never grows.
constexpr std::size_t k_MaxObjects = 128;

// How far ahead of a strike the player plays safe with unbreakable objects: the area must stay
// clear of them a little longer and a little wider than the strike needs, because the hit area
// only learns of an object at the next physics step.
constexpr float k_SafetySeconds = 0.1f;
constexpr float k_SafetyDistance = 0.15f;
// A breakable object counts as a target only when its centre will be well inside the area at the
// impact, not near its edge.
constexpr float k_TargetInset = 0.15f;

bool Overlaps(float i_Min0, float i_Max0, float i_Min1, float i_Max1)
{
    return i_Min0 < i_Max1 && i_Min1 < i_Max0;
}

PlayerMotor* Player()
{
    PlayerController* controller = PlayerController::Find();
    return controller != nullptr ? controller->GetPlayer() : nullptr;
}
}  // namespace

std::string FormatLevel(const LevelResult& i_Result)
{
    char line[256];
    std::snprintf(
        line, sizeof(line),
        "level %d %s objects=%d smashed=%d missed=%d unbreakable_hits=%d multiplier=%d time=%.2f ads=%s "
        "coins=%d screen=",
        i_Result.level, i_Result.won ? "won" : "lost", i_Result.objects, i_Result.smashed, i_Result.missed,
        i_Result.unbreakableHits, i_Result.multiplier, i_Result.seconds, i_Result.ads.c_str(),
        i_Result.coins);
    return line + (i_Result.screens.empty() ? std::string("none") : i_Result.screens);
}

bool ParsePlayerKind(std::string_view i_Name, ePlayerKind& o_Kind)
{
    static constexpr std::pair<std::string_view, ePlayerKind> k_Names[] = {
        {"perfect", ePlayerKind::Good},    {"human", ePlayerKind::Human},
        {"random", ePlayerKind::Random},   {"never", ePlayerKind::NeverPress},
        {"hold", ePlayerKind::AlwaysHold},
    };
    for (const auto& [name, kind] : k_Names)
    {
        if (name == i_Name)
        {
            o_Kind = kind;
            return true;
        }
    }
    return false;
}

AutoplayBot::AutoplayBot(engine::Engine& i_Engine, GameSession& i_Session, const AutoplayOptions& i_Options)
    : m_Engine(i_Engine), m_Session(i_Session), m_Options(i_Options), m_Random(i_Options.seed)
{
    // Endless runs (benchmarks) grow the list only at level ends.
    m_Results.reserve(static_cast<std::size_t>(std::clamp(m_Options.levels, 0, 1024)));
    m_Seen.reserve(k_MaxObjects);
}

bool AutoplayBot::IsDone() const
{
    return m_Stuck || static_cast<int>(m_Results.size()) >= m_Options.levels;
}

void AutoplayBot::Step()
{
    Act();
    m_Engine.Frame(m_Options.frameTime);
    Look();
}

engine::Vector2 AutoplayBot::TouchPoint() const
{
    // Lower middle of the screen: on the input surface and clear of the multiplier at the top.
    return {0.5f * static_cast<float>(engine::Input::ScreenWidth()),
            0.65f * static_cast<float>(engine::Input::ScreenHeight())};
}

void AutoplayBot::SetFinger(bool i_Down)
{
    if (i_Down == m_FingerDown)
    {
        return;
    }
    m_FingerDown = i_Down;
    ++m_PointerEvents;
    if (i_Down)
    {
        engine::Input::Instance().QueueDown(TouchPoint());
    }
    else
    {
        engine::Input::Instance().QueueUp(TouchPoint());
    }
}

void AutoplayBot::Tap()
{
    // On the start screen the tap goes where its button is; elsewhere to the play area.
    ScreenAnswer start;
    TapAt(AnswerShownScreen(m_Options.screens, start) && start.screen == "Screen_Welcome" ? start.point
                                                                                          : TouchPoint());
}

void AutoplayBot::TapAt(engine::Vector2 i_Point)
{
    engine::Input& input = engine::Input::Instance();
    input.QueueDown(i_Point);
    input.QueueUp(i_Point);
    m_PointerEvents += 2;
}

void AutoplayBot::NoteAnswer(const ScreenAnswer& i_Answer)
{
    if (m_Results.empty() || m_Results.back().settled)
    {
        return;
    }
    std::string& screens = m_Results.back().screens;
    if (!screens.empty())
    {
        screens += ',';
    }
    screens.append(i_Answer.screen);
    screens += ':';
    screens.append(i_Answer.answer);
}

void AutoplayBot::AnswerScreen()
{
    SetFinger(false);
    if (m_StateTime < m_Options.resultDelay ||
        (m_LastAnswerTime >= 0.0f && m_StateTime - m_LastAnswerTime < 1.0f))
    {
        return;
    }
    ScreenAnswer answer;
    if (AnswerShownScreen(m_Options.screens, answer) && answer.screen != "Screen_Welcome")
    {
        TapAt(answer.point);
        NoteAnswer(answer);
        m_LastAnswerTime = m_StateTime;
    }
}

engine::Vector2 AutoplayBot::RandomPoint()
{
    return {Uniform() * static_cast<float>(engine::Input::ScreenWidth()),
            Uniform() * static_cast<float>(engine::Input::ScreenHeight())};
}

void AutoplayBot::ActRandom(GameManager& i_Manager)
{
    engine::Input& input = engine::Input::Instance();
    // The finger goes down and up anywhere, in every state, and a quick tap now and then.
    if (Uniform() < 0.08f)
    {
        const engine::Vector2 point = RandomPoint();
        m_FingerDown = !m_FingerDown;
        m_FingerDown ? input.QueueDown(point) : input.QueueUp(point);
        ++m_PointerEvents;
    }
    if (!m_FingerDown && Uniform() < 0.03f)
    {
        const engine::Vector2 point = RandomPoint();
        input.QueueDown(point);
        input.QueueUp(point);
        m_PointerEvents += 2;
    }
    if (m_StateTime < m_AnswerAt)
    {
        return;
    }
    switch (i_Manager.GameState)
    {
        case eGameState::GamePreOver:
        case eGameState::GameOver:
        case eGameState::Finished:
        {
            // Any button of the result screen that can be tapped now, the video buttons too.
            ScreenAnswer answer;
            if (AnyButtonOfShownScreen(Uniform(), true, answer))
            {
                TapAt(answer.point);
                NoteAnswer(answer);
                m_AnswerAt = m_StateTime + 1.0f;
                // Half the time another tap lands in the very frame of a restart.
                if (answer.answer == "restart" && Uniform() < 0.5f)
                {
                    TapAt(TouchPoint());
                }
            }
            break;
        }
        default:
            break;
    }
}

bool AutoplayBot::IsLevelLaidOut() const
{
    // After a reset the spawner lays out the next level one frame later; until then its list
    // still names the previous level's objects, back in their pools.
    const ObjectSpawner* spawner = ObjectSpawner::Find();
    if (!m_Session.IsLevelBuilt() || spawner == nullptr || spawner->ObjectHandlers().empty())
    {
        return false;
    }
    const ObjectHandler* first = spawner->ObjectHandlers().front().Get();
    return first != nullptr && first->Object().ActiveInHierarchy() && !first->IsDespawned;
}

bool AutoplayBot::AnswerRateUs()
{
    // The rate-us popup covers everything while it is up: a player who does not rate yet taps
    // "Later" on it, a moment after it appears.
    TorvinSDKSlim::GameManager* manager = GameManager::Find();
    if (m_RateUs.Get() == nullptr && m_RateUsSearchedIn.Get() != manager)
    {
        m_RateUs = engine::FindObjectOfType<TorvinSDKSlim::RateUsPopUp>(true);
        m_RateUsSearchedIn = manager;
    }
    const TorvinSDKSlim::RateUsPopUp* popup = m_RateUs.Get();
    if (popup == nullptr || !popup->Object().ActiveInHierarchy() || !popup->IsOpen())
    {
        m_RateUsSeenAt = -1.0;
        return false;
    }
    SetFinger(false);
    if (m_RateUsSeenAt < 0.0)
    {
        m_RateUsSeenAt = m_GameSeconds;
    }
    const engine::Button* later = popup->ButtonLater.Get();
    const engine::RectTransform* rect =
        later != nullptr ? later->GetComponent<engine::RectTransform>() : nullptr;
    if (rect != nullptr && m_GameSeconds - m_RateUsSeenAt >= m_Options.tapDelay)
    {
        const engine::Vector2 point = rect->ScreenRect().Center();
        engine::Input::Instance().QueueDown(point);
        engine::Input::Instance().QueueUp(point);
        m_PointerEvents += 2;
        m_RateUsSeenAt = m_GameSeconds + 1.0;  // wait for it to close before tapping again
    }
    return true;
}

void AutoplayBot::Act()
{
    // The bot only looks at the game: before the game scene is up (the loading scene) it waits.
    GameManager* found = GameManager::Find();
    if (found == nullptr)
    {
        SetFinger(false);
        return;
    }
    GameManager& manager = *found;
    if (AnswerRateUs())
    {
        return;
    }
    if (m_Options.player == ePlayerKind::Random)
    {
        ActRandom(manager);
        return;
    }
    switch (manager.GameState)
    {
        case eGameState::Idle:
            SetFinger(false);
            // A tap that did not start the level (it landed on an overlay, such as the countdown
            // before an interstitial) is repeated, as a player would.
            if (m_LevelsStarted < m_Options.levels && (!m_Tapped || m_StateTime >= m_RetapAt) &&
                m_StateTime >= m_Options.tapDelay && IsLevelLaidOut())
            {
                Tap();
                m_Tapped = true;
                m_RetapAt = m_StateTime + 1.0f;
            }
            break;
        case eGameState::Playing:
            if (m_Options.player == ePlayerKind::Human)
            {
                SetFinger(m_LevelOpen && HumanFinger());
            }
            else
            {
                SetFinger(m_LevelOpen && WantsFingerDown());
            }
            break;
        case eGameState::GamePreOver:
        case eGameState::GameOver:
        case eGameState::Finished:
            AnswerScreen();
            break;
        case eGameState::Paused:
        case eGameState::IsReloading:
            SetFinger(false);
            break;
    }
}

void AutoplayBot::Look()
{
    const float dt = engine::Time::DeltaTime();
    ++m_Frames;
    m_GameSeconds += dt;

    const GameManager* manager = GameManager::Find();
    const int state = manager != nullptr ? static_cast<int>(manager->GameState) : -1;
    if (state != m_LastState)
    {
        const bool ended = m_LastState == static_cast<int>(eGameState::GamePreOver) ||
                           m_LastState == static_cast<int>(eGameState::GameOver) ||
                           m_LastState == static_cast<int>(eGameState::Finished);
        if (ended && state == static_cast<int>(eGameState::Idle))
        {
            ++m_Resets;
        }
        // The game has moved on from the screens of the last level: its line is complete.
        if (state == static_cast<int>(eGameState::Idle) || state == static_cast<int>(eGameState::Playing))
        {
            SettleLast();
        }
        m_LastAnswerTime = -1.0f;
        m_LastState = state;
        m_StateTime = 0.0f;
        m_StateFrames = 0;
        m_AnswerAt = 2.0f * m_Options.resultDelay * Uniform();
    }
    else
    {
        m_StateTime += dt;
        ++m_StateFrames;
    }
    // No state but a pause may last for ever: a game that stays in one is stuck.
    if (m_StateFrames >= m_Options.maxFramesPerLevel && state != static_cast<int>(eGameState::Paused) &&
        !IsDone())
    {
        m_Stuck = true;
        if (m_LevelOpen)
        {
            CloseLevel(false);
        }
        if (!m_Results.empty() && !m_Results.back().settled)
        {
            m_Results.back().ads = m_AdsSeen.Take();
        }
        return;
    }

    const eGameState gameState = static_cast<eGameState>(state);
    if (!m_LevelOpen && gameState == eGameState::Playing && m_LevelsStarted < m_Options.levels)
    {
        OpenLevel();
    }
    if (!m_LevelOpen)
    {
        return;
    }
    m_Current.seconds += dt;
    ++m_LevelFrames;
    CountObjects();
    switch (gameState)
    {
        case eGameState::Finished:
            CloseLevel(true);
            break;
        case eGameState::GamePreOver:
        case eGameState::GameOver:
            CloseLevel(false);
            break;
        case eGameState::Idle:
            // Reset without a screen in between: nothing is left to answer.
            CloseLevel(false);
            SettleLast();
            break;
        default:
            if (m_LevelFrames >= m_Options.maxFramesPerLevel)
            {
                m_Stuck = true;
                CloseLevel(false);
            }
            break;
    }
}

void AutoplayBot::OpenLevel()
{
    m_LevelOpen = true;
    m_Tapped = false;
    ++m_LevelsStarted;
    m_LevelFrames = 0;
    m_Current = LevelResult{};
    const TorvinSDKSlim::StorageManager* storage = TorvinSDKSlim::StorageManager::Find();
    m_Current.level = storage != nullptr ? storage->CurrentLevel() : 0;
    m_Seen.clear();
    const ObjectSpawner* spawner = ObjectSpawner::Find();
    if (spawner == nullptr)
    {
        return;
    }
    for (const engine::Ref<ObjectHandler>& ref : spawner->ObjectHandlers())
    {
        ObjectHandler* handler = ref.Get();
        if (handler == nullptr || m_Seen.size() >= k_MaxObjects)
        {
            continue;
        }
        Seen seen;
        seen.handler = handler;
        seen.collider = handler->GetComponent<engine::BoxCollider>();
        seen.overlooked = m_Options.player == ePlayerKind::Human && Uniform() < m_Options.lapseChance;
        m_Seen.push_back(seen);
    }
    // Nearest first, so that a look ahead can stop at the first object out of its reach.
    std::sort(m_Seen.begin(), m_Seen.end(),
              [](const Seen& i_A, const Seen& i_B) { return NearEnd(i_A) < NearEnd(i_B); });
    m_Current.objects = static_cast<int>(m_Seen.size());
    m_Decisions.clear();
    m_IntentSpent = false;
    if (m_Options.player == ePlayerKind::Human)
    {
        AimNextPress();
    }
}

void AutoplayBot::SettleLast()
{
    if (m_Results.empty() || m_Results.back().settled || m_LevelOpen)
    {
        return;
    }
    LevelResult& last = m_Results.back();
    last.settled = true;
    // The screens after a level play their videos (triple, revive) before the game moves on, so
    // the level's ads are counted up to here, not up to its end.
    last.ads = m_AdsSeen.Take();
    const TorvinSDKSlim::StorageManager* storage = TorvinSDKSlim::StorageManager::Find();
    last.coins = storage != nullptr ? storage->CoinsAmount() : 0;
}

void AutoplayBot::CloseLevel(bool i_Won)
{
    m_LevelOpen = false;
    m_Current.won = i_Won;
    if (PlayerMotor* motor = Player())
    {
        if (const TorvinSDKSlim::MultiplierHandler* multiplier = motor->GetMultiplier())
        {
            m_Current.multiplier = multiplier->CurrentMultiplier();
        }
    }
    m_Results.push_back(m_Current);
}

void AutoplayBot::CountObjects()
{
    for (Seen& seen : m_Seen)
    {
        const ObjectHandler* handler = seen.handler.Get();
        if (handler == nullptr)
        {
            continue;
        }
        const bool breakable = handler->ObjectType == eObjectType::Breakable;
        if (!seen.destroyed && handler->IsDestroyed)
        {
            seen.destroyed = true;
            ++(breakable ? m_Current.smashed : m_Current.unbreakableHits);
        }
        // The object decides at its pass whether it was whole; a strike cannot reach it after.
        if (breakable && !seen.passed && handler->IsDone())
        {
            seen.passed = true;
            if (!handler->IsDestroyed)
            {
                ++m_Current.missed;
            }
        }
    }
}

AutoplayBot::Box AutoplayBot::WorldBox(const engine::BoxCollider& i_Collider)
{
    // The box around the collider's eight corners: its centre moved by the matrix, and along
    // each world axis the half sizes carried by the absolute values of the matrix's rotation
    // and scale.
    const engine::Matrix4& world = i_Collider.GetTransform().LocalToWorld();
    const engine::Vector3 half = 0.5f * i_Collider.Size();
    const engine::Vector3 centre = engine::Vector3(world * engine::Vector4(i_Collider.Center(), 1.0f));
    const engine::Vector3 extent = glm::abs(engine::Vector3(world[0])) * half.x +
                                   glm::abs(engine::Vector3(world[1])) * half.y +
                                   glm::abs(engine::Vector3(world[2])) * half.z;
    return Box{centre - extent, centre + extent};
}

float AutoplayBot::NearEnd(const Seen& i_Seen)
{
    const engine::BoxCollider* collider = i_Seen.collider.Get();
    return collider != nullptr ? WorldBox(*collider).min.z : std::numeric_limits<float>::infinity();
}

void AutoplayBot::AimNextPress()
{
    const float mean = m_Options.reactionSeconds;
    std::normal_distribution<float> reaction(mean, m_Options.reactionSpreadSeconds);
    m_Reaction = std::clamp(reaction(m_Random), 0.5f * mean, 1.5f * mean);
    std::normal_distribution<float> aim(0.0f, m_Options.timingSpreadSeconds);
    m_TimingError = aim(m_Random);
    if (Uniform() < m_Options.slipChance)
    {
        m_TimingError += Uniform() < 0.5f ? -m_Options.slipSeconds : m_Options.slipSeconds;
    }
    std::normal_distribution<float> hold(0.0f, m_Options.holdSpreadSeconds);
    m_HoldError = std::clamp(hold(m_Random), -0.5f * m_Reaction, m_Reaction);
}

bool AutoplayBot::HumanFinger()
{
    // What the player decides now takes effect a reaction time later. The aim anticipates the
    // usual reaction time, give or take this press's timing error (positive: early); this
    // press's own reaction then differs from the usual one.
    const float frame = m_Options.frameTime;
    m_Decisions.push_front(WantsFingerDown(m_Options.reactionSeconds + m_TimingError));
    const auto framesAgo = [frame](float i_Seconds)
    { return static_cast<std::size_t>(std::max(0.0f, std::round(i_Seconds / frame))); };
    const std::size_t history = framesAgo(2.5f * m_Options.reactionSeconds) + 1;
    while (m_Decisions.size() > history)
    {
        m_Decisions.pop_back();
    }
    const auto decided = [this](std::size_t i_Ago)
    { return i_Ago < m_Decisions.size() && m_Decisions[i_Ago]; };

    const std::size_t reaction = framesAgo(m_Reaction);
    const bool intent = decided(reaction);
    if (!intent)
    {
        m_IntentSpent = false;
    }
    if (!m_FingerDown)
    {
        if (!intent || m_IntentSpent)
        {
            return false;
        }
        return true;
    }

    // Held: a late lift keeps the finger down while any decision of the hold error's span after
    // the intent says so; an early lift lets go as soon as one of the newer decisions says up.
    bool keep = intent;
    const std::size_t hold = framesAgo(std::abs(m_HoldError));
    if (m_HoldError >= 0.0f)
    {
        for (std::size_t ago = reaction; !keep && ago <= reaction + hold; ++ago)
        {
            keep = decided(ago);
        }
    }
    else
    {
        for (std::size_t ago = reaction >= hold ? reaction - hold : 0; keep && ago < reaction; ++ago)
        {
            keep = decided(ago);
        }
    }
    if (!keep)
    {
        // A press ends: aim the next one.
        m_IntentSpent = intent;
        AimNextPress();
    }
    return keep;
}

bool AutoplayBot::WantsFingerDown(float i_Lead)
{
    switch (m_Options.player)
    {
        case ePlayerKind::NeverPress:
            return false;
        case ePlayerKind::AlwaysHold:
            return true;
        case ePlayerKind::Good:
        case ePlayerKind::Human:
        case ePlayerKind::Random:
            break;
    }
    PlayerMotor* motor = Player();
    TorvinSDKSlim::HitHandler* hitArea = motor != nullptr ? motor->GetHitArea() : nullptr;
    if (hitArea == nullptr || !hitArea->Object().ActiveInHierarchy())
    {
        return false;
    }
    const engine::BoxCollider* areaCollider = hitArea->GetComponent<engine::BoxCollider>();
    if (areaCollider == nullptr)
    {
        return false;
    }
    const Box area = WorldBox(*areaCollider);

    // The walking speed, as the character's body moves it.
    const engine::Rigidbody* body = motor->GetComponent<engine::Rigidbody>();
    const float speed = body != nullptr ? std::max(0.0f, body->Velocity().z) : 0.0f;

    // A press starts a strike in the coming frame; it lands after the wind-up, which is quicker
    // in fever. Unbreakable objects must stay clear for the slowest wind-up.
    const float frame = m_Options.frameTime;
    const float normalWindUp = TorvinSDKSlim::art::k_StrikeImpact / PlayerMotor::k_NormalDamageSpeed;
    const float windUp =
        motor->IsFever() ? TorvinSDKSlim::art::k_StrikeImpact / motor->DamageSpeed : normalWindUp;
    const float impact = windUp + frame + i_Lead;
    // A human's lead is a guess: a late one looks too little ahead for unbreakable objects too.
    const float clearUntil = normalWindUp + 2.0f * frame + k_SafetySeconds + i_Lead;

    // Nothing that begins beyond this can be struck or be in the way; the objects are in the
    // order of their near ends (they stand still in play), so the rest lie beyond it too.
    const float horizon = area.max.z + speed * std::max(impact, clearUntil) + k_SafetyDistance;
    bool target = false;
    for (const Seen& seen : m_Seen)
    {
        const ObjectHandler* handler = seen.handler.Get();
        const engine::BoxCollider* collider = seen.collider.Get();
        if (handler == nullptr || collider == nullptr || handler->IsDespawned || handler->IsDestroyed ||
            !handler->Object().ActiveInHierarchy())
        {
            continue;
        }
        const Box box = WorldBox(*collider);
        if (box.min.z >= horizon)
        {
            break;
        }
        if (!Overlaps(area.min.x, area.max.x, box.min.x, box.max.x) ||
            !Overlaps(area.min.y, area.max.y, box.min.y, box.max.y))
        {
            continue;
        }
        if (handler->ObjectType == eObjectType::UnBreakable)
        {
            // Anywhere the area sweeps over from the earliest possible impact until the latest;
            // what has left the area by the impact does not matter (the area learns of an exit
            // at a physics step, so the sweep begins a little before it).
            const float earliest = area.min.z + speed * std::max(0.0f, i_Lead + windUp - 2.0f * frame);
            if (Overlaps(earliest - k_SafetyDistance, area.max.z + speed * clearUntil + k_SafetyDistance,
                         box.min.z, box.max.z))
            {
                return false;
            }
            continue;
        }
        if (seen.overlooked)
        {
            continue;
        }
        // Aimed at the middle of the object: a strike that lands with its centre inside the area
        // reaches a thin object too, while one aimed at its leading edge misses it by a hair, and
        // at a brisk walk a missed strike leaves no time for another before the object is past.
        const float ahead = speed * impact;
        const float centre = 0.5f * (box.min.z + box.max.z);
        if (centre > area.min.z + ahead + k_TargetInset && centre < area.max.z + ahead - k_TargetInset)
        {
            target = true;
        }
    }
    return target;
}

int RunAutoplay(engine::Engine& i_Engine, GameSession& i_Session, const AutoplayOptions& i_Options,
                std::ostream& o_Out, const std::function<bool(const AutoplayBot&)>& i_AfterFrame)
{
    const std::clock_t cpuStart = std::clock();
    AutoplayBot bot(i_Engine, i_Session, i_Options);
    std::size_t printed = 0;
    // After the last level the bot still answers its screens, so that its line carries the coins.
    int settling = 0;
    while (!bot.IsDone() || (!bot.IsStuck() && !bot.IsSettled() && settling++ < i_Options.maxFramesPerLevel))
    {
        bot.Step();
        for (; printed < bot.Results().size() && bot.Results()[printed].settled; ++printed)
        {
            o_Out << FormatLevel(bot.Results()[printed]) << '\n';
        }
        if (i_AfterFrame && !i_AfterFrame(bot))
        {
            break;
        }
    }
    for (; printed < bot.Results().size(); ++printed)
    {
        o_Out << FormatLevel(bot.Results()[printed]) << '\n';
    }
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    int won = 0;
    for (const LevelResult& result : bot.Results())
    {
        won += result.won ? 1 : 0;
    }
    const int played = static_cast<int>(bot.Results().size());
    if (bot.IsStuck())
    {
        o_Out << "error ";
        if (!bot.Results().empty())
        {
            o_Out << "level " << bot.Results().back().level << ' ';
        }
        o_Out << "the game did not move on within " << i_Options.maxFramesPerLevel << " frames\n";
    }
    char summary[256];
    std::snprintf(summary, sizeof(summary),
                  "summary levels=%d won=%d lost=%d frames=%lld game_seconds=%.2f cpu_seconds=%.3f "
                  "pointer_events=%lld resets=%d stuck=%d",
                  played, won, played - won, static_cast<long long>(bot.Frames()), bot.GameSeconds(),
                  cpuSeconds, static_cast<long long>(bot.PointerEvents()), bot.Resets(),
                  bot.IsStuck() ? 1 : 0);
    o_Out << summary << std::endl;
    return bot.IsStuck() ? 1 : 0;
}
}  // namespace scene
