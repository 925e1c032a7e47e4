/*
 * Keeps a list of the objects inside a trigger and strikes them on demand. Enter and exit events
 * maintain the list, and PruneGone drops stale entries before Hit or HasObjects uses it. Hit works
 * on a copy, so the list may change during the strike.
 */
#include "gameplay/HitHandler.h"

#include <algorithm>

#include "gameplay/GameplayAccess.h"
#include "gameplay/ObjectHandler.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace TorvinSDKSlim
{
void HitHandler::Awake()
{
    m_ObjectHandlersOnHitArea.reserve(16);
    m_Scratch.reserve(16);
}

void HitHandler::OnTriggerEnter(engine::Collider& i_Other)
{
    // One entry is made per entering collider and an exit removes one, so an object with two
    // colliders inside stays listed until both have left.
    m_ObjectHandlersOnHitArea.emplace_back(&i_Other.Object());
}

void HitHandler::OnTriggerExit(engine::Collider& i_Other)
{
    const engine::SceneObject* object = &i_Other.Object();
    const auto it =
        std::find_if(m_ObjectHandlersOnHitArea.begin(), m_ObjectHandlersOnHitArea.end(),
                     [&](const engine::Ref<engine::SceneObject>& i_Ref) { return i_Ref.Get() == object; });
    if (it != m_ObjectHandlersOnHitArea.end())
    {
        m_ObjectHandlersOnHitArea.erase(it);
    }
}

void HitHandler::PruneGone()
{
    // A collider that leaves play while inside (returned to its pool) reports no exit.
    std::erase_if(m_ObjectHandlersOnHitArea,
                  [](const engine::Ref<engine::SceneObject>& i_Ref)
                  {
                      const engine::SceneObject* object = i_Ref.Get();
                      // The whole hierarchy is checked, so an object under a deactivated parent is
                      // dropped too.
                      return object == nullptr || !object->ActiveInHierarchy();
                  });
}

bool HitHandler::Hit(bool i_IsFeverEnabled)
{
    m_HasUnBreakableObject = false;
    PruneGone();
    // The loop below erases from the live list, which would upset a direct walk over it.
    m_Scratch.assign(m_ObjectHandlersOnHitArea.begin(), m_ObjectHandlersOnHitArea.end());
    for (const engine::Ref<engine::SceneObject>& ref : m_Scratch)
    {
        engine::SceneObject* object = ref.Get();
        ObjectHandler* handler = object != nullptr ? object->GetComponent<ObjectHandler>() : nullptr;
        // The entry may hold no object any more, or one without an ObjectHandler; both are passed
        // over.
        if (handler == nullptr)
        {
            continue;
        }
        if (handler->ObjectType == eObjectType::UnBreakable)
        {
            const auto it =
                std::find(m_ObjectHandlersOnHitArea.begin(), m_ObjectHandlersOnHitArea.end(), ref);
            if (it != m_ObjectHandlersOnHitArea.end())
            {
                // Taken out so that the next strike does not meet it again; other objects stay
                // until they exit or are pruned.
                m_ObjectHandlersOnHitArea.erase(it);
            }
            m_HasUnBreakableObject = true;
        }
        handler->Hit(i_IsFeverEnabled);
    }
    m_Scratch.clear();
    return m_HasUnBreakableObject;
}

bool HitHandler::HasObjects()
{
    PruneGone();
    return !m_ObjectHandlersOnHitArea.empty();
}

void HitHandler::Reset()
{
    m_ObjectHandlersOnHitArea.clear();
}

// Changes only the height. SetSize and Fever both write it, so the later call wins.
void HitHandler::SetLocalScaleY(float i_Y)
{
    engine::Transform& transform = GetTransform();
    engine::Vector3 scale = transform.LocalScale();
    scale.y = i_Y;
    transform.SetLocalScale(scale);
}

void HitHandler::SetSize()
{
    SetLocalScaleY(GameplayAccess::GamePlay().PlayerHitAreaSize);
}

void HitHandler::Fever(bool i_IsFever)
{
    SetLocalScaleY(i_IsFever ? ScaleFever : ScaleNormal);
}
}  // namespace TorvinSDKSlim
