// The Animator: transitions, time, clip events and posing, once per frame.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine
{
namespace
{
// A frame never runs a looping clip through more cycles than this (a huge delta fires each event
// at most this many times).
constexpr int k_MaxCyclesPerFrame = 4;
// A state without a clip, or with an empty one, lasts this long for exit times.
constexpr float k_EmptyStateLength = 1.0f;

// Looks at all direct children before going deeper, so a direct child wins over a deeper namesake
// in an earlier branch. After that each branch is searched whole before the next one. The root
// itself is never a match.
Transform* FindDeep(Transform& i_Root, std::string_view i_Name)
{
    for (Transform* child : i_Root.Children())
    {
        if (child->Object().Name() == i_Name)
        {
            return child;
        }
    }
    for (Transform* child : i_Root.Children())
    {
        if (Transform* found = FindDeep(*child, i_Name))
        {
            return found;
        }
    }
    return nullptr;
}

Transform* FindTarget(Transform& i_Root, std::string_view i_Path)
{
    if (i_Path.empty())
    {
        return &i_Root;
    }
    if (i_Path.find('/') == std::string_view::npos)
    {
        return FindDeep(i_Root, i_Path);
    }
    Transform* at = &i_Root;
    while (at != nullptr && !i_Path.empty())
    {
        const std::size_t slash = i_Path.find('/');
        // Takes one path step from the transform reached so far. For "A/B" the first pass finds
        // "A" and leaves "B"; the second has no slash, so substr takes the whole rest and the path
        // becomes empty. A failed step ends the loop with null.
        at = at->Find(i_Path.substr(0, slash));
        i_Path = slash == std::string_view::npos ? std::string_view{} : i_Path.substr(slash + 1);
    }
    return at;
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> i_Controller)
    : m_Controller(std::move(i_Controller))
{
}

void Animator::SetController(std::shared_ptr<const AnimatorController> i_Controller)
{
    m_Controller = std::move(i_Controller);
    // Cleared here as well, because Rebind returns before ResolveTargets when the new controller
    // is null, and the old controller's targets would stay behind.
    m_Targets.clear();
    Rebind();
}

// Returns the animator to its starting point: parameters at their defaults, targets looked up
// again, default state entered at time 0. Event bindings and the speed factor are kept. With no
// controller or no states m_State stays -1, which makes Update do nothing.
void Animator::Rebind()
{
    m_State = -1;
    m_Floats.clear();
    if (!m_Controller)
    {
        return;
    }
    for (const AnimatorParameter& parameter : m_Controller->Parameters())
    {
        // All parameter types share one float array with the controller's parameter indices; bools
        // and triggers are stored as 1 or 0.
        m_Floats.push_back(parameter.type == eAnimatorParameterType::Float
                               ? parameter.defaultFloat
                               : (parameter.defaultBool ? 1.0f : 0.0f));
    }
    ResolveTargets();
    if (!m_Controller->States().empty())
    {
        // An out-of-range default index falls back to the nearest state: 5 with three states
        // enters state 2.
        EnterState(
            std::clamp(m_Controller->DefaultState(), 0, static_cast<int>(m_Controller->States().size()) - 1));
    }
}

// Builds m_Targets in parallel to the controller: first index the state, second the track in its
// clip. A state without a clip therefore still gets an empty list, and a track whose target is not
// found still gets a null entry; skipping either would shift the later indices in Pose.
void Animator::ResolveTargets()
{
    m_Targets.clear();
    for (const AnimatorState& state : m_Controller->States())
    {
        std::vector<Ref<Transform>>& targets = m_Targets.emplace_back();
        if (!state.clip)
        {
            continue;
        }
        for (const AnimationTrack& track : state.clip->Tracks())
        {
            Transform* target = FindTarget(GetTransform(), track.target);
            if (target == nullptr)
            {
                GAME_LOG(eLogLevel::Warning, Name(), "Animator", "clip \"", state.clip->Name(),
                         "\" drives \"", track.target, "\", which is not below this object");
            }
            targets.emplace_back(target);
        }
    }
}

// Each enabling starts over, so parameter values set before it are replaced by the defaults.
void Animator::OnEnable()
{
    Rebind();
}

int Animator::ParameterIndex(std::string_view i_Name, eAnimatorParameterType i_Type,
                             const char* i_Operation) const
{
    const int index = m_Controller ? m_Controller->FindParameter(i_Name) : -1;
    // The size check matters before the first Rebind: the constructor stores a controller but
    // leaves m_Floats empty, so a parameter set that early is reported and ignored.
    if (index < 0 || m_Controller->Parameters()[static_cast<std::size_t>(index)].type != i_Type ||
        static_cast<std::size_t>(index) >= m_Floats.size())
    {
        GAME_LOG(eLogLevel::Warning, Name(), i_Operation, "parameter \"", i_Name,
                 "\" does not exist with that type");
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view i_Name)
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0)
    {
        // Stays set until a transition that tests it is taken, ResetTrigger clears it, or Rebind
        // restores the default.
        m_Floats[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view i_Name)
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0)
    {
        m_Floats[static_cast<std::size_t>(i)] = 0.0f;
    }
}

bool Animator::GetTrigger(std::string_view i_Name) const
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Trigger, "GetTrigger");
    return i >= 0 && m_Floats[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetBool(std::string_view i_Name, bool i_Value)
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Bool, "SetBool");
    if (i >= 0)
    {
        m_Floats[static_cast<std::size_t>(i)] = i_Value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(std::string_view i_Name) const
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Bool, "GetBool");
    return i >= 0 && m_Floats[static_cast<std::size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view i_Name, float i_Value)
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Float, "SetFloat");
    if (i >= 0)
    {
        m_Floats[static_cast<std::size_t>(i)] = i_Value;
    }
}

float Animator::GetFloat(std::string_view i_Name) const
{
    const int i = ParameterIndex(i_Name, eAnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? m_Floats[static_cast<std::size_t>(i)] : 0.0f;
}

void Animator::AddBinding(std::string i_Event, Component& i_Target, void (Component::*i_Method)())
{
    // Duplicates are not filtered: a method bound twice to one event is called twice.
    m_Bindings.push_back(Binding{std::move(i_Event), Ref<Component>(i_Target), i_Method});
}

void Animator::UnbindEvents(const Component& i_Target)
{
    const HandleId id = i_Target.Id();
    // Matching on the handle id removes all bindings of that component at once, whatever their
    // event.
    std::erase_if(m_Bindings, [&](const Binding& i_Binding) { return i_Binding.target.Id() == id; });
}

const std::string& Animator::CurrentStateName() const
{
    // A static empty string, so that the reference returned without a state stays valid.
    static const std::string s_None;
    return m_Controller && m_State >= 0 ? m_Controller->States()[static_cast<std::size_t>(m_State)].name
                                        : s_None;
}

// Needs a controller and a current state. The result is always above zero, which lets
// NormalizedTime divide by it.
float Animator::StateLength() const
{
    const AnimatorState& state = m_Controller->States()[static_cast<std::size_t>(m_State)];
    return state.clip && state.clip->Length() > 0.0f ? state.clip->Length() : k_EmptyStateLength;
}

// Not wrapped for looping clips: 5 s into a 2 s loop gives 2.5. An exit time of 0.8 is thus
// reached 1.6 s into that state and stays reached in later cycles.
float Animator::NormalizedTime() const
{
    return m_Controller && m_State >= 0 ? m_StateTime / StateLength() : 0.0f;
}

void Animator::EnterState(int i_State)
{
    m_State = i_State;
    m_StateTime = 0.0f;
    // Makes the next Advance include events at time 0, and tells FireEvents that a handler has
    // restarted even the same state.
    m_JustEntered = true;
}

// Takes the first transition that qualifies and stops, so a call changes state at most once and
// the controller's order decides between rivals.
bool Animator::TryTransition()
{
    const std::vector<AnimatorTransition>& transitions = m_Controller->Transitions();
    // Any-state transitions are tried first, then those of the current state, each in order.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const AnimatorTransition& transition : transitions)
        {
            const bool anyState = transition.from == AnimatorTransition::k_AnyState;
            if ((pass == 0) != anyState || (!anyState && transition.from != m_State))
            {
                continue;
            }
            // Without this, an any-state transition on a bool that stays true would re-enter its
            // own state every frame and hold it at the start.
            if (anyState && transition.to == m_State && !transition.canTransitionToSelf)
            {
                continue;
            }
            if (transition.hasExitTime && NormalizedTime() < transition.exitTime)
            {
                continue;
            }
            // All conditions must hold. An empty list holds as it is, so such a transition waits
            // for its exit time alone, or fires at once if it has none.
            bool holds = true;
            for (const AnimatorCondition& condition : transition.conditions)
            {
                const float value = m_Floats[static_cast<std::size_t>(condition.parameter)];
                switch (condition.mode)
                {
                    case eAnimatorConditionMode::If:
                        holds = value != 0.0f;
                        break;
                    case eAnimatorConditionMode::IfNot:
                        holds = value == 0.0f;
                        break;
                    case eAnimatorConditionMode::Greater:
                        // Both comparisons are strict: a value equal to the threshold satisfies
                        // neither Greater nor Less.
                        holds = value > condition.threshold;
                        break;
                    case eAnimatorConditionMode::Less:
                        holds = value < condition.threshold;
                        break;
                }
                if (!holds)
                {
                    break;
                }
            }
            // Tested before any trigger is cleared, so a transition with an invalid destination
            // uses up nothing.
            if (!holds || transition.to < 0 ||
                transition.to >= static_cast<int>(m_Controller->States().size()))
            {
                continue;
            }
            for (const AnimatorCondition& condition : transition.conditions)
            {
                if (m_Controller->Parameters()[static_cast<std::size_t>(condition.parameter)].type ==
                    eAnimatorParameterType::Trigger)
                {
                    // Only triggers named by the taken transition are used up; others stay set for
                    // later frames. When two transitions wait on the same trigger, the first one
                    // taken clears it for the second.
                    m_Floats[static_cast<std::size_t>(condition.parameter)] = 0.0f;
                }
            }
            EnterState(transition.to);
            return true;
        }
    }
    return false;
}

void Animator::Update()
{
    if (!m_Controller || m_State < 0)
    {
        return;
    }
    // The controller stays alive for this frame even if a hook replaces it.
    const std::shared_ptr<const AnimatorController> controller = m_Controller;
    // Transitions come before time, so a state entered now already advances by this frame's delta
    // and is posed in the same frame.
    TryTransition();
    const AnimatorState& state = controller->States()[static_cast<std::size_t>(m_State)];
    // The factors multiply: a state speed of 1.5, an animator speed of 2 and a parameter of 0.5
    // give 1.5, so a delta of 0.02 s moves the state by 0.03 s. A negative product is raised to 0
    // below, which pauses the state instead of rewinding it.
    float speed = state.speed * m_Speed;
    if (state.speedParameter >= 0)
    {
        speed *= m_Floats[static_cast<std::size_t>(state.speedParameter)];
    }
    const Ref<Animator> self(this);
    Advance(Object().GetEngine().GetClock().deltaTime * std::max(speed, 0.0f));
    // An event handler may have destroyed this animator or replaced its controller during Advance,
    // so self is tested before any member is read. A replaced controller is first posed by the
    // next Update.
    if (self && m_Controller == controller && m_State >= 0)
    {
        Pose();
    }
}

void Animator::Advance(float i_Delta)
{
    const float from = m_StateTime;
    const bool includeFrom = m_JustEntered;
    // Cleared before the events fire, so that finding it set afterwards can only mean that a
    // handler entered a state.
    m_JustEntered = false;
    m_StateTime += i_Delta;
    FireEvents(from, m_StateTime, includeFrom);
}

// Fires the events in the span after i_From up to and including i_To, so an event on a frame
// boundary fires once. The first advance of a state also includes i_From, or an event at time 0
// would never fire.
void Animator::FireEvents(float i_From, float i_To, bool i_IncludeFrom)
{
    const AnimatorState& state = m_Controller->States()[static_cast<std::size_t>(m_State)];
    if (!state.clip || state.clip->Events().empty())
    {
        return;
    }
    // Hold the clip: a handler may switch controllers.
    const AnimationClipPtr clip = state.clip;
    const float length = clip->Length();
    const int stateAtStart = m_State;
    const Ref<Animator> self(this);

    int firstCycle = 0;
    int lastCycle = 0;
    if (clip->IsLooping() && length > 0.0f)
    {
        // State time keeps growing over the loops, so each cycle shifts the event times by one
        // length. With length 1 and a step from 0.9 to 2.3, cycles 0 to 2 are visited and an event
        // at 0.25 fires for 1.25 and 2.25. A step from 0.5 to 10.2 stops after cycle 3, and the
        // events of the later cycles are dropped.
        firstCycle = static_cast<int>(std::floor(i_From / length));
        lastCycle =
            std::min(static_cast<int>(std::floor(i_To / length)), firstCycle + k_MaxCyclesPerFrame - 1);
    }
    for (int cycle = firstCycle; cycle <= lastCycle; ++cycle)
    {
        const float base = static_cast<float>(cycle) * length;
        for (const AnimationEvent& event : clip->Events())
        {
            const float at = base + event.time;
            const bool after = i_IncludeFrom ? at >= i_From : at > i_From;
            if (!after || at > i_To)
            {
                continue;
            }
            FireEvent(event.name);
            // The remaining events belong to a run that has ended once the state changes or
            // restarts, so they are not fired. The self test comes first because the other two
            // read members.
            if (!self || m_State != stateAtStart || m_JustEntered)
            {
                return;
            }
        }
    }
}

void Animator::FireEvent(const std::string& i_Name)
{
    const Ref<Animator> self(this);
    // Walks by index and reads the size anew each time, since a handler may add bindings and move
    // the vector's storage. A binding added for this same event is then reached in the same pass.
    for (std::size_t i = 0; i < m_Bindings.size(); ++i)
    {
        if (m_Bindings[i].event != i_Name)
        {
            continue;
        }
        Component* target = m_Bindings[i].target.Get();
        const auto method = m_Bindings[i].method;
        if (target == nullptr || target->IsPendingDestroy())
        {
            continue;
        }
        // A standard exception from one handler is logged here, so the remaining bindings and the
        // frame's pose still get their turn.
        try
        {
            (target->*method)();
        }
        catch (const std::exception& e)
        {
            GAME_LOG(eLogLevel::Error, target->Name(), "AnimationEvent", i_Name, " threw: ", e.what());
        }
        // The handler may have destroyed this animator; the loop must end before it reads
        // m_Bindings again.
        if (!self)
        {
            return;
        }
    }
}

// Turns the ever-growing state time into a time within the clip and applies each track to the
// target resolved for it.
void Animator::Pose()
{
    const AnimatorState& state = m_Controller->States()[static_cast<std::size_t>(m_State)];
    if (!state.clip || static_cast<std::size_t>(m_State) >= m_Targets.size())
    {
        return;
    }
    const float length = state.clip->Length();
    float time = m_StateTime;
    if (length <= 0.0f)
    {
        time = 0.0f;
    }
    else if (state.clip->IsLooping())
    {
        // 2.3 s into a loop of length 1 poses at 0.3, and an exact multiple poses at 0 rather than
        // at the end. A clip that does not loop holds its last pose instead.
        time = std::fmod(time, length);
    }
    else
    {
        time = std::min(time, length);
    }
    const std::vector<AnimationTrack>& tracks = state.clip->Tracks();
    const std::vector<Ref<Transform>>& targets = m_Targets[static_cast<std::size_t>(m_State)];
    for (std::size_t i = 0; i < tracks.size() && i < targets.size(); ++i)
    {
        // A target that was never found or no longer exists is skipped, and the other tracks still
        // apply.
        if (Transform* target = targets[i].Get())
        {
            AnimationClip::Apply(tracks[i], *target, time, length);
        }
    }
}
}  // namespace engine
