#pragma once
// Single-instance components. Every manager is a component of which one instance lives in the
// scene; everyone else reaches it through Singleton<T>::Instance().
//
// Promises:
//  - Instance() returns the registered live instance; failing that the first active T in the
//    loaded scenes; failing that a new object "[Singleton] <full type name>" carrying a fresh T;
//  - Find() asks the same without creating: the registered or found instance, or nullptr. Readers
//    that look at a running game without being part of it (the bot, tools, debug views) use it,
//    so that looking never starts a manager;
//  - a second component of the same type destroys its whole object at creation, silently, and its
//    OnCreateEvent never runs;
//  - with DontDestroyLoad set, the instance's object is detached to the root and survives scene
//    loads;
//  - subclasses use OnCreateEvent (not Awake) and call the base first; the first-frame, disable
//    and destroy hooks likewise.
// Main thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
// Switches the diagnostics of the singleton mechanism per instance.
class ISingelton
{
  public:
    virtual ~ISingelton() = default;
    virtual bool IsSingletonLogsEnabled() const = 0;
    virtual void SetIsSingletonLogsEnabled(bool i_Value) = 0;
};

template <class T>
class SingletonBase : public engine::Component
{
  protected:
    void Awake() override {}
};

template <class T>
class Singleton : public SingletonBase<T>, public ISingelton
{
  public:
    static constexpr const char* k_NamePrefix = "[Singleton] ";

    bool DontDestroyLoad = false;

    static T& Instance()
    {
        if (T* live = s_Instance.Get())
        {
            return *live;
        }
        if (T* found = engine::FindObjectOfType<T>())
        {
            s_Instance = found;
            return *found;
        }
        engine::SceneObject& object =
            engine::Engine::Current().CreateObject(k_NamePrefix + engine::TypeName<T>());
        T& created = object.AddComponent<T>();
        s_Instance = &created;
        return created;
    }

    static T* Find()
    {
        if (T* live = s_Instance.Get())
        {
            return live;
        }
        if (!engine::Engine::HasCurrent())
        {
            return nullptr;
        }
        if (T* found = engine::FindObjectOfType<T>())
        {
            s_Instance = found;
            return found;
        }
        return nullptr;
    }

    static bool IsInstanceNull() { return s_Instance.Get() == nullptr; }

    bool IsSingletonLogsEnabled() const override { return m_IsSingletonLogsEnabled; }
    void SetIsSingletonLogsEnabled(bool i_Value) override { m_IsSingletonLogsEnabled = i_Value; }
    // True on a duplicate that destroyed its own object.
    bool IsDestroyed() const { return m_IsDestroyed; }

    void Awake() final
    {
        if (s_Instance.Get() == nullptr)
        {
            s_Instance = this->Object().template GetComponent<T>();
        }
        if (s_Instance.Get() != dynamic_cast<T*>(this))
        {
            m_IsDestroyed = true;
            engine::Destroy(this->Object());
            return;
        }
        if (DontDestroyLoad)
        {
            MakePersistent();
        }
        OnCreateEvent();
    }

    void Start() override {}
    void OnDisable() override {}
    void OnDestroy() override {}

  protected:
    virtual void OnCreateEvent() {}

    void MakePersistent()
    {
        DontDestroyLoad = true;
        this->GetTransform().SetParent(nullptr, true);
        engine::DontDestroyOnLoad(this->Object());
    }

  private:
    static inline engine::Ref<T> s_Instance;
    bool m_IsSingletonLogsEnabled = false;
    bool m_IsDestroyed = false;
};
}  // namespace TorvinSDKSlim
