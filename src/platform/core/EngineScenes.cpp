// The engine: deferred and immediate destruction, scenes and their loads, application
// notifications.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine
{
// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::ProcessDestroys()
{
    // Destroy hooks may destroy more; loop until the queues are empty.
    for (int round = 0; round < 64 && (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()); ++round)
    {
        // Components go before objects, so an object queued by a component's destroy hook is still
        // handled in this round. The queue is swapped into a local because those hooks may append
        // to it.
        if (!m_ComponentDestroyQueue.empty())
        {
            std::vector<HandleId> components;
            components.swap(m_ComponentDestroyQueue);
            for (HandleId id : components)
            {
                // The queues hold handles, not pointers: an entry queued twice, or already gone
                // with its object, resolves to null and is skipped.
                if (auto* c = static_cast<Component*>(HandleTable::Instance().Resolve(id)))
                {
                    DestroyComponentNow(*c);
                }
            }
        }
        // Swapping with a member keeps the capacity of both vectors for later frames.
        m_DestroyScratch.swap(m_DestroyQueue);
        for (HandleId id : m_DestroyScratch)
        {
            if (auto* o = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id)))
            {
                if (!o->m_Destroyed)
                {
                    DestroyObjectNow(*o);
                }
            }
        }
        m_DestroyScratch.clear();
    }
}

void Engine::DestroyComponentNow(Component& i_Component)
{
    if (i_Component.m_Destroyed)
    {
        return;
    }
    // The handle is copied first because leaving the live state may itself destroy this component.
    // The check below uses the copy, without touching memory that may be gone.
    const HandleId id = i_Component.Id();
    if (i_Component.m_Live)
    {
        BecomeNotLive(i_Component);
    }
    if (HandleTable::Instance().Resolve(id) == nullptr)
    {
        return;
    }
    i_Component.m_Destroyed = true;
    m_Routines.StopAllOf(i_Component);
    // OnDestroy pairs with Awake: a component that was not awoken is removed without the hook.
    if (i_Component.m_Awoken)
    {
        SafeHook(i_Component, "OnDestroy", [&] { i_Component.OnDestroy(); });
    }
    // Repeated because OnDestroy may have started new routines on this component.
    m_Routines.StopAllOf(i_Component);
    RemoveFromLists(i_Component);
    // List entries, pending requests and the handle must all go before the component is released,
    // or a later pass would reach freed memory.
    ScrubPending(i_Component);
    HandleTable::Instance().Unregister(id);
    auto& list = i_Component.Object().m_Components;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == &i_Component)
        {
            // Drops the object's owning pointer, so i_Component must not be used after this line.
            // The erase also invalidates the iterator, hence the break.
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyObjectNow(SceneObject& i_Object)
{
    // The subtree is kept as handles because the hooks below run arbitrary code. Each step
    // resolves them again and skips objects that have gone.
    std::vector<HandleId> subtree;
    CollectSubtree(i_Object, subtree);
    const HandleId rootId = i_Object.Id();

    // Disable what is live (this also clears the active-in-hierarchy flags).
    for (HandleId id : subtree)
    {
        if (auto* o = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id)))
        {
            o->m_PendingDestroy = true;
        }
    }
    if (i_Object.m_ActiveInHierarchy)
    {
        i_Object.m_ActiveSelf = false;
        RunDeactivation(i_Object);
    }
    // The whole subtree is marked before the first OnDestroy, so a hook on the parent already sees
    // its children as destroyed. ProcessDestroys also uses this mark to skip an object queued a
    // second time.
    for (HandleId id : subtree)
    {
        if (auto* o = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id)))
        {
            o->m_Destroyed = true;
        }
    }
    // Destroy hooks, parents before children.
    for (HandleId id : subtree)
    {
        auto* o = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id));
        if (o == nullptr)
        {
            continue;
        }
        // The size is read again on each turn because a hook may change this list. Components are
        // marked but stay allocated until FreeObject, so hooks can still reach their siblings.
        for (std::size_t c = 0; c < o->m_Components.size(); ++c)
        {
            Component& component = *o->m_Components[c];
            if (component.m_Destroyed)
            {
                continue;
            }
            component.m_Destroyed = true;
            m_Routines.StopAllOf(component);
            if (component.m_Awoken)
            {
                SafeHook(component, "OnDestroy", [&] { component.OnDestroy(); });
            }
            m_Routines.StopAllOf(component);
        }
    }
    auto* root = static_cast<SceneObject*>(HandleTable::Instance().Resolve(rootId));
    if (root == nullptr)
    {
        return;
    }
    // The root is unlinked from whatever refers to it, either its parent or its scene's root list,
    // before it is freed. UnloadScene depends on this removal to make progress.
    if (root->m_Transform.m_Parent != nullptr)
    {
        root->m_Transform.DetachFromParent();
    }
    else if (root->m_Scene != nullptr)
    {
        auto& roots = root->m_Scene->m_Roots;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    FreeObject(root);
}

void Engine::FreeObject(SceneObject* i_Object)
{
    // Children first; the transform's child list is consumed from the back.
    while (!i_Object->m_Transform.m_Children.empty())
    {
        // Each child is unlinked in both directions before the recursive call, so the child list
        // shrinks on every turn and the child holds no pointer to a parent about to be deleted.
        SceneObject* child = &i_Object->m_Transform.m_Children.back()->Object();
        i_Object->m_Transform.m_Children.pop_back();
        child->m_Transform.m_Parent = nullptr;
        FreeObject(child);
    }
    for (auto& component : i_Object->m_Components)
    {
        // The engine's raw pointers and the handle are cleared while the component still exists.
        // The components themselves go with the object at the delete below.
        RemoveFromLists(*component);
        ScrubPending(*component);
        HandleTable::Instance().Unregister(component->m_Handle);
    }
    HandleTable::Instance().Unregister(i_Object->m_Handle);
    delete i_Object;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string i_Name, SceneBuilder i_Builder)
{
    // Registering a name again replaces its earlier builder.
    m_SceneBuilders[std::move(i_Name)] = std::move(i_Builder);
}

bool Engine::HasScene(std::string_view i_Name) const
{
    return m_SceneBuilders.find(std::string(i_Name)) != m_SceneBuilders.end();
}

Engine::LoadedSceneList Engine::LoadedScenes() const
{
    LoadedSceneList scenes;
    // The active scene comes first, then the keep-alive scene, so the list holds two entries at
    // most.
    if (m_ActiveScene != nullptr && m_ActiveScene->m_Loaded)
    {
        scenes.scenes[scenes.count++] = m_ActiveScene;
    }
    if (m_KeepAlive != nullptr)
    {
        scenes.scenes[scenes.count++] = m_KeepAlive;
    }
    return scenes;
}

void Engine::LoadScene(std::string_view i_Name)
{
    if (!HasScene(i_Name))
    {
        LOG_FAULT("Engine", "LoadScene", "no scene named '", i_Name, "' is registered");
        return;
    }
    if (m_InFrame)
    {
        // ProcessSceneLoads picks this up at the end of the frame. There is one slot, so the last
        // request wins: asking for A and then B in one frame loads B.
        m_PendingSceneLoad = std::string(i_Name);
        return;
    }
    Scene& scene = BuildScene(std::string(i_Name));
    ActivateScene(scene);
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(std::string_view i_Name)
{
    auto op = std::make_shared<AsyncSceneLoad>();
    op->m_SceneName = std::string(i_Name);
    if (!HasScene(i_Name))
    {
        LOG_FAULT("Engine", "LoadSceneAsync", "no scene named '", i_Name, "' is registered");
        // An unknown name returns an operation that is already done, so code waiting on it does
        // not wait forever. It is not queued, and no scene is staged.
        op->m_Done = true;
        return op;
    }
    m_AsyncLoads.push_back(op);
    return op;
}

Scene& Engine::BuildScene(const std::string& i_Name)
{
    auto scene = std::make_unique<Scene>(i_Name);
    Scene& ref = *scene;
    // The scene is owned by m_Scenes before its builder runs. The reference stays valid if the
    // vector grows, since that moves the pointer and not the scene.
    m_Scenes.push_back(std::move(scene));
    m_BuildingScene = &ref;
    ++m_BuildDepth;
    try
    {
        m_SceneBuilders[i_Name](ref);
    }
    catch (const std::exception& e)
    {
        // After a logged exception the scene is still returned, with whatever the builder had
        // added up to that point.
        LOG_FAULT("Engine", "LoadScene", "builder of '", i_Name, "' threw: ", e.what());
    }
    --m_BuildDepth;
    m_BuildingScene = nullptr;
    return ref;
}

void Engine::UnloadScene(Scene& i_Scene)
{
    // Taking roots from the back until none are left also covers roots that destroy hooks add to
    // this scene on the way.
    while (!i_Scene.m_Roots.empty())
    {
        DestroyObjectNow(*i_Scene.m_Roots.back());
    }
    i_Scene.m_Loaded = false;
}

void Engine::ActivateScene(Scene& i_Scene)
{
    Scene* old = m_ActiveScene;
    if (old != nullptr && old != &i_Scene)
    {
        // The old scene is torn down before the new one becomes active, so its OnDestroy hooks run
        // ahead of the load pass below.
        UnloadScene(*old);
    }
    i_Scene.m_Loaded = true;
    m_ActiveScene = &i_Scene;
    // Frees the old Scene object itself. The keep-alive scene is exempt, and so is the scene being
    // activated when it was already the active one.
    m_Scenes.erase(std::remove_if(m_Scenes.begin(), m_Scenes.end(),
                                  [&](const std::unique_ptr<Scene>& s)
                                  { return s.get() == old && old != &i_Scene && old != m_KeepAlive; }),
                   m_Scenes.end());

    // Load pass: (execution order, scene order), creation then enable for each.
    std::vector<Component*> all;
    std::vector<HandleId> objects;
    for (SceneObject* root : i_Scene.m_Roots)
    {
        CollectSubtree(*root, objects);
    }
    for (HandleId id : objects)
    {
        auto* object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id));
        for (auto& component : object->m_Components)
        {
            // Sequences are renumbered in hierarchy order, so later starts and hook lists follow
            // the scene's layout and not the order in which the builder created things.
            component->m_Sequence = m_NextSequence++;
            all.push_back(component.get());
        }
    }
    // A stable sort keeps scene order among equals: components A, B and C with orders 0, -10 and 0
    // run as B, A, C.
    std::stable_sort(all.begin(), all.end(),
                     [](const Component* a, const Component* b)
                     { return a->m_Type->executionOrder < b->m_Type->executionOrder; });
    // Handles again, because an Awake or enable hook may destroy components further down the list.
    std::vector<HandleId> ids;
    ids.reserve(all.size());
    for (Component* c : all)
    {
        ids.push_back(c->Id());
    }
    for (HandleId id : ids)
    {
        auto* component = static_cast<Component*>(HandleTable::Instance().Resolve(id));
        if (component == nullptr || component->m_Destroyed)
        {
            continue;
        }
        SceneObject& object = component->Object();
        if (!object.m_ActiveInHierarchy || object.m_Destroyed)
        {
            continue;
        }
        if (!component->m_Awoken)
        {
            RunAwake(*component);
        }
        // Awake may have destroyed this very component, so it is resolved again before its fields
        // are read.
        if (HandleTable::Instance().Resolve(id) == nullptr)
        {
            continue;
        }
        // Awake may also have disabled the component, deactivated its object or already made it
        // live, so every condition is tested afresh. Both steps finish for one component before
        // the next begins.
        if (component->m_Enabled && !component->m_Live && object.m_ActiveInHierarchy &&
            !component->m_Destroyed)
        {
            BecomeLive(*component);
        }
    }
    SceneLoaded.Raise(i_Scene);
}

void Engine::ProcessSceneLoads()
{
    if (!m_PendingSceneLoad.empty())
    {
        // The name is moved out and the slot cleared before anything is built. A LoadScene call
        // made by the new scene's hooks then fills the slot for the next frame and is not lost.
        const std::string name = std::move(m_PendingSceneLoad);
        m_PendingSceneLoad.clear();
        Scene& scene = BuildScene(name);
        ActivateScene(scene);
    }
    for (std::size_t i = 0; i < m_AsyncLoads.size(); ++i)
    {
        // Builders and hooks may call LoadSceneAsync and grow the vector, so the loop goes by
        // index and holds its own reference to the operation.
        std::shared_ptr<AsyncSceneLoad> op = m_AsyncLoads[i];
        if (op->m_Staged == nullptr)
        {
            // The first visit builds the scene and stops at 0.9, so activation comes on the next
            // frame at the earliest. After that the operation waits here, built but inactive,
            // until m_AllowActivation is set.
            op->m_Staged = &BuildScene(op->m_SceneName);
            op->m_Progress = 0.9f;
            continue;
        }
        if (op->m_AllowActivation)
        {
            ActivateScene(*op->m_Staged);
            op->m_Progress = 1.0f;
            op->m_Done = true;
        }
    }
    m_AsyncLoads.erase(std::remove_if(m_AsyncLoads.begin(), m_AsyncLoads.end(),
                                      [](const std::shared_ptr<AsyncSceneLoad>& op) { return op->m_Done; }),
                       m_AsyncLoads.end());
}

// ---------------------------------------------------------------------------------------------
// Application notifications

void Engine::DeliverApplicationHook(const std::function<void(Component&)>& i_Call)
{
    // The receivers are gathered before the first call, since a hook that creates or destroys
    // objects would otherwise change what is being walked.
    std::vector<HandleId> ids;
    ForEachObject(
        [&](SceneObject& i_Object)
        {
            for (auto& c : i_Object.m_Components)
            {
                if (c->m_Live)
                {
                    ids.push_back(c->Id());
                }
            }
            return true;
        },
        false);
    for (HandleId id : ids)
    {
        if (auto* c = static_cast<Component*>(HandleTable::Instance().Resolve(id)))
        {
            // An earlier receiver may have disabled this one since the list was made, in which
            // case it is skipped.
            if (c->m_Live)
            {
                SafeHook(*c, "OnApplication", [&] { i_Call(*c); });
            }
        }
    }
}

void Engine::NotifyPause(bool i_Paused)
{
    // Components hear of the change before the services do, and focus and quit keep the same
    // order.
    DeliverApplicationHook([&](Component& c) { c.OnApplicationPause(i_Paused); });
    for (EngineService* service : m_Services)
    {
        service->OnApplicationPause(i_Paused);
    }
}

void Engine::NotifyFocus(bool i_Focused)
{
    DeliverApplicationHook([&](Component& c) { c.OnApplicationFocus(i_Focused); });
    for (EngineService* service : m_Services)
    {
        service->OnApplicationFocus(i_Focused);
    }
}

void Engine::NotifyQuit()
{
    DeliverApplicationHook([](Component& c) { c.OnApplicationQuit(); });
    for (EngineService* service : m_Services)
    {
        service->OnApplicationQuit();
    }
}
}  // namespace engine
