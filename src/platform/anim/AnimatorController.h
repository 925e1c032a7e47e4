#pragma once
// The authored state machine an Animator runs: parameters with their defaults, states (each
// with a clip and a speed), and transitions between them. Built once, shared by every animator
// that uses it, never changed while in use.
//
// A transition leaves its source state (or any state) when all its conditions hold and, with an
// exit time, once the state's normalised time has reached it (1 = the end of the clip). Trigger
// conditions consume their trigger when the transition is taken. Transitions are instant (no
// blending) and are tried in the order they were added, any-state transitions first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine
{
enum class eAnimatorParameterType
{
    Trigger,
    Bool,
    Float,
};

struct AnimatorParameter
{
    std::string name;
    eAnimatorParameterType type = eAnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    bool defaultBool = false;
};

enum class eAnimatorConditionMode
{
    If,       // bool true, or trigger set
    IfNot,    // bool false
    Greater,  // float > threshold
    Less,     // float < threshold
};

struct AnimatorCondition
{
    eAnimatorConditionMode mode = eAnimatorConditionMode::If;
    int parameter = -1;
    float threshold = 0.0f;
};

struct AnimatorState
{
    std::string name;
    AnimationClipPtr clip;  // may be empty: the state then poses nothing and lasts 1 s
    float speed = 1.0f;
    // When set, the state's speed is multiplied by this float parameter.
    int speedParameter = -1;
};

struct AnimatorTransition
{
    static constexpr int k_AnyState = -1;

    int from = k_AnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    // An any-state transition into the state the animator is already in is skipped unless set.
    bool canTransitionToSelf = false;
};

class AnimatorController
{
  public:
    // Fluent editing of a transition just added.
    class TransitionBuilder
    {
      public:
        TransitionBuilder& When(std::string_view i_Parameter);     // trigger set or bool true
        TransitionBuilder& WhenNot(std::string_view i_Parameter);  // bool false
        TransitionBuilder& WhenGreater(std::string_view i_Parameter, float i_Threshold);
        TransitionBuilder& WhenLess(std::string_view i_Parameter, float i_Threshold);
        TransitionBuilder& ExitTime(float i_NormalizedTime);
        TransitionBuilder& CanTransitionToSelf(bool i_Can = true);

      private:
        friend class AnimatorController;
        TransitionBuilder(AnimatorController& i_Owner, std::size_t i_Index)
            : m_Owner(&i_Owner), m_Index(i_Index)
        {
        }
        AnimatorController* m_Owner;
        std::size_t m_Index;
    };

    int AddTrigger(std::string i_Name);
    int AddBool(std::string i_Name, bool i_Default = false);
    int AddFloat(std::string i_Name, float i_Default = 0.0f);

    // The first state added is the default state unless SetDefaultState says otherwise.
    int AddState(std::string i_Name, AnimationClipPtr i_Clip, float i_Speed = 1.0f,
                 std::string_view i_SpeedParameter = {});
    void SetDefaultState(int i_State) { m_DefaultState = i_State; }

    TransitionBuilder AddTransition(int i_From, int i_To);
    TransitionBuilder AddAnyStateTransition(int i_To);

    int FindParameter(std::string_view i_Name) const;
    int FindState(std::string_view i_Name) const;

    const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
    const std::vector<AnimatorState>& States() const { return m_States; }
    const std::vector<AnimatorTransition>& Transitions() const { return m_Transitions; }
    int DefaultState() const { return m_DefaultState; }

  private:
    int AddParameter(AnimatorParameter i_Parameter);
    void AddCondition(std::size_t i_Transition, std::string_view i_Parameter, eAnimatorConditionMode i_Mode,
                      float i_Threshold);

    std::vector<AnimatorParameter> m_Parameters;
    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTransition> m_Transitions;
    int m_DefaultState = 0;
};
}  // namespace engine
