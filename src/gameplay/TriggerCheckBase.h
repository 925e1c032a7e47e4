#pragma once
// A general trigger watcher: becomes active when a collider with one of TagsToCheck enters (or
// stays in) its volume, inactive when that collider leaves, and calls OnIsActive / OnIsNotActive.
// It tracks one occupant at a time: a second matching collider entering while active is ignored.
#include <functional>
#include <string_view>
#include <vector>

#include "gameplay/ObjectTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine
{
class SceneObject;
}

namespace TorvinSDKSlim
{
class TriggerCheckBase : public engine::Component
{
  public:
    std::vector<eTags> TagsToCheck;
    bool IsActive = false;
    std::function<void()> OnIsActive;
    std::function<void()> OnIsNotActive;
    std::vector<engine::Ref<engine::SceneObject>> ObjectsInsideTrigger;

    bool CheckTag(std::string_view i_Tag) const;
    void Reset();

    void OnTriggerEnter(engine::Collider& i_Other) override;
    void OnTriggerStay(engine::Collider& i_Other) override;
    void OnTriggerExit(engine::Collider& i_Other) override;

  private:
    void Enter(engine::Collider& i_Other);
};
}  // namespace TorvinSDKSlim
