#pragma once
// Base of every component. A component belongs to exactly one scene object, has an enabled flag
// and is live while enabled and its object is active in the hierarchy. Hooks are virtual and run
// only if the class overrides them (see ComponentType.h); the engine calls them in the order
// written down in Engine.h.
#include <string>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine
{
class SceneObject;
class Transform;
class Collider;

class Component
{
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *m_Object; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    int InstanceId() const { return m_InstanceId; }
    HandleId Id() const { return m_Handle; }
    const ComponentType& Type() const { return *m_Type; }

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool i_Enabled);
    bool IsLive() const { return m_Live; }
    bool HasAwoken() const { return m_Awoken; }
    bool HasStarted() const { return m_Started; }
    bool IsPendingDestroy() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool i_IncludeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool i_IncludeInactive = false) const;

    // Routines run on this component; they need its object to be active in the hierarchy.
    RoutineHandle StartRoutine(Routine i_Routine);
    void StopRoutine(RoutineHandle& i_Handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*i_Other*/) {}
    virtual void OnTriggerStay(Collider& /*i_Other*/) {}
    virtual void OnTriggerExit(Collider& /*i_Other*/) {}
    virtual void OnApplicationPause(bool /*i_Paused*/) {}
    virtual void OnApplicationFocus(bool /*i_Focused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;

    enum class eListState : uint8_t
    {
        None,
        PendingAdd,
        InList,
    };

    SceneObject* m_Object = nullptr;
    const ComponentType* m_Type = nullptr;
    HandleId m_Handle;
    int m_InstanceId = 0;
    uint64_t m_Sequence = 0;  // scene order: depth-first creation order
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Live = false;
    bool m_PendingStart = false;
    bool m_Destroyed = false;
    eListState m_ListState = eListState::None;
    uint32_t m_RoutineHead = 0;  // first routine entry of this component
};
}  // namespace engine
