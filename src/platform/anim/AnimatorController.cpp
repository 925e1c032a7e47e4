// The authored state machine: parameters, states and transitions, built by name.
#include "platform/anim/AnimatorController.h"

#include "platform/core/Log.h"

namespace engine
{
// Builds the tables of an animation state machine: each Add call appends to one of three vectors
// and hands back the position, which then serves as the handle. Entries are neither removed nor
// reordered here, so an index stays valid as the tables grow. Names are turned into indices while
// building, so a parameter must be added before the states and conditions that name it.
// Transitions are added bare and then filled in through the returned builder, which writes back
// into this controller. A name that can't be resolved is logged and left out, and building goes
// on.
int AnimatorController::AddParameter(AnimatorParameter i_Parameter)
{
    if (FindParameter(i_Parameter.name) >= 0)
    {
        GAME_LOG(eLogLevel::Error, "AnimatorController", "AddParameter", "parameter \"", i_Parameter.name,
                 "\" exists already");
        // The first definition wins: its type and default stay, and the caller gets its index, so
        // a repeated add still yields a usable handle.
        return FindParameter(i_Parameter.name);
    }
    m_Parameters.push_back(std::move(i_Parameter));
    return static_cast<int>(m_Parameters.size()) - 1;
}

int AnimatorController::AddTrigger(std::string i_Name)
{
    return AddParameter(AnimatorParameter{std::move(i_Name), eAnimatorParameterType::Trigger, 0.0f, false});
}

int AnimatorController::AddBool(std::string i_Name, bool i_Default)
{
    return AddParameter(AnimatorParameter{std::move(i_Name), eAnimatorParameterType::Bool, 0.0f, i_Default});
}

int AnimatorController::AddFloat(std::string i_Name, float i_Default)
{
    return AddParameter(
        AnimatorParameter{std::move(i_Name), eAnimatorParameterType::Float, i_Default, false});
}

// State names aren't checked for duplicates; of two states with the same name, FindState returns
// the one added first.
int AnimatorController::AddState(std::string i_Name, AnimationClipPtr i_Clip, float i_Speed,
                                 std::string_view i_SpeedParameter)
{
    AnimatorState state;
    state.name = std::move(i_Name);
    state.clip = std::move(i_Clip);
    state.speed = i_Speed;
    if (!i_SpeedParameter.empty())
    {
        state.speedParameter = FindParameter(i_SpeedParameter);
        // The test for a negative index must come first: -1 cast to size_t would index far past
        // the end of the vector.
        if (state.speedParameter < 0 || m_Parameters[static_cast<std::size_t>(state.speedParameter)].type !=
                                            eAnimatorParameterType::Float)
        {
            GAME_LOG(eLogLevel::Error, "AnimatorController", "AddState", "speed parameter \"",
                     i_SpeedParameter, "\" of state \"", state.name, "\" is not a float parameter");
            // Back to "no speed parameter": the state is still added and keeps its own speed, so
            // the indices of later states don't shift.
            state.speedParameter = -1;
        }
    }
    m_States.push_back(std::move(state));
    return static_cast<int>(m_States.size()) - 1;
}

// The indices are stored as given, without a check against the states. The builder gets the
// position rather than a pointer, because a later push_back may move the transitions in memory. It
// also points to this controller, which must outlive it and stay in place.
AnimatorController::TransitionBuilder AnimatorController::AddTransition(int i_From, int i_To)
{
    AnimatorTransition transition;
    transition.from = i_From;
    transition.to = i_To;
    m_Transitions.push_back(std::move(transition));
    return TransitionBuilder(*this, m_Transitions.size() - 1);
}

AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(int i_To)
{
    return AddTransition(AnimatorTransition::k_AnyState, i_To);
}

int AnimatorController::FindParameter(std::string_view i_Name) const
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
    {
        if (m_Parameters[i].name == i_Name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An exact, case-sensitive match. The -1 for "not found" equals k_AnyState, so check the result
// before using it as the source of a transition.
int AnimatorController::FindState(std::string_view i_Name) const
{
    for (std::size_t i = 0; i < m_States.size(); ++i)
    {
        if (m_States[i].name == i_Name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AnimatorController::AddCondition(std::size_t i_Transition, std::string_view i_Parameter,
                                      eAnimatorConditionMode i_Mode, float i_Threshold)
{
    const int parameter = FindParameter(i_Parameter);
    if (parameter < 0)
    {
        GAME_LOG(eLogLevel::Error, "AnimatorController", "AddTransition", "unknown parameter \"", i_Parameter,
                 "\"");
        // The transition itself stays in the table, with the conditions it had before.
        return;
    }
    m_Transitions[i_Transition].conditions.push_back(AnimatorCondition{i_Mode, parameter, i_Threshold});
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::When(
    std::string_view i_Parameter)
{
    m_Owner->AddCondition(m_Index, i_Parameter, eAnimatorConditionMode::If, 0.0f);
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenNot(
    std::string_view i_Parameter)
{
    m_Owner->AddCondition(m_Index, i_Parameter, eAnimatorConditionMode::IfNot, 0.0f);
    return *this;
}

// Conditions add up, also on the same parameter: WhenGreater("x", 1).WhenLess("x", 3) stores two
// and so asks for a value strictly between 1 and 3.
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenGreater(
    std::string_view i_Parameter, float i_Threshold)
{
    m_Owner->AddCondition(m_Index, i_Parameter, eAnimatorConditionMode::Greater, i_Threshold);
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::WhenLess(
    std::string_view i_Parameter, float i_Threshold)
{
    m_Owner->AddCondition(m_Index, i_Parameter, eAnimatorConditionMode::Less, i_Threshold);
    return *this;
}

// Unlike the conditions, a second call replaces the first. The value is a fraction of the state's
// length: 0.75 on a 2 s clip means 1.5 s.
AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::ExitTime(float i_NormalizedTime)
{
    m_Owner->m_Transitions[m_Index].hasExitTime = true;
    m_Owner->m_Transitions[m_Index].exitTime = i_NormalizedTime;
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::CanTransitionToSelf(bool i_Can)
{
    m_Owner->m_Transitions[m_Index].canTransitionToSelf = i_Can;
    return *this;
}
}  // namespace engine
