#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
Engine* s_Current = nullptr;
int s_NextInstanceId = 1;

bool EntryLess(int i_OrderA, uint64_t i_SeqA, int i_OrderB, uint64_t i_SeqB)
{
    return i_OrderA != i_OrderB ? i_OrderA < i_OrderB : i_SeqA < i_SeqB;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

Engine::Engine() : m_Routines(m_Clock)
{
    m_Previous = s_Current;
    s_Current = this;
    auto scene = std::make_unique<Scene>("Untitled");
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
        while (!scene->m_Roots.empty())
        {
            DestroyObjectNow(*scene->m_Roots.back());
        }
    }
    for (EngineService* service : m_Services)
    {
        service->m_Engine = nullptr;
    }
    m_Services.clear();
    s_Current = m_Previous;
}

Engine& Engine::Current()
{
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
    if (i_Service.m_Engine == this)
    {
        i_Service.m_Engine = nullptr;
    }
}

template <class F>
void Engine::SafeHook(Component& i_Component, const char* i_HookName, F&& i_Call)
{
    try
    {
        i_Call();
    }
    catch (const std::exception& e)
    {
        LOG_ERROR(i_Component.Name(), i_HookName, "threw: ", e.what());
    }
    catch (...)
    {
        LOG_ERROR(i_Component.Name(), i_HookName, "threw an unknown exception");
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::NewObject(std::string i_Name, Transform* i_Parent)
{
    auto* object = new SceneObject(*this, std::move(i_Name));
    object->m_Handle = HandleTable::Instance().Register(object);
    object->m_InstanceId = s_NextInstanceId++;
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
        LOG_ERROR(i_Template.Name(), "Instantiate", "template threw: ", e.what());
    }
    --m_BuildDepth;
    auto* built = static_cast<SceneObject*>(HandleTable::Instance().Resolve(rootId));
    assert(built != nullptr);
    if (m_BuildDepth == 0 && m_BuildingScene == nullptr)
    {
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

void Engine::Destroy(SceneObject& i_Object)
{
    if (i_Object.m_PendingDestroy || i_Object.m_Destroyed)
    {
        return;
    }
    std::vector<HandleId> subtree;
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
    m_ComponentDestroyQueue.push_back(i_Component.Id());
}

void Engine::DestroyImmediate(SceneObject& i_Object)
{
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
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    keep.m_Roots.push_back(root);
    std::vector<HandleId> subtree;
    CollectSubtree(*root, subtree);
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
        m_KeepAlive = scene.get();
        m_Scenes.push_back(std::move(scene));
    }
    return *m_KeepAlive;
}

void Engine::CollectSubtree(SceneObject& i_Root, std::vector<HandleId>& o_Objects) const
{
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
    i_Root.m_ActiveInHierarchy = i_ParentActive && i_Root.m_ActiveSelf;
    for (Transform* child : i_Root.m_Transform.m_Children)
    {
        RefreshActiveInHierarchy(child->Object(), i_Root.m_ActiveInHierarchy);
    }
}

void Engine::OnActiveChanged(SceneObject& i_Object)
{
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
    RefreshActiveInHierarchy(i_Root, parent == nullptr || parent->m_ActiveInHierarchy);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        auto* object = static_cast<SceneObject*>(HandleTable::Instance().Resolve(objects[i]));
        if (object == nullptr || object->m_Destroyed || object->m_ActiveInHierarchy)
        {
            continue;
        }
        for (std::size_t c = 0; c < object->m_Components.size(); ++c)
        {
            Component& component = *object->m_Components[c];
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
    i_Component.m_Awoken = true;
    SafeHook(i_Component, "Awake", [&] { i_Component.Awake(); });
}

void Engine::BecomeLive(Component& i_Component)
{
    i_Component.m_Live = true;
    const uint32_t hooks = i_Component.m_Type->hooks;
    if (!i_Component.m_Started)
    {
        if ((hooks & k_HookStart) != 0u)
        {
            if (!i_Component.m_PendingStart)
            {
                i_Component.m_PendingStart = true;
                m_PendingStarts.push_back(&i_Component);
            }
        }
        else
        {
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
        auto it = std::lower_bound(i_List.begin(), i_List.end(), 0,
                                   [&](const ListEntry& e, int)
                                   { return EntryLess(e.order, e.sequence, order, seq); });
        if (it != i_List.end() && it->component == &i_Component)
        {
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
    m_PendingAdds.erase(std::remove(m_PendingAdds.begin(), m_PendingAdds.end(), &i_Component),
                        m_PendingAdds.end());
    m_PendingStarts.erase(std::remove(m_PendingStarts.begin(), m_PendingStarts.end(), &i_Component),
                          m_PendingStarts.end());
    // The scratch list may be mid-walk: blank the entry instead of shifting the rest.
    std::replace(m_StartScratch.begin(), m_StartScratch.end(), &i_Component,
                 static_cast<Component*>(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Passes

void Engine::MergePendingAdds()
{
    if (m_ListsNeedCompaction)
    {
        auto compact = [](std::vector<ListEntry>& i_List)
        {
            i_List.erase(std::remove_if(i_List.begin(), i_List.end(),
                                        [](const ListEntry& e) { return e.component == nullptr; }),
                         i_List.end());
        };
        compact(m_UpdateList);
        compact(m_FixedList);
        compact(m_LateList);
        m_ListsNeedCompaction = false;
    }
    if (m_PendingAdds.empty())
    {
        return;
    }
    for (Component* component : m_PendingAdds)
    {
        if (component->m_ListState != Component::eListState::PendingAdd || !component->m_Live)
        {
            continue;
        }
        component->m_ListState = Component::eListState::InList;
        const ListEntry entry{component->m_Type->executionOrder, component->m_Sequence, component};
        auto insert = [&](std::vector<ListEntry>& i_List)
        {
            auto it = std::upper_bound(i_List.begin(), i_List.end(), entry,
                                       [](const ListEntry& a, const ListEntry& b)
                                       { return EntryLess(a.order, a.sequence, b.order, b.sequence); });
            i_List.insert(it, entry);
        };
        const uint32_t hooks = component->m_Type->hooks;
        if ((hooks & k_HookUpdate) != 0u)
        {
            insert(m_UpdateList);
        }
        if ((hooks & k_HookFixedUpdate) != 0u)
        {
            insert(m_FixedList);
        }
        if ((hooks & k_HookLateUpdate) != 0u)
        {
            insert(m_LateList);
        }
    }
    m_PendingAdds.clear();
}

void Engine::RunPendingStarts()
{
    // Starts may create components with starts of their own; they run in this same phase.
    for (int round = 0; round < 64 && !m_PendingStarts.empty(); ++round)
    {
        m_StartScratch.swap(m_PendingStarts);
        std::stable_sort(m_StartScratch.begin(), m_StartScratch.end(),
                         [](const Component* a, const Component* b) {
                             return EntryLess(a->m_Type->executionOrder, a->m_Sequence,
                                              b->m_Type->executionOrder, b->m_Sequence);
                         });
        for (std::size_t i = 0; i < m_StartScratch.size(); ++i)
        {
            Component* component = m_StartScratch[i];
            if (component == nullptr || !component->m_PendingStart)
            {
                continue;
            }
            if (!component->m_Live)
            {
                // Waits for the component to become live again.
                component->m_PendingStart = false;
                continue;
            }
            component->m_PendingStart = false;
            component->m_Started = true;
            if ((component->m_Type->hooks & (k_HookUpdate | k_HookFixedUpdate | k_HookLateUpdate)) != 0u &&
                component->m_ListState == Component::eListState::None)
            {
                component->m_ListState = Component::eListState::PendingAdd;
                m_PendingAdds.push_back(component);
            }
            SafeHook(*component, "Start", [&] { component->Start(); });
        }
        m_StartScratch.clear();
    }
    MergePendingAdds();
}

void Engine::RunPass(std::vector<ListEntry>& i_List, void (Component::*i_Hook)(), const char* i_HookName)
{
    // Size fixed at the start: additions wait in m_PendingAdds until the next pass.
    const std::size_t count = i_List.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* component = i_List[i].component;
        if (component == nullptr)
        {
            continue;
        }
        try
        {
            (component->*i_Hook)();
        }
        catch (const std::exception& e)
        {
            LOG_ERROR(component->Name(), i_HookName, "threw: ", e.what());
        }
        catch (...)
        {
            LOG_ERROR(component->Name(), i_HookName, "threw an unknown exception");
        }
    }
}

void Engine::Frame(float i_RealDelta)
{
    m_InFrame = true;
    if (i_RealDelta < 0.0f)
    {
        i_RealDelta = 0.0f;
    }

    // 1. Platform events.
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->PollPlatform();
    }

    // 2. Time.
    m_Clock.realtimeSinceStartup += i_RealDelta;
    m_Clock.unscaledDeltaTime = std::min(i_RealDelta, m_Clock.maximumDeltaTime);
    m_Clock.deltaTime = m_Clock.unscaledDeltaTime * m_Clock.timeScale;
    m_Clock.time += m_Clock.deltaTime;
    m_Clock.unscaledTime += m_Clock.unscaledDeltaTime;
    ++m_Clock.frameCount;
    m_Queue.PublishTime(m_Clock.realtimeSinceStartup);

    // 3. Physics steps.
    m_FixedAccumulator += m_Clock.deltaTime;
    const double fixedDelta = m_Clock.fixedDeltaTime;
    const float frameDelta = m_Clock.deltaTime;
    while (fixedDelta > 0.0 && m_FixedAccumulator + 1e-7 >= fixedDelta)
    {
        m_FixedAccumulator -= fixedDelta;
        m_Clock.inFixedStep = true;
        m_Clock.deltaTime = m_Clock.fixedDeltaTime;
        m_Clock.fixedTime += fixedDelta;
        RunPendingStarts();
        RunPass(m_FixedList, &Component::FixedUpdate, "FixedUpdate");
        m_Routines.RunFixedPhase();
        for (std::size_t i = 0; i < m_Services.size(); ++i)
        {
            m_Services[i]->BeforePhysicsStep(m_Clock.fixedDeltaTime);
        }
        for (std::size_t i = 0; i < m_Services.size(); ++i)
        {
            m_Services[i]->PhysicsStep(m_Clock.fixedDeltaTime);
        }
        m_Clock.deltaTime = frameDelta;
        m_Clock.inFixedStep = false;
    }
    if (m_FixedAccumulator < 0.0)
    {
        m_FixedAccumulator = 0.0;
    }

    // 4. Update.
    RunPendingStarts();
    RunPass(m_UpdateList, &Component::Update, "Update");

    // 5. Routines.
    m_Routines.RunFramePhase();

    // 6. Normal tweens.
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->AfterUpdate(m_Clock.deltaTime, m_Clock.unscaledDeltaTime);
    }

    // 7. LateUpdate and late tweens.
    RunPendingStarts();
    RunPass(m_LateList, &Component::LateUpdate, "LateUpdate");
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->AfterLateUpdate(m_Clock.deltaTime, m_Clock.unscaledDeltaTime);
    }

    // 8. Posted work.
    m_Queue.Run(m_Clock.realtimeSinceStartup);

    // 9. End of frame.
    ProcessDestroys();
    ProcessSceneLoads();
    ProcessDestroys();
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->EndOfFrame();
    }
    for (std::size_t i = 0; i < m_Services.size(); ++i)
    {
        m_Services[i]->Render();
    }
    m_InFrame = false;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::ProcessDestroys()
{
    // Destroy hooks may destroy more; loop until the queues are empty.
    for (int round = 0; round < 64 && (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()); ++round)
    {
        if (!m_ComponentDestroyQueue.empty())
        {
            std::vector<HandleId> components;
            components.swap(m_ComponentDestroyQueue);
            for (HandleId id : components)
            {
                if (auto* c = static_cast<Component*>(HandleTable::Instance().Resolve(id)))
                {
                    DestroyComponentNow(*c);
                }
            }
        }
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
    if (i_Component.m_Awoken)
    {
        SafeHook(i_Component, "OnDestroy", [&] { i_Component.OnDestroy(); });
    }
    m_Routines.StopAllOf(i_Component);
    RemoveFromLists(i_Component);
    ScrubPending(i_Component);
    HandleTable::Instance().Unregister(id);
    auto& list = i_Component.Object().m_Components;
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->get() == &i_Component)
        {
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyObjectNow(SceneObject& i_Object)
{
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
        SceneObject* child = &i_Object->m_Transform.m_Children.back()->Object();
        i_Object->m_Transform.m_Children.pop_back();
        child->m_Transform.m_Parent = nullptr;
        FreeObject(child);
    }
    for (auto& component : i_Object->m_Components)
    {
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
    m_SceneBuilders[std::move(i_Name)] = std::move(i_Builder);
}

bool Engine::HasScene(std::string_view i_Name) const
{
    return m_SceneBuilders.find(std::string(i_Name)) != m_SceneBuilders.end();
}

std::vector<Scene*> Engine::LoadedScenes() const
{
    std::vector<Scene*> scenes;
    scenes.reserve(2);
    if (m_ActiveScene != nullptr && m_ActiveScene->m_Loaded)
    {
        scenes.push_back(m_ActiveScene);
    }
    if (m_KeepAlive != nullptr)
    {
        scenes.push_back(m_KeepAlive);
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
    m_Scenes.push_back(std::move(scene));
    m_BuildingScene = &ref;
    ++m_BuildDepth;
    try
    {
        m_SceneBuilders[i_Name](ref);
    }
    catch (const std::exception& e)
    {
        LOG_FAULT("Engine", "LoadScene", "builder of '", i_Name, "' threw: ", e.what());
    }
    --m_BuildDepth;
    m_BuildingScene = nullptr;
    return ref;
}

void Engine::UnloadScene(Scene& i_Scene)
{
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
        UnloadScene(*old);
    }
    i_Scene.m_Loaded = true;
    m_ActiveScene = &i_Scene;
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
            component->m_Sequence = m_NextSequence++;
            all.push_back(component.get());
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Component* a, const Component* b)
                     { return a->m_Type->executionOrder < b->m_Type->executionOrder; });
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
        if (HandleTable::Instance().Resolve(id) == nullptr)
        {
            continue;
        }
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
        const std::string name = std::move(m_PendingSceneLoad);
        m_PendingSceneLoad.clear();
        Scene& scene = BuildScene(name);
        ActivateScene(scene);
    }
    for (std::size_t i = 0; i < m_AsyncLoads.size(); ++i)
    {
        std::shared_ptr<AsyncSceneLoad> op = m_AsyncLoads[i];
        if (op->m_Staged == nullptr)
        {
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
            if (c->m_Live)
            {
                SafeHook(*c, "OnApplication", [&] { i_Call(*c); });
            }
        }
    }
}

void Engine::NotifyPause(bool i_Paused)
{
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
