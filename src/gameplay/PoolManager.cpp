/*
 * Draws belt objects that the current level permits, on top of the plain pool draws of the base
 * class. Both public draws share one gated path: draw, check the handler's type against the level
 * gates, and hand the object back on refusal. If the bounded redraws fail, the available list is
 * searched directly, and that search has to repeat the base class's bookkeeping by hand.
 */
#include "gameplay/PoolManager.h"

#include "gameplay/GameplayAccess.h"
#include "gameplay/ObjectHandler.h"
#include "platform/core/Log.h"

namespace TorvinSDKSlim
{
// A type without a gate entry is allowed at every level. With LevelToShow 5, level 4 is refused
// and level 5 passes. If a type has several entries, the highest one decides, since a single
// refusal is enough.
bool PoolManager::IsAllowed(const ObjectHandler& i_Handler, int i_Level)
{
    const LevelsVariablesEditor& levels = GameplayAccess::Levels();
    if (i_Handler.ObjectType == eObjectType::UnBreakable)
    {
        for (const UnBreakableObjectConfig& gate : levels.UnBreakableObjectConfigs)
        {
            if (gate.Type == i_Handler.UnBreakableObjectTypes && i_Level < gate.LevelToShow)
            {
                return false;
            }
        }
        return true;
    }
    for (const BreakableObjectConfig& gate : levels.BreakableObjectConfigs)
    {
        if (gate.Type == i_Handler.BreakableObjectType && i_Level < gate.LevelToShow)
        {
            return false;
        }
    }
    return true;
}

ObjectHandler* PoolManager::DequeueBreakableObject(const engine::Vector3& i_Position)
{
    return DequeueGated(ePoolType::BreakableObject, i_Position);
}

ObjectHandler* PoolManager::DequeueUnBreakableObject(const engine::Vector3& i_Position)
{
    return DequeueGated(ePoolType::UnBreakableObject, i_Position);
}

ObjectHandler* PoolManager::DequeueGated(ePoolType i_Type, const engine::Vector3& i_Position)
{
    const int level = GameplayAccess::CurrentLevel();
    // The bound is inclusive, so there is one first draw plus 64 redraws, 65 in all.
    for (int attempt = 0; attempt <= k_MaxRandomRedraws; ++attempt)
    {
        // Dequeue already places and activates the object, so a refused one is briefly active
        // until Queue switches it off.
        engine::SceneObject* object = Dequeue(i_Type, i_Position);
        if (object == nullptr)
        {
            return nullptr;
        }
        ObjectHandler* handler = object->GetComponent<ObjectHandler>();
        if (handler == nullptr)
        {
            LOG_ERROR(Name(), "DequeueGated", "the object ", object->Name(), " of the pool ",
                      PoolTypeName(i_Type), " has no ObjectHandler");
            // Handed back so that it does not stay listed as active with nobody holding it.
            Queue(i_Type, *object);
            return nullptr;
        }
        if (IsAllowed(*handler, level))
        {
            return handler;
        }
        Queue(i_Type, *object);
    }

    // Random redraws did not find one (a last-in pool hands the refused object back forever, or
    // allowed objects are rare): take the first allowed object of the available list, if any.
    std::vector<engine::Ref<engine::SceneObject>>& available = AvailableObjects[i_Type].List;
    for (std::size_t i = 0; i < available.size(); ++i)
    {
        engine::SceneObject* object = available[i].Get();
        const ObjectHandler* handler = object != nullptr ? object->GetComponent<ObjectHandler>() : nullptr;
        if (handler != nullptr && IsAllowed(*handler, level))
        {
            // Same steps as a normal draw: move the handle from available to active, place the
            // object, then activate it. The return below ends the loop, so the index is not used
            // after the erase.
            available.erase(available.begin() + static_cast<std::ptrdiff_t>(i));
            ActiveObjects[i_Type].List.emplace_back(object);
            object->GetTransform().SetPosition(i_Position);
            object->SetActive(true);
            return object->GetComponent<ObjectHandler>();
        }
    }
    LOG_ERROR(Name(), "DequeueGated", "no object of the pool ", PoolTypeName(i_Type), " is allowed at level ",
              level, ": the level gates refuse every available object; the slot stays empty");
    return nullptr;
}
}  // namespace TorvinSDKSlim
