#pragma once
// The animation controller component: runs an AnimatorController on its object.
//
// Every frame (Update, with the scaled frame time) it first takes the first transition whose
// conditions hold (consuming the triggers it tests), then advances the current state's time by
// deltaTime × state speed (× its speed parameter) × Speed(), fires the clip events passed on the
// way, and poses the tracks' targets. A state entered starts at time 0 and its events at time 0
// fire with its first advance. Events fire once each time the play head passes them (once per
// loop for looping clips); a non-looping clip holds its last pose and fires nothing more.
//
// Parameters: SetTrigger leaves the trigger set until a transition consumes it (or ResetTrigger).
// An unknown parameter name logs a warning and changes nothing.
//
// Clip events call methods bound by name with BindEvent, usually of a component on the same
// object or on the character that owns the rig; a bound component that is gone is skipped, and an
// event without a binding is ignored. When the animator becomes live it starts over in the
// default state with the default parameter values.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine
{
class Animator : public Component
{
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> i_Controller);

    void SetController(std::shared_ptr<const AnimatorController> i_Controller);
    const AnimatorController* Controller() const { return m_Controller.get(); }

    void SetTrigger(std::string_view i_Name);
    void ResetTrigger(std::string_view i_Name);
    bool GetTrigger(std::string_view i_Name) const;
    void SetBool(std::string_view i_Name, bool i_Value);
    bool GetBool(std::string_view i_Name) const;
    void SetFloat(std::string_view i_Name, float i_Value);
    float GetFloat(std::string_view i_Name) const;

    // A global multiplier of every state's speed (1 by default, ≥ 0).
    float Speed() const { return m_Speed; }
    void SetSpeed(float i_Speed) { m_Speed = i_Speed < 0.0f ? 0.0f : i_Speed; }

    // Clip event i_Event calls i_Method on i_Target. Binding a name again adds another receiver.
    template <class C>
    void BindEvent(std::string i_Event, C& i_Target, void (C::*i_Method)())
    {
        static_assert(std::is_base_of_v<Component, C>, "clip events call component methods");
        AddBinding(std::move(i_Event), i_Target, static_cast<void (Component::*)()>(i_Method));
    }
    void UnbindEvents(const Component& i_Target);

    int CurrentState() const { return m_State; }
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view i_Name) const { return CurrentStateName() == i_Name; }
    // Seconds of clip time in the current state, and that over the clip's length.
    float StateTime() const { return m_StateTime; }
    float NormalizedTime() const;

    // Back to the default state and the default parameter values.
    void Rebind();

    void OnEnable() override;
    void Update() override;

  private:
    struct Binding
    {
        std::string event;
        Ref<Component> target;
        void (Component::*method)() = nullptr;
    };

    void AddBinding(std::string i_Event, Component& i_Target, void (Component::*i_Method)());
    int ParameterIndex(std::string_view i_Name, eAnimatorParameterType i_Type, const char* i_Operation) const;
    void ResolveTargets();
    void EnterState(int i_State);
    bool TryTransition();
    void Advance(float i_Delta);
    void FireEvents(float i_From, float i_To, bool i_IncludeFrom);
    void FireEvent(const std::string& i_Name);
    void Pose();
    float StateLength() const;

    std::shared_ptr<const AnimatorController> m_Controller;
    std::vector<float> m_Floats;  // per parameter: float value, or 0/1 for bools and triggers
    // Per state, per track: the resolved target.
    std::vector<std::vector<Ref<Transform>>> m_Targets;
    std::vector<Binding> m_Bindings;
    int m_State = -1;
    float m_StateTime = 0.0f;
    bool m_JustEntered = false;
    float m_Speed = 1.0f;
};
}  // namespace engine
