// The engine: construction, objects and components, and activation. The frame and its passes
// are in EngineFrame.cpp; destruction, scenes and application notifications in EngineScenes.cpp.
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine
{
namespace
{
Engine* s_Current = nullptr;
// Shared by every engine in the process and not reset, so objects of a later engine continue the
// numbering.
int s_NextInstanceId = 1;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

Engine::Engine() : m_Routines(m_Clock)
{
    // Engines form a stack through m_Previous, and the destructor puts the earlier one back. They
    // must therefore be destroyed in the reverse order of their creation.
    m_Previous = s_Current;
    s_Current = this;
    auto scene = std::make_unique<Scene>("Untitled");
    // The starting scene counts as loaded, because OnComponentAttached holds back the hooks of
    // components in a scene that is not. Objects created before the first scene load thus wake at
    // once.
    scene->m_Loaded = true;
    m_ActiveScene = scene.get();
    m_Scenes.push_back(std::move(scene));
    m_UpdateList.reserve(1024);
    m_FixedList.reserve(256);
    m_LateList.reserve(256);
    m_PendingAdds.reserve(256);
    m_PendingStarts.reserve(256);
    m_StartScratch.reserve(256);
    m_DestroyQueue.reserve(64);
    m_DestroyScratch.reserve(64);
}

Engine::~Engine()
{
    // Tear down every scene as a quit would: disable, then destroy hooks.
    for (auto& scene : m_Scenes)
    {
        // The root list is read afresh each time, so a root added to this scene by a destroy hook
        // is torn down too. The loop ends only because DestroyObjectNow takes the root out of the
        // list.
        while (!scene->m_Roots.empty())
        {
            DestroyObjectNow(*scene->m_Roots.back());
        }
    }
    for (EngineService* service : m_Services)
    {
        // A service may outlive the engine. Without this its destructor would call RemoveService
        // on an engine that is gone.
        service->m_Engine = nullptr;
    }
    m_Services.clear();
    s_Current = m_Previous;
}

Engine& Engine::Current()
{
    // With NDEBUG defined the assert disappears and a null pointer is dereferenced, so code that
    // may run without an engine has to ask HasCurrent first.
    assert(s_Current != nullptr && "no engine exists: create an engine before using scene objects");
    return *s_Current;
}

bool Engine::HasCurrent()
{
    return s_Current != nullptr;
}

EngineService::~EngineService()
{
    if (m_Engine != nullptr)
    {
        m_Engine->RemoveService(*this);
    }
}

void Engine::AddService(EngineService& i_Service)
{
    // A service has one back pointer and so belongs to one engine at a time. Leaving the old
    // engine first keeps that engine from holding a pointer the service would not remove when it
    // dies. Adding a service again to the same engine keeps its place in the call order.
    if (i_Service.m_Engine != nullptr && i_Service.m_Engine != this)
    {
        i_Service.m_Engine->RemoveService(i_Service);
    }
    if (std::find(m_Services.begin(), m_Services.end(), &i_Service) == m_Services.end())
    {
        m_Services.push_back(&i_Service);
    }
    i_Service.m_Engine = this;
}

void Engine::RemoveService(EngineService& i_Service)
{
    m_Services.erase(std::remove(m_Services.begin(), m_Services.end(), &i_Service), m_Services.end());
    // The link is cleared only if it points here, so removing a service from an engine it does not
    // belong to leaves its real link intact.
    if (i_Service.m_Engine == this)
    {
        i_Service.m_Engine = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::NewObject(std::string i_Name, Transform* i_Parent)
{
    auto* object = new SceneObject(*this, std::move(i_Name));
    object->m_Handle = HandleTable::Instance().Register(object);
    object->m_InstanceId = s_NextInstanceId++;
    // A child takes its scene and active state from its parent and goes last among its siblings. A
    // root goes to the scene under construction if there is one, otherwise to the active scene.
    if (i_Parent != nullptr)
    {
        object->m_Scene = i_Parent->Object().m_Scene;
        object->m_Transform.AttachTo(i_Parent, i_Parent->ChildCount());
        object->m_ActiveInHierarchy = i_Parent->Object().m_ActiveInHierarchy;
    }
    else
    {
        Scene* scene = m_BuildingScene != nullptr ? m_BuildingScene : m_ActiveScene;
        object->m_Scene = scene;
        scene->m_Roots.push_back(object);
        object->m_ActiveInHierarchy = true;
    }
    return *object;
}

SceneObject& Engine::CreateObject(std::string i_Name, Transform* i_Parent)
{
    return NewObject(std::move(i_Name), i_Parent);
}

SceneObject& Engine::Instantiate(const Template& i_Template, Transform* i_Parent)
{
    // While the depth is above zero, OnComponentAttached and ApplyActiveChange run no hooks, so
    // the template can assemble the whole tree before any Awake sees it. Nested calls leave
    // activation to the outermost one.
    ++m_BuildDepth;
    SceneObject& root = NewObject(i_Template.Name(), i_Parent);
    const HandleId rootId = root.Id();
    try
    {
        if (i_Template)
        {
            i_Template.Build(root);
        }
    }
    catch (const std::exception& e)
    {
        // A template that throws is logged, not passed on: whatever it had built by then is kept
        // and activated like a complete tree.
        LOG_ERROR(i_Template.Name(), "Instantiate", "template threw: ", e.what());
    }
    --m_BuildDepth;
    auto* built = static_cast<SceneObject*>(HandleTable::Instance().Resolve(rootId));
    assert(built != nullptr);
    if (m_BuildDepth == 0 && m_BuildingScene == nullptr)
    {
        // Components were numbered in the order they were attached. If a child's component got 10
        // and the root's got 11, renumbering gives the root's 12 and the child's 13, so parents
        // run first at equal execution order.
        AssignSequences(*built);
        if (built->m_ActiveInHierarchy)
        {
            RunActivation(*built);
        }
    }
    return *built;
}

SceneObject& Engine::Instantiate(const Template& i_Template, const Vector3& i_Position,
                                 const Quaternion& i_Rotation, Transform* i_Parent)
{
    // Placed before activation, as if authored there.
    ++m_BuildDepth;
    // The depth is 1 here and 2 inside the inner call, which drops back to 1 and so skips its own
    // activation. Awake then runs below, after the position and rotation are set.
    SceneObject& root = Instantiate(i_Template, i_Parent);
    root.GetTransform().SetPosition(i_Position);
    root.GetTransform().SetRotation(i_Rotation);
    --m_BuildDepth;
    if (m_BuildDepth == 0 && m_BuildingScene == nullptr)
    {
        AssignSequences(root);
        if (root.m_ActiveInHierarchy)
        {
            RunActivation(root);
        }
    }
    return root;
}

void Engine::AssignSequences(SceneObject& i_Root)
{
    // A fresh tree is in no list yet, so its components can take depth-first scene order.
    for (auto& component : i_Root.m_Components)
    {
        // The sequence is part of the key RemoveFromLists searches by. Changing it on a listed
        // component would make that search miss the entry.
        if (component->m_ListState == Component::eListState::None && !component->m_Live)
        {
            component->m_Sequence = m_NextSequence++;
        }
    }
    for (Transform* child : i_Root.m_Transform.m_Children)
    {
        AssignSequences(child->Object());
    }
}

SceneObject* Engine::FindObject(std::string_view i_Name, bool i_IncludeInactive) const
{
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& i_Object)
        {
            if (i_Object.Name() == i_Name)
            {
                found = &i_Object;
            }
            return found == nullptr;
        },
        i_IncludeInactive);
    return found;
}

void Engine::Destroy(SceneObject& i_Object)
{
    if (i_Object.m_PendingDestroy || i_Object.m_Destroyed)
    {
        return;
    }
    std::vector<HandleId> subtree;
    // The whole subtree is marked at once, but only the root is queued. The queue holds handles,
    // so an entry whose object is destroyed earlier by DestroyImmediate resolves to null instead
    // of dangling.
    CollectSubtree(i_Object, subtree);
    for (HandleId id : subtree)
    {
        if (auto* o = static_cast<SceneObject*>(HandleTable::Instance().Resolve(id)))
        {
            o->m_PendingDestroy = true;
        }
    }
    m_DestroyQueue.push_back(i_Object.Id());
}

void Engine::Destroy(Component& i_Component)
{
    if (i_Component.m_Destroyed)
    {
        return;
    }
    // Nothing changes on the component yet; only its handle is queued.
    m_ComponentDestroyQueue.push_back(i_Component.Id());
}

void Engine::DestroyImmediate(SceneObject& i_Object)
{
    // An object already waiting in the destroy queue is accepted here too, since only m_Destroyed
    // is checked.
    if (!i_Object.m_Destroyed)
    {
        DestroyObjectNow(i_Object);
    }
}

void Engine::DontDestroyOnLoad(SceneObject& i_Object)
{
    SceneObject* root = &i_Object;
    if (i_Object.Parent() != nullptr)
    {
        LOG_WARNING(i_Object.Name(), "DontDestroyOnLoad",
                    "works on root objects only; keeping its root alive");
        while (root->Parent() != nullptr)
        {
            root = root->Parent();
        }
    }
    Scene& keep = KeepAliveScene();
    if (root->m_Scene == &keep)
    {
        return;
    }
    auto& roots = root->m_Scene->m_Roots;
    // Erasing in this way keeps the other roots in order, which is the order ForEachObject visits
    // them in.
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    keep.m_Roots.push_back(root);
    std::vector<HandleId> subtree;
    CollectSubtree(*root, subtree);
    // Every object stores its own scene pointer, so moving the root alone would leave its
    // descendants pointing at the old scene. No hook runs between collecting and resolving, so the
    // handles are still valid.
    for (HandleId id : subtree)
    {
        static_cast<SceneObject*>(HandleTable::Instance().Resolve(id))->m_Scene = &keep;
    }
}

Scene& Engine::KeepAliveScene()
{
    if (m_KeepAlive == nullptr)
    {
        auto scene = std::make_unique<Scene>("KeepAlive");
        scene->m_Loaded = true;
        // The raw pointer stays good when m_Scenes grows, because the vector moves the owning
        // pointers and not the scenes.
        m_KeepAlive = scene.get();
        m_Scenes.push_back(std::move(scene));
    }
    return *m_KeepAlive;
}

void Engine::CollectSubtree(SceneObject& i_Root, std::vector<HandleId>& o_Objects) const
{
    // Parents come before children, in child order, and both activation and deactivation run their
    // hooks in this order. Handles are collected because those hooks may destroy objects further
    // down the list.
    o_Objects.push_back(i_Root.Id());
    for (Transform* child : i_Root.m_Transform.m_Children)
    {
        CollectSubtree(child->Object(), o_Objects);
    }
}

// ---------------------------------------------------------------------------------------------
// Activation

void Engine::RefreshActiveInHierarchy(SceneObject& i_Root, bool i_ParentActive)
{
    // An object that is off itself stays inactive under an active parent, and so does everything
    // below it. Only flags change here.
    i_Root.m_ActiveInHierarchy = i_ParentActive && i_Root.m_ActiveSelf;
    for (Transform* child : i_Root.m_Transform.m_Children)
    {
        RefreshActiveInHierarchy(child->Object(), i_Root.m_ActiveInHierarchy);
    }
}

void Engine::OnActiveChanged(SceneObject& i_Object)
{
    // The stored flag still holds the state from before the change, since ApplyActiveChange is
    // what updates it.
    ApplyActiveChange(i_Object, i_Object.m_ActiveInHierarchy);
}

void Engine::OnParentChanged(SceneObject& i_Object, bool i_WasActiveInHierarchy)
{
    ApplyActiveChange(i_Object, i_WasActiveInHierarchy);
}

void Engine::ApplyActiveChange(SceneObject& i_Object, bool i_WasActiveInHierarchy)
{
    const SceneObject* parent = i_Object.Parent();
    const bool parentActive = parent == nullptr || parent->m_ActiveInHierarchy;
    const bool now = parentActive && i_Object.m_ActiveSelf;
    // Descendants depend on this object only through its hierarchy flag, so if that is unchanged
    // nothing below it changes either.
    if (now == i_WasActiveInHierarchy)
    {
        return;
    }
    if (IsBuilding())
    {
        // Hooks wait for the end of the build; only the flags follow.
        RefreshActiveInHierarchy(i_Object, parentActive);
    }
    else if (now)
    {
        RefreshActiveInHierarchy(i_Object, parentActive);
        RunActivation(i_Object);
    }
    else
    {
        RunDeactivation(i_Object);  // clears the flags, then runs the hooks
    }
}

// The handles of a subtree, collected before its hooks run. Lists are kept per nesting depth
// (hooks may activate other trees) in a deque, so a deeper walk never moves an outer one.
struct Engine::SubtreeWalk
{
    Engine& engine;
    std::vector<HandleId>& objects;
    SubtreeWalk(Engine& i_Engine, SceneObject& i_Root) : engine(i_Engine), objects(Acquire(i_Engine))
    {
        objects.clear();
        engine.CollectSubtree(i_Root, objects);
    }
    ~SubtreeWalk()
    {
        objects.clear();
        --engine.m_SubtreeDepth;
    }
    SubtreeWalk(const SubtreeWalk&) = delete;
    SubtreeWalk& operator=(const SubtreeWalk&) = delete;

    static std::vector<HandleId>& Acquire(Engine& i_Engine)
    {
        // A list is added only when walks nest deeper than before. The first walk finds size 0 at
        // depth 0, adds a list, takes index 0 and leaves the depth at 1; later walks at that level
        // reuse its capacity.
        if (i_Engine.m_SubtreeScratch.size() <= i_Engine.m_SubtreeDepth)
        {
            i_Engine.m_SubtreeScratch.emplace_back();
        }
        return i_Engine.m_SubtreeScratch[i_Engine.m_SubtreeDepth++];
    }
};

void Engine::RunActivation(SceneObject& i_Root)
{
    SubtreeWalk walk(*this, i_Root);
    std::vector<HandleId>& objects = walk.objects;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        auto* object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(objects[i]));
        // Checked for each object at its turn, because hooks of earlier objects may have destroyed
        // it or switched it off.
        if (object == nullptr || object->m_Destroyed || !object->m_ActiveInHierarchy)
        {
            continue;
        }
        ActivateComponents(*object);
    }
}

void Engine::ActivateComponents(SceneObject& i_Object)
{
    const HandleId objectId = i_Object.Id();
    // Index walk: components added by a hook are appended and handled by AddComponent itself.
    const std::size_t count = i_Object.m_Components.size();
    for (std::size_t i = 0; i < count && i < i_Object.m_Components.size(); ++i)
    {
        Component& component = *i_Object.m_Components[i];
        if (component.m_Destroyed)
        {
            continue;
        }
        if (!component.m_Awoken)
        {
            RunAwake(component);
        }
        // Awake may have destroyed or deactivated the object. The handle is tested first, as
        // i_Object must not be touched once the object is gone.
        if (HandleTable::Instance().Resolve(objectId) == nullptr || !i_Object.m_ActiveInHierarchy)
        {
            return;
        }
        if (component.m_Enabled && !component.m_Live && !component.m_Destroyed)
        {
            BecomeLive(component);
            if (HandleTable::Instance().Resolve(objectId) == nullptr)
            {
                return;  // an enable hook destroyed the object at once
            }
        }
    }
}

void Engine::RunDeactivation(SceneObject& i_Root)
{
    SubtreeWalk walk(*this, i_Root);
    std::vector<HandleId>& objects = walk.objects;
    const SceneObject* parent = i_Root.Parent();
    // The subtree is collected first, then all flags are cleared before any hook, so OnDisable
    // already sees the whole tree as inactive.
    RefreshActiveInHierarchy(i_Root, parent == nullptr || parent->m_ActiveInHierarchy);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        auto* object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(objects[i]));
        // An object that is active again was switched back on by an earlier hook, so it is left
        // alone.
        if (object == nullptr || object->m_Destroyed || object->m_ActiveInHierarchy)
        {
            continue;
        }
        for (std::size_t c = 0; c < object->m_Components.size(); ++c)
        {
            Component& component = *object->m_Components[c];
            // Routines stop even on a component that is disabled and so not live, and they stop
            // before OnDisable runs.
            m_Routines.StopAllOf(component);
            if (component.m_Live)
            {
                BecomeNotLive(component);
                if (HandleTable::Instance().Resolve(objects[i]) == nullptr)
                {
                    break;  // a disable hook destroyed the object at once
                }
            }
        }
    }
}

void Engine::OnComponentAttached(Component& i_Component)
{
    // The number is given even when the hooks have to wait, so a component always has a place in
    // the order.
    i_Component.m_Sequence = m_NextSequence++;
    SceneObject& object = i_Component.Object();
    if (IsBuilding() || m_BuildingScene != nullptr || !object.m_ActiveInHierarchy)
    {
        return;
    }
    if (object.m_Scene != nullptr && !object.m_Scene->m_Loaded)
    {
        return;
    }
    const HandleId id = i_Component.Id();
    RunAwake(i_Component);
    // Awake may destroy the component, so the handle is checked before the members are read. It
    // may also have made the component live by toggling its enabled flag, and m_Live then prevents
    // a second OnEnable.
    if (HandleTable::Instance().Resolve(id) != nullptr && i_Component.m_Enabled && !i_Component.m_Live &&
        object.m_ActiveInHierarchy && !i_Component.m_Destroyed)
    {
        BecomeLive(i_Component);
    }
}

void Engine::OnEnabledChanged(Component& i_Component)
{
    if (i_Component.m_Destroyed)
    {
        return;
    }
    const bool shouldBeLive = i_Component.m_Enabled && i_Component.Object().m_ActiveInHierarchy;
    // A component that has not awoken is left to ActivateComponents, which runs Awake before
    // OnEnable. Switching on also waits during a build, while switching off a live component takes
    // effect at once.
    if (shouldBeLive && !i_Component.m_Live && i_Component.m_Awoken && !IsBuilding())
    {
        BecomeLive(i_Component);
    }
    else if (!shouldBeLive && i_Component.m_Live)
    {
        BecomeNotLive(i_Component);
    }
}

void Engine::RunAwake(Component& i_Component)
{
    // Set before the hook, so that reactivating the object from inside Awake does not run Awake
    // again.
    i_Component.m_Awoken = true;
    SafeHook(i_Component, "Awake", [&] { i_Component.Awake(); });
}

void Engine::BecomeLive(Component& i_Component)
{
    // The flag and the queues are settled before OnEnable runs. If that hook disables the
    // component, BecomeNotLive can undo them; queued afterwards, the component would stay listed
    // while off.
    i_Component.m_Live = true;
    const uint32_t hooks = i_Component.m_Type->hooks;
    if (!i_Component.m_Started)
    {
        if ((hooks & k_HookStart) != 0u)
        {
            // The flag survives being switched off and on again, so the component is queued for
            // Start only once.
            if (!i_Component.m_PendingStart)
            {
                i_Component.m_PendingStart = true;
                m_PendingStarts.push_back(&i_Component);
            }
        }
        else
        {
            // With no Start to wait for, the component counts as started and can join the update
            // lists right away. One that has a Start is not queued for them here, which keeps
            // Update from running before it.
            i_Component.m_Started = true;
        }
    }
    if (i_Component.m_Started && (hooks & (k_HookUpdate | k_HookFixedUpdate | k_HookLateUpdate)) != 0u &&
        i_Component.m_ListState == Component::eListState::None)
    {
        i_Component.m_ListState = Component::eListState::PendingAdd;
        m_PendingAdds.push_back(&i_Component);
    }
    SafeHook(i_Component, "OnEnable", [&] { i_Component.OnEnable(); });
}

void Engine::BecomeNotLive(Component& i_Component)
{
    i_Component.m_Live = false;
    // Done before the hook: if OnDisable enables the component again, removing it afterwards would
    // take out the fresh entry.
    RemoveFromLists(i_Component);
    SafeHook(i_Component, "OnDisable", [&] { i_Component.OnDisable(); });
}

void Engine::RemoveFromLists(Component& i_Component)
{
    if (i_Component.m_ListState == Component::eListState::PendingAdd)
    {
        // The stale pending entry is skipped at merge time.
        i_Component.m_ListState = Component::eListState::None;
        return;
    }
    if (i_Component.m_ListState != Component::eListState::InList)
    {
        return;
    }
    i_Component.m_ListState = Component::eListState::None;
    const int order = i_Component.m_Type->executionOrder;
    const uint64_t seq = i_Component.m_Sequence;
    auto removeFrom = [&](std::vector<ListEntry>& i_List)
    {
        // The lists must stay sorted by execution order and sequence for this search to work. The
        // 0 is a placeholder the comparison ignores.
        auto it = std::lower_bound(i_List.begin(), i_List.end(), 0,
                                   [&](const ListEntry& e, int)
                                   { return EntryLess(e.order, e.sequence, order, seq); });
        if (it != i_List.end() && it->component == &i_Component)
        {
            // Blanking the entry keeps every index valid for a pass that is walking the list, and
            // its order and sequence stay so that later searches still work.
            it->component = nullptr;
            m_ListsNeedCompaction = true;
        }
    };
    const uint32_t hooks = i_Component.m_Type->hooks;
    if ((hooks & k_HookUpdate) != 0u)
    {
        removeFrom(m_UpdateList);
    }
    if ((hooks & k_HookFixedUpdate) != 0u)
    {
        removeFrom(m_FixedList);
    }
    if ((hooks & k_HookLateUpdate) != 0u)
    {
        removeFrom(m_LateList);
    }
}

void Engine::ScrubPending(Component& i_Component)
{
    // These lists hold raw pointers, so a component must be scrubbed before it is freed. It can
    // appear here more than once, because switching it off and on before the merge appends it
    // again; std::remove takes out every copy.
    m_PendingAdds.erase(std::remove(m_PendingAdds.begin(), m_PendingAdds.end(), &i_Component),
                        m_PendingAdds.end());
    m_PendingStarts.erase(std::remove(m_PendingStarts.begin(), m_PendingStarts.end(), &i_Component),
                          m_PendingStarts.end());
    // The scratch list may be mid-walk: blank the entry instead of shifting the rest.
    std::replace(m_StartScratch.begin(), m_StartScratch.end(), &i_Component,
                 static_cast<Component*>(nullptr));
}

}  // namespace engine
