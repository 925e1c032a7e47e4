#include "scene/bot/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <ostream>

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
#include "scene/art/CharacterRig.h"
#include "scene/session/GameSession.h"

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
// A breakable object counts as a target only when it will be well inside the area at the
// impact, not grazing its edge.
constexpr float k_TargetInset = 0.05f;

bool Overlaps(float i_Min0, float i_Max0, float i_Min1, float i_Max1)
{
    return i_Min0 < i_Max1 && i_Min1 < i_Max0;
}

PlayerMotor* Player()
{
    return PlayerController::Instance().GetPlayer();
}
}  // namespace

std::string FormatLevel(const LevelResult& i_Result)
{
    char line[192];
    std::snprintf(line, sizeof(line),
                  "level %d %s objects=%d smashed=%d missed=%d unbreakable_hits=%d multiplier=%d time=%.2f",
                  i_Result.level, i_Result.won ? "won" : "lost", i_Result.objects, i_Result.smashed,
                  i_Result.missed, i_Result.unbreakableHits, i_Result.multiplier, i_Result.seconds);
    return line;
}

AutoplayBot::AutoplayBot(engine::Engine& i_Engine, GameSession& i_Session, const AutoplayOptions& i_Options)
    : m_Engine(i_Engine), m_Session(i_Session), m_Options(i_Options)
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
    engine::Input& input = engine::Input::Instance();
    input.QueueDown(TouchPoint());
    input.QueueUp(TouchPoint());
}

bool AutoplayBot::IsLevelLaidOut() const
{
    // After a reset the spawner lays out the next level one frame later; until then its list
    // still names the previous level's objects, back in their pools.
    const auto& handlers = ObjectSpawner::Instance().ObjectHandlers();
    if (!m_Session.IsLevelBuilt() || handlers.empty())
    {
        return false;
    }
    const ObjectHandler* first = handlers.front().Get();
    return first != nullptr && first->Object().ActiveInHierarchy() && !first->IsDespawned;
}

void AutoplayBot::Act()
{
    GameManager& manager = GameManager::Instance();
    switch (manager.GameState)
    {
        case eGameState::Idle:
            SetFinger(false);
            if (m_LevelsStarted < m_Options.levels && !m_Tapped && m_StateTime >= m_Options.tapDelay &&
                IsLevelLaidOut())
            {
                Tap();
                m_Tapped = true;
            }
            break;
        case eGameState::Playing:
            SetFinger(m_LevelOpen && WantsFingerDown());
            break;
        case eGameState::GamePreOver:
            // Stand-in for the revive screen: the player declines the revive.
            SetFinger(false);
            if (m_StateTime >= m_Options.resultDelay)
            {
                manager.GameOver(true);
            }
            break;
        case eGameState::GameOver:
        case eGameState::Finished:
            // Stand-in for the failed screen's restart tap and for the completed screen, which
            // resets the game once its coins have flown.
            SetFinger(false);
            if (m_StateTime >= m_Options.resultDelay && !IsDone())
            {
                manager.ResetGame();
            }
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

    const int state = static_cast<int>(GameManager::Instance().GameState);
    if (state != m_LastState)
    {
        m_LastState = state;
        m_StateTime = 0.0f;
    }
    else
    {
        m_StateTime += dt;
    }

    if (PlayerMotor* motor = Player())
    {
        m_RecentZ[m_RecentNext] = motor->GetTransform().Position().z;
        m_RecentNext = (m_RecentNext + 1) % k_SpeedWindow;
        m_RecentCount = std::min(m_RecentCount + 1, k_SpeedWindow);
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
        case eGameState::Idle:
            CloseLevel(false);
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
    m_Current.level = TorvinSDKSlim::StorageManager::Instance().CurrentLevel();
    m_Seen.clear();
    for (const engine::Ref<ObjectHandler>& ref : ObjectSpawner::Instance().ObjectHandlers())
    {
        ObjectHandler* handler = ref.Get();
        if (handler == nullptr || m_Seen.size() >= k_MaxObjects)
        {
            continue;
        }
        Seen seen;
        seen.handler = handler;
        seen.collider = handler->GetComponent<engine::BoxCollider>();
        m_Seen.push_back(seen);
    }
    m_Current.objects = static_cast<int>(m_Seen.size());
    m_RecentCount = 0;
    m_RecentNext = 0;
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
    const engine::Transform& transform = i_Collider.GetTransform();
    const engine::Vector3 half = 0.5f * i_Collider.Size();
    Box box{engine::Vector3(1e30f), engine::Vector3(-1e30f)};
    for (int corner = 0; corner < 8; ++corner)
    {
        const engine::Vector3 local =
            i_Collider.Center() + engine::Vector3((corner & 1) != 0 ? half.x : -half.x,
                                                  (corner & 2) != 0 ? half.y : -half.y,
                                                  (corner & 4) != 0 ? half.z : -half.z);
        const engine::Vector3 world = transform.TransformPoint(local);
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

bool AutoplayBot::WantsFingerDown()
{
    switch (m_Options.player)
    {
        case ePlayerKind::NeverPress:
            return false;
        case ePlayerKind::AlwaysHold:
            return true;
        case ePlayerKind::Good:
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

    // The walking speed as seen over the last frames (physics moves the character in steps that
    // do not line up with frames, so one frame's move says little).
    float speed = 0.0f;
    if (m_RecentCount >= 2)
    {
        const int newest = (m_RecentNext + k_SpeedWindow - 1) % k_SpeedWindow;
        const int oldest = m_RecentCount < k_SpeedWindow ? 0 : m_RecentNext;
        speed = std::max(0.0f, (m_RecentZ[newest] - m_RecentZ[oldest]) /
                                   (static_cast<float>(m_RecentCount - 1) * m_Options.frameTime));
    }

    // A press starts a strike in the coming frame; it lands after the wind-up, which is quicker
    // in fever. Unbreakable objects must stay clear for the slowest wind-up.
    const float frame = m_Options.frameTime;
    const float normalWindUp = TorvinSDKSlim::art::k_StrikeImpact / PlayerMotor::k_NormalDamageSpeed;
    const float windUp =
        motor->IsFever() ? TorvinSDKSlim::art::k_StrikeImpact / motor->DamageSpeed : normalWindUp;
    const float impact = windUp + frame;
    const float clearUntil = normalWindUp + 2.0f * frame + k_SafetySeconds;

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
        if (!Overlaps(area.min.x, area.max.x, box.min.x, box.max.x) ||
            !Overlaps(area.min.y, area.max.y, box.min.y, box.max.y))
        {
            continue;
        }
        if (handler->ObjectType == eObjectType::UnBreakable)
        {
            // Anywhere the area sweeps over from now until the latest possible impact.
            if (Overlaps(area.min.z - k_SafetyDistance, area.max.z + speed * clearUntil + k_SafetyDistance,
                         box.min.z, box.max.z))
            {
                return false;
            }
            continue;
        }
        const float ahead = speed * impact;
        if (Overlaps(area.min.z + ahead + k_TargetInset, area.max.z + ahead - k_TargetInset, box.min.z,
                     box.max.z))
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
    while (!bot.IsDone())
    {
        bot.Step();
        for (; printed < bot.Results().size(); ++printed)
        {
            o_Out << FormatLevel(bot.Results()[printed]) << '\n';
        }
        if (i_AfterFrame && !i_AfterFrame(bot))
        {
            break;
        }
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
        o_Out << "error level " << bot.Results().back().level << " did not end within "
              << i_Options.maxFramesPerLevel << " frames\n";
    }
    char summary[192];
    std::snprintf(summary, sizeof(summary),
                  "summary levels=%d won=%d lost=%d frames=%lld game_seconds=%.2f cpu_seconds=%.3f", played,
                  won, played - won, static_cast<long long>(bot.Frames()), bot.GameSeconds(), cpuSeconds);
    o_Out << summary << std::endl;
    return bot.IsStuck() ? 1 : 0;
}
}  // namespace scene
