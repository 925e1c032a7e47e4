/*
 * Switches IsActive and the occupant list as tagged colliders come and go. Enter and stay share
 * one path, and the IsActive test makes repeated stay calls do nothing after the first. Both
 * callbacks run last, when the flag and the list already hold their new state.
 */
#include "gameplay/TriggerCheckBase.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace TorvinSDKSlim
{
bool TriggerCheckBase::CheckTag(std::string_view i_Tag) const
{
    // With no tags listed this is false, so no collider activates the trigger.
    return std::any_of(TagsToCheck.begin(), TagsToCheck.end(),
                       [&](eTags i_Entry) { return TagName(i_Entry) == i_Tag; });
}

void TriggerCheckBase::Enter(engine::Collider& i_Other)
{
    engine::SceneObject& object = i_Other.Object();
    if (IsActive || !CheckTag(object.Tag()))
    {
        return;
    }
    IsActive = true;
    const bool listed =
        std::any_of(ObjectsInsideTrigger.begin(), ObjectsInsideTrigger.end(),
                    [&](const engine::Ref<engine::SceneObject>& i_Ref) { return i_Ref.Get() == &object; });
    if (!listed)
    {
        ObjectsInsideTrigger.emplace_back(&object);
    }
    if (OnIsActive)
    {
        OnIsActive();
    }
}

void TriggerCheckBase::OnTriggerEnter(engine::Collider& i_Other)
{
    Enter(i_Other);
}

// Stay also counts as entry, so an object still inside after Reset is picked up again.
void TriggerCheckBase::OnTriggerStay(engine::Collider& i_Other)
{
    Enter(i_Other);
}

void TriggerCheckBase::OnTriggerExit(engine::Collider& i_Other)
{
    engine::SceneObject& object = i_Other.Object();
    if (!IsActive || !CheckTag(object.Tag()))
    {
        return;
    }
    IsActive = false;
    std::erase_if(ObjectsInsideTrigger,
                  [&](const engine::Ref<engine::SceneObject>& i_Ref) { return i_Ref.Get() == &object; });
    if (OnIsNotActive)
    {
        OnIsNotActive();
    }
}

// Clears the state without calling OnIsNotActive.
void TriggerCheckBase::Reset()
{
    IsActive = false;
    ObjectsInsideTrigger.clear();
}
}  // namespace TorvinSDKSlim
