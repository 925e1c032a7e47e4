/*
 * Answers questions about a UI object by walking from it up through its parents and folding the
 * settings of each live group into one result. Nothing is cached, so a changed setting or parent
 * counts from the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"

namespace engine
{
namespace
{
template <class F>
void ForEachLiveGroup(const SceneObject& i_Object, F&& i_Visit)
{
    for (const SceneObject* o = &i_Object; o != nullptr; o = o->Parent())
    {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (group != nullptr && group->IsLive())
        {
            i_Visit(*group);
        }
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const SceneObject& i_Object)
{
    float alpha = 1.0f;
    // Nested groups at 0.5 and 0.5 give 0.25; without a live group the alpha stays 1.
    ForEachLiveGroup(i_Object, [&](const CanvasGroup& i_Group) { alpha *= i_Group.Alpha(); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& i_Object)
{
    bool allows = true;
    ForEachLiveGroup(i_Object,
                     [&](const CanvasGroup& i_Group) { allows = allows && i_Group.Interactable(); });
    return allows;
}

bool CanvasGroup::HoldsTaps(const SceneObject& i_Object)
{
    // Starts false because one holding group is enough, whereas the permission queries start true.
    bool holds = false;
    ForEachLiveGroup(i_Object, [&](const CanvasGroup& i_Group) { holds = holds || i_Group.HoldsTaps(); });
    return holds;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& i_Object)
{
    bool allows = true;
    ForEachLiveGroup(i_Object,
                     [&](const CanvasGroup& i_Group) { allows = allows && i_Group.BlocksRaycasts(); });
    return allows;
}
}  // namespace engine
