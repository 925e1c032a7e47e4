#pragma once
// Pools of pre-made scene objects by kind. Everything shown on the belt, the explosion effects,
// the screen splats and the flying coins are lent out by Dequeue and given back by Queue; during
// play nothing is created or destroyed unless a pool runs dry.
//
// Filling (on creation): when definitions exist and the "Pool Holder" does not match them, the
// pools are prebaked: every child of the manager is destroyed, a "Pool Holder" with one holder per
// kind is made, and each definition is instantiated InitialQuantity times (once per template with
// UseList), named "<Kind> Pool <pass>", inactive under its holder. Otherwise the lists are rebuilt
// from the holders that already exist. A game reset returns every object handed out.
#include <vector>

#include "framework/SerializedDictionary.h"
#include "framework/Singleton.h"
#include "gameplay/PoolConfig.h"
#include "gameplay/SceneObjectList.h"
#include "gameplay/ePoolType.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
class PoolManager;

class PoolManagerBase : public Singleton<PoolManager>
{
  public:
    // Ordered by kind, which is the order the definitions are authored and enumerated in.
    template <class V>
    using PoolDictionary = SerializedDictionary<ePoolType, V>;

    PoolDictionary<PoolConfig> PoolItemsDefinition;
    PoolDictionary<SceneObjectList> ActiveObjects;
    PoolDictionary<SceneObjectList> AvailableObjects;
    engine::Ref<engine::Transform> PoolHolder;
    PoolDictionary<engine::Ref<engine::Transform>> PoolHolderType;

    // Draws an object and activates it (at i_Position when given); nullptr when the kind has no
    // definition or no usable template.
    engine::SceneObject* Dequeue(ePoolType i_Type);
    engine::SceneObject* Dequeue(ePoolType i_Type, const engine::Vector3& i_Position);
    // The draw itself; the object is handed out but not activated.
    engine::SceneObject* DequeueObject(ePoolType i_Type);
    // Returns an object to its pool: inactive, under the kind's holder, at the origin. Returning an
    // object that is already available does nothing; any object may be returned.
    void Queue(ePoolType i_Type, engine::SceneObject& i_Object);
    // Returns every handed-out object, last first.
    void OnCoreLoop_Reset();

    void Prebake();
    void RemoveTransforms();
    void CreateTransforms();
    void CreateFromExistingTransforms();
    void ClearLists();
    void RebuildLists();

    int ActiveCount(ePoolType i_Type) const;
    int AvailableCount(ePoolType i_Type) const;

  public:
    void OnCreateEvent() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Transform* HolderOf(ePoolType i_Type) const;
    static void EraseFrom(std::vector<engine::Ref<engine::SceneObject>>& io_List,
                          const engine::SceneObject& i_Object, bool& o_Found);
};
}  // namespace TorvinSDKSlim
