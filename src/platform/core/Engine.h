#pragma once
// The engine: owns scene objects and scenes, runs the lifecycle hooks and the frame.
//
// One call Frame(realDelta) does, in this order:
//  1. services poll platform events (input, window, lifecycle);
//  2. time: unscaledDeltaTime = min(realDelta, maximumDeltaTime); deltaTime = that × timeScale;
//  3. physics steps: scaled time accumulates; for each whole fixedDeltaTime: pending first-frame
//     hooks, FixedUpdate, routines waiting for a physics step, services' pre-step work (physics
//     tweens), services' physics step (world step, trigger events). deltaTime reads
//     fixedDeltaTime inside a step; leftover time carries over; time scale 0 runs no step;
//  4. pending first-frame hooks, Update;
//  5. routines waiting a frame, seconds or a condition;
//  6. services' after-update work (normal tweens);
//  7. pending first-frame hooks, LateUpdate, services' after-late work (late tweens);
//  8. work posted to the main-thread queue;
//  9. deferred destroys, scene loads, services' end of frame (preference flush), render.
//
// Lifecycle (all synchronous inside the call that causes it):
//  - creation (Awake) runs once per component, the first time its object is active in the
//    hierarchy, even when the component is disabled; enable follows when the component is
//    enabled, and again each time it becomes live; disable each time it stops being live;
//  - scene load orders every component by (execution order, scene order) and runs creation then
//    enable for each in that order; first-frame hooks come only after all of them;
//  - SetActive, SetEnabled, Instantiate and AddComponent run their hooks before returning,
//    parents before children, in child order;
//  - Destroy is deferred to the end of the frame (IsPendingDestroy at once); DestroyImmediate
//    runs disable (if live), then destroy (if created) at once, children included;
//  - hooks may create, activate, deactivate or destroy anything: entries added during a pass
//    take part from the next pass, entries removed during a pass are skipped.
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

namespace engine
{
// A subsystem that plugs into the frame. Every method is optional. The engine does not own its
// services; a service destroyed first leaves the engine by itself.
class EngineService
{
  public:
    EngineService() = default;
    EngineService(const EngineService&) = delete;
    EngineService& operator=(const EngineService&) = delete;
    virtual ~EngineService();
    virtual void PollPlatform() {}
    virtual void BeforePhysicsStep(float /*i_FixedDelta*/) {}
    virtual void PhysicsStep(float /*i_FixedDelta*/) {}
    virtual void AfterUpdate(float /*i_Delta*/, float /*i_UnscaledDelta*/) {}
    virtual void AfterLateUpdate(float /*i_Delta*/, float /*i_UnscaledDelta*/) {}
    virtual void EndOfFrame() {}
    virtual void Render() {}
    virtual void OnApplicationPause(bool /*i_Paused*/) {}
    virtual void OnApplicationFocus(bool /*i_Focused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Engine;
    Engine* m_Engine = nullptr;
};

class Engine
{
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's game; tests create one engine at a time.
    static Engine& Current();
    static bool HasCurrent();

    void Frame(float i_RealDelta);

    Clock& GetClock() { return m_Clock; }
    const Clock& GetClock() const { return m_Clock; }
    RoutineScheduler& Routines() { return m_Routines; }
    MainThreadQueue& Queue() { return m_Queue; }

    // Services are called in the order they were added; the engine does not own them.
    void AddService(EngineService& i_Service);
    void RemoveService(EngineService& i_Service);
    // The services in the order the frame calls them.
    std::span<EngineService* const> Services() const { return m_Services; }

    // Objects.
    SceneObject& CreateObject(std::string i_Name, Transform* i_Parent = nullptr);
    SceneObject& Instantiate(const Template& i_Template, Transform* i_Parent = nullptr);
    SceneObject& Instantiate(const Template& i_Template, const Vector3& i_Position,
                             const Quaternion& i_Rotation, Transform* i_Parent = nullptr);
    void Destroy(SceneObject& i_Object);
    void Destroy(Component& i_Component);
    void DestroyImmediate(SceneObject& i_Object);
    void DontDestroyOnLoad(SceneObject& i_Object);
    bool IsBuilding() const { return m_BuildDepth > 0; }

    // Scenes.
    void RegisterScene(std::string i_Name, SceneBuilder i_Builder);
    bool HasScene(std::string_view i_Name) const;
    // Outside a frame the load happens at once; inside a frame, at the end of it.
    void LoadScene(std::string_view i_Name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view i_Name);
    Scene* ActiveScene() const { return m_ActiveScene; }
    // At most two scenes are loaded at once; the list is a value, so walking it allocates nothing.
    struct LoadedSceneList
    {
        Scene* scenes[2] = {nullptr, nullptr};
        std::size_t count = 0;
        Scene* const* begin() const { return scenes; }
        Scene* const* end() const { return scenes + count; }
        std::size_t size() const { return count; }
    };
    // Loaded scenes in order: the active one, then the keep-alive one.
    LoadedSceneList LoadedScenes() const;
    Event<Scene&> SceneLoaded;

    // Application notifications, delivered to every live component and to the services.
    void NotifyPause(bool i_Paused);
    void NotifyFocus(bool i_Focused);
    void NotifyQuit();
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    // Walks every object of the loaded scenes depth-first, in scene order.
    template <class F>
    void ForEachObject(F&& i_Visit, bool i_IncludeInactive) const
    {
        // The scenes of LoadedScenes(), without building its list: searches run in play.
        Scene* const scenes[2] = {
            m_ActiveScene != nullptr && m_ActiveScene->IsLoaded() ? m_ActiveScene : nullptr, m_KeepAlive};
        for (Scene* scene : scenes)
        {
            if (scene == nullptr)
            {
                continue;
            }
            for (std::size_t i = 0; i < scene->Roots().size(); ++i)
            {
                VisitTree(*scene->Roots()[i], i_Visit, i_IncludeInactive);
            }
        }
    }

    // The first object named i_Name in the loaded scenes (objects active in the hierarchy unless
    // i_IncludeInactive), in scene order; nullptr when there is none.
    SceneObject* FindObject(std::string_view i_Name, bool i_IncludeInactive = false) const;

    std::size_t LiveUpdateCount() const { return m_UpdateList.size(); }

    // Internal hooks used by SceneObject, Component and Transform.
    void OnActiveChanged(SceneObject& i_Object);
    void OnParentChanged(SceneObject& i_Object, bool i_WasActiveInHierarchy);
    void OnComponentAttached(Component& i_Component);
    void OnEnabledChanged(Component& i_Component);

  private:
    struct ListEntry
    {
        int order;
        uint64_t sequence;
        Component* component;
    };

    template <class F>
    static void VisitTree(SceneObject& i_Object, F& i_Visit, bool i_IncludeInactive)
    {
        if (i_Object.m_Destroyed || (!i_IncludeInactive && !i_Object.ActiveInHierarchy()))
        {
            return;
        }
        if (!i_Visit(i_Object))
        {
            return;
        }
        const auto& children = i_Object.GetTransform().Children();
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            VisitTree(children[i]->Object(), i_Visit, i_IncludeInactive);
        }
    }

    SceneObject& NewObject(std::string i_Name, Transform* i_Parent);
    void CollectSubtree(SceneObject& i_Root, std::vector<HandleId>& o_Objects) const;
    void RefreshActiveInHierarchy(SceneObject& i_Root, bool i_ParentActive);
    void ApplyActiveChange(SceneObject& i_Object, bool i_WasActiveInHierarchy);
    struct SubtreeWalk;
    void RunActivation(SceneObject& i_Root);
    void RunDeactivation(SceneObject& i_Root);
    void ActivateComponents(SceneObject& i_Object);
    void BecomeLive(Component& i_Component);
    void BecomeNotLive(Component& i_Component);
    void RunAwake(Component& i_Component);
    void AssignSequences(SceneObject& i_Root);
    void RemoveFromLists(Component& i_Component);
    void MergePendingAdds();
    void RunPendingStarts();
    void RunPass(std::vector<ListEntry>& i_List, void (Component::*i_Hook)(), const char* i_HookName);
    void ProcessDestroys();
    void DestroyObjectNow(SceneObject& i_Object);
    void DestroyComponentNow(Component& i_Component);
    void FreeObject(SceneObject* i_Object);
    void ScrubPending(Component& i_Component);
    void ProcessSceneLoads();
    Scene& BuildScene(const std::string& i_Name);
    void ActivateScene(Scene& i_Scene);
    void UnloadScene(Scene& i_Scene);
    Scene& KeepAliveScene();
    void DeliverApplicationHook(const std::function<void(Component&)>& i_Call);
    template <class F>
    void SafeHook(Component& i_Component, const char* i_HookName, F&& i_Call);

    Clock m_Clock;
    RoutineScheduler m_Routines;
    MainThreadQueue m_Queue;
    std::vector<EngineService*> m_Services;

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_ActiveScene = nullptr;
    Scene* m_KeepAlive = nullptr;
    Scene* m_BuildingScene = nullptr;
    std::unordered_map<std::string, SceneBuilder> m_SceneBuilders;
    std::string m_PendingSceneLoad;
    std::vector<std::shared_ptr<AsyncSceneLoad>> m_AsyncLoads;

    std::vector<ListEntry> m_UpdateList;
    std::vector<ListEntry> m_FixedList;
    std::vector<ListEntry> m_LateList;
    std::vector<Component*> m_PendingAdds;
    std::vector<Component*> m_PendingStarts;
    std::vector<Component*> m_StartScratch;
    bool m_ListsNeedCompaction = false;

    std::vector<HandleId> m_DestroyQueue;
    std::vector<HandleId> m_DestroyScratch;
    std::vector<HandleId> m_ComponentDestroyQueue;
    // A deque: a hook that activates another tree adds a deeper level without moving the lists
    // of the levels still being walked.
    std::deque<std::vector<HandleId>> m_SubtreeScratch;
    std::size_t m_SubtreeDepth = 0;

    double m_FixedAccumulator = 0.0;
    int m_BuildDepth = 0;
    bool m_InFrame = false;
    bool m_QuitRequested = false;
    uint64_t m_NextSequence = 1;
    Engine* m_Previous = nullptr;
};

// Convenience forms on the current engine.
inline SceneObject& Instantiate(const Template& i_Template, Transform* i_Parent = nullptr)
{
    return Engine::Current().Instantiate(i_Template, i_Parent);
}
inline void Destroy(SceneObject& i_Object)
{
    Engine::Current().Destroy(i_Object);
}
inline void DestroyImmediate(SceneObject& i_Object)
{
    Engine::Current().DestroyImmediate(i_Object);
}
inline void DontDestroyOnLoad(SceneObject& i_Object)
{
    Engine::Current().DontDestroyOnLoad(i_Object);
}

// The first component of type T in the loaded scenes (objects active in the hierarchy unless
// i_IncludeInactive), in scene order.
template <class T>
T* FindObjectOfType(bool i_IncludeInactive = false)
{
    T* found = nullptr;
    Engine::Current().ForEachObject(
        [&](SceneObject& i_Object)
        {
            if (found == nullptr)
            {
                found = i_Object.GetComponent<T>();
            }
            return found == nullptr;
        },
        i_IncludeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool i_IncludeInactive = false)
{
    std::vector<T*> found;
    Engine::Current().ForEachObject(
        [&](SceneObject& i_Object)
        {
            i_Object.GetComponents<T>(found);
            return true;
        },
        i_IncludeInactive);
    return found;
}
}  // namespace engine
