#pragma once
// A list of scene objects held by handle, so that a list can be the value of a serialized
// dictionary. Handles never dangle: an object destroyed behind the pool's back reads as dead.
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
class SceneObjectList
{
  public:
    SceneObjectList() = default;
    explicit SceneObjectList(std::vector<engine::Ref<engine::SceneObject>> i_List) : List(std::move(i_List))
    {
    }

    std::vector<engine::Ref<engine::SceneObject>> List;
};
}  // namespace TorvinSDKSlim
