/*
 * Lends scene objects out by kind and takes them back, keeping for each kind one list of available
 * and one of active handles. Creation fills the available lists, either by instantiating the
 * definitions or by adopting the holders' children. A draw moves a handle to the active list, or
 * instantiates a new object when none is available, and Queue moves it back. The active list is
 * what a game reset walks, so an object missing from it would not be returned.
 */
#include "gameplay/PoolManagerBase.h"

#include <algorithm>
#include <array>
#include <string>

#include "framework/GameManager.h"
#include "gameplay/GameplayAccess.h"
#include "gameplay/PoolManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace TorvinSDKSlim
{
namespace
{
// "<Kind> Pool ", made once per kind so that returning an object allocates nothing.
const std::string& InstanceName(ePoolType i_Type)
{
    static const std::array<std::string, k_PoolTypeCount> s_Names = []
    {
        std::array<std::string, k_PoolTypeCount> names;
        for (int i = 0; i < k_PoolTypeCount; ++i)
        {
            names[static_cast<std::size_t>(i)] =
                std::string(PoolTypeName(static_cast<ePoolType>(i))) + " Pool ";
        }
        return names;
    }();
    const auto index = static_cast<std::size_t>(i_Type);
    static const std::string s_Unknown = "Unknown Pool ";
    // A value outside the known kinds gets the fallback name, so the array is not read past its
    // end.
    return index < s_Names.size() ? s_Names[index] : s_Unknown;
}
}  // namespace

void PoolManagerBase::OnCreateEvent()
{
    Singleton<PoolManager>::OnCreateEvent();
    const engine::Transform* holder = PoolHolder.Get();
    // Only the number of holders is compared with the number of definitions: 5 definitions with 4
    // holders are prebaked, 5 with 5 are adopted as they stand. With no definitions at all, the
    // rebuild merely leaves the lists empty.
    if (!PoolItemsDefinition.empty() &&
        (holder == nullptr || holder->ChildCount() != static_cast<int>(PoolItemsDefinition.size())))
    {
        Prebake();
    }
    else
    {
        RebuildLists();
    }
}

void PoolManagerBase::OnEnable()
{
    GameManager::OnGameReset.Subscribe<&PoolManagerBase::OnCoreLoop_Reset>(this);
}

void PoolManagerBase::OnDisable()
{
    Singleton<PoolManager>::OnDisable();
    GameManager::OnGameReset.Unsubscribe<&PoolManagerBase::OnCoreLoop_Reset>(this);
}

// The order matters: the old objects go first, then the handles that pointed at them, and only
// then are new ones made and listed.
void PoolManagerBase::Prebake()
{
    RemoveTransforms();
    ClearLists();
    CreateTransforms();
}

void PoolManagerBase::RemoveTransforms()
{
    engine::Transform& self = GetTransform();
    // Walks from the last child down, because each destruction shortens the child list and would
    // shift the indexes still to come.
    for (int i = self.ChildCount() - 1; i >= 0; --i)
    {
        engine::DestroyImmediate(self.GetChild(i)->Object());
    }
    PoolHolder = nullptr;
}

void PoolManagerBase::ClearLists()
{
    ActiveObjects.clear();
    AvailableObjects.clear();
    PoolHolderType.clear();
}

void PoolManagerBase::RebuildLists()
{
    ClearLists();
    CreateFromExistingTransforms();
}

void PoolManagerBase::CreateTransforms()
{
    engine::Engine& engine = Object().GetEngine();
    engine::SceneObject& poolHolder = engine.CreateObject("Pool Holder", &GetTransform());
    PoolHolder = &poolHolder.GetTransform();

    for (const auto& [type, config] : PoolItemsDefinition)
    {
        engine::SceneObject& typeHolder =
            engine.CreateObject(std::string(PoolTypeName(type)), &poolHolder.GetTransform());
        PoolHolderType[type] = &typeHolder.GetTransform();

        SceneObjectList& available = AvailableObjects[type];
        ActiveObjects[type] = SceneObjectList();
        const std::string& prefix = InstanceName(type);
        // With UseList, 3 passes over 4 templates give 12 objects, and the 4 made in one pass
        // share the same number in their names. An empty template is skipped, so the pool may
        // start smaller than that.
        for (int pass = 0; pass < config.InitialQuantity; ++pass)
        {
            const auto make = [&](const engine::Template& i_Template)
            {
                if (!i_Template)
                {
                    return;
                }
                engine::SceneObject& instance = engine.Instantiate(i_Template, &typeHolder.GetTransform());
                instance.SetActive(false);
                instance.SetName(prefix + std::to_string(pass));
                available.List.emplace_back(&instance);
            };
            if (config.UseList)
            {
                for (const engine::Template& entry : config.TemplateList)
                {
                    make(entry);
                }
            }
            else
            {
                make(config.Template);
            }
        }
    }
}

void PoolManagerBase::CreateFromExistingTransforms()
{
    for (const auto& [type, config] : PoolItemsDefinition)
    {
        (void)config;
        engine::Transform* holder = GameplayAccess::FindChild(GetTransform(), PoolTypeName(type));
        // Both lists are created before the holder is looked up, so a kind without a holder still
        // has empty lists and its first draw instantiates from the template.
        ActiveObjects[type] = SceneObjectList();
        SceneObjectList& available = AvailableObjects[type];
        if (holder == nullptr)
        {
            LOG_WARNING(Name(), "CreateFromExistingTransforms", "no holder named ", PoolTypeName(type));
            continue;
        }
        PoolHolderType[type] = holder;
        // Each child counts as available, whatever its active state; nothing here switches it off.
        for (engine::Transform* child : holder->Children())
        {
            available.List.emplace_back(&child->Object());
        }
    }
}

// Uses find because a lookup must not add an entry. A kind without a holder gives nullptr, which
// Queue takes as a reason to leave the parent alone.
engine::Transform* PoolManagerBase::HolderOf(ePoolType i_Type) const
{
    const auto it = PoolHolderType.find(i_Type);
    return it != PoolHolderType.end() ? it->second.Get() : nullptr;
}

engine::SceneObject* PoolManagerBase::Dequeue(ePoolType i_Type)
{
    engine::SceneObject* object = DequeueObject(i_Type);
    if (object != nullptr)
    {
        object->SetActive(true);
    }
    return object;
}

engine::SceneObject* PoolManagerBase::Dequeue(ePoolType i_Type, const engine::Vector3& i_Position)
{
    engine::SceneObject* object = DequeueObject(i_Type);
    if (object != nullptr)
    {
        // Placed before activation, so that whatever runs on enabling already sees the final
        // position.
        object->GetTransform().SetPosition(i_Position);
        object->SetActive(true);
    }
    return object;
}

engine::SceneObject* PoolManagerBase::DequeueObject(ePoolType i_Type)
{
    const auto definition = PoolItemsDefinition.find(i_Type);
    if (definition == PoolItemsDefinition.end())
    {
        LOG_ERROR(Name(), "DequeueObject", "no pool is defined for ", PoolTypeName(i_Type));
        return nullptr;
    }
    const PoolConfig& config = definition->second;
    std::vector<engine::Ref<engine::SceneObject>>& available = AvailableObjects[i_Type].List;

    // Handles of objects destroyed behind the pool's back are dropped, never handed out.
    std::erase_if(available, [](const engine::Ref<engine::SceneObject>& i_Ref) { return !i_Ref.IsAlive(); });

    engine::SceneObject* object = nullptr;
    if (available.empty())
    {
        engine::Template source;
        if (config.UseList)
        {
            if (!config.TemplateList.empty())
            {
                // The cast to an index needs a result below the upper bound: with 3 templates, 0
                // to 2.
                source = config.TemplateList[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(config.TemplateList.size())))];
            }
        }
        else
        {
            source = config.Template;
        }
        if (!source)
        {
            LOG_ERROR(Name(), "DequeueObject", "the pool ", PoolTypeName(i_Type),
                      " is empty and has no template");
            return nullptr;
        }
        engine::Transform* holder = HolderOf(i_Type);
        object = &Object().GetEngine().Instantiate(source, holder);
        // Held inactive like every pooled object, so that the caller's activation runs the enable
        // hooks at the place it chose.
        object->SetActive(false);
        object->SetName(InstanceName(i_Type));
    }
    else
    {
        // A single-template pool takes the last handle, the one returned most recently. That also
        // makes the erase cheap, as no handles behind it have to move.
        std::size_t index = available.size() - 1;
        if (config.UseList)
        {
            index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(available.size())));
        }
        object = available[index].Get();
        available.erase(available.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Both branches end here, so a new object is tracked just like a pooled one and a reset
    // returns it too.
    ActiveObjects[i_Type].List.emplace_back(object);
    return object;
}

void PoolManagerBase::EraseFrom(std::vector<engine::Ref<engine::SceneObject>>& io_List,
                                const engine::SceneObject& i_Object, bool& o_Found)
{
    o_Found = false;
    for (auto it = io_List.begin(); it != io_List.end(); ++it)
    {
        if (it->Get() == &i_Object)
        {
            io_List.erase(it);
            o_Found = true;
            // Leaves at once, since the erase has invalidated the iterator. Only the first match
            // is removed.
            return;
        }
    }
}

void PoolManagerBase::Queue(ePoolType i_Type, engine::SceneObject& i_Object)
{
    bool found = false;
    // Taken off the active list before the duplicate check, so an object that is already available
    // still loses its active entry. An object that was never handed out is simply not found and
    // goes on into the pool.
    EraseFrom(ActiveObjects[i_Type].List, i_Object, found);

    std::vector<engine::Ref<engine::SceneObject>>& available = AvailableObjects[i_Type].List;
    const bool alreadyAvailable =
        std::any_of(available.begin(), available.end(),
                    [&](const engine::Ref<engine::SceneObject>& i_Ref) { return i_Ref.Get() == &i_Object; });
    // A second entry for the same object would let two draws hand it out to two users at once.
    if (alreadyAvailable)
    {
        return;
    }
    available.emplace_back(&i_Object);
    engine::Transform& transform = i_Object.GetTransform();
    if (engine::Transform* holder = HolderOf(i_Type))
    {
        transform.SetParent(holder, true);
    }
    // Follows the change of parent, so that the new holder cannot affect where the object ends up.
    transform.SetPosition(engine::Vector3(0.0f));
    transform.SetRotation(engine::IdentityRotation());
    // A prebaked object loses its pass number on its first return: "<Kind> Pool 3" becomes "<Kind>
    // Pool ". Later returns find the name already right and skip the write.
    if (i_Object.Name() != InstanceName(i_Type))
    {
        i_Object.SetName(InstanceName(i_Type));
    }
    // Comes last, when the object is already listed as available. If switching it off led to
    // another Queue of the same object, that call would stop at the duplicate check.
    i_Object.SetActive(false);
}

void PoolManagerBase::OnCoreLoop_Reset()
{
    for (auto& [type, list] : ActiveObjects)
    {
        // Queue removes from the list being walked, so walk by index from the end.
        for (std::size_t i = list.List.size(); i-- > 0;)
        {
            // Queue may shrink the list by more than the one entry if deactivating an object
            // returns others as well. With 5 entries, handling index 4 could leave 2; indexes 3
            // and 2 are then skipped and the walk resumes at 1.
            if (i >= list.List.size())
            {
                continue;
            }
            engine::SceneObject* object = list.List[i].Get();
            if (object == nullptr)
            {
                // A destroyed object cannot be passed to Queue, so its empty handle is removed
                // here.
                list.List.erase(list.List.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            Queue(type, *object);
        }
    }
}

// Counts handles, including those of destroyed objects not yet removed. A kind without a list
// gives 0, and find keeps the query from creating one.
int PoolManagerBase::ActiveCount(ePoolType i_Type) const
{
    const auto it = ActiveObjects.find(i_Type);
    return it != ActiveObjects.end() ? static_cast<int>(it->second.List.size()) : 0;
}

// May count destroyed objects too, until the next draw of this kind drops their handles.
int PoolManagerBase::AvailableCount(ePoolType i_Type) const
{
    const auto it = AvailableObjects.find(i_Type);
    return it != AvailableObjects.end() ? static_cast<int>(it->second.List.size()) : 0;
}
}  // namespace TorvinSDKSlim
