#pragma once
// The character's hit area: a trigger volume that lists what is inside it, in order of entry (the
// physics layers decide what can enter). A strike hits every listed object exactly once and takes
// unbreakable ones out of the list. Objects that left play without an exit (returned to their pool
// while inside) are dropped from the list before they are counted.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
class HitHandler : public engine::Component
{
  public:
    float ScaleNormal = 0.8f;
    float ScaleFever = 1.0f;

    // Strikes everything in the area; true when an unbreakable object was among them.
    bool Hit(bool i_IsFeverEnabled);
    bool HasObjects();
    void Reset();
    void Fever(bool i_IsFever);
    void SetSize();

    const std::vector<engine::Ref<engine::SceneObject>>& ObjectsOnHitArea() const
    {
        return m_ObjectHandlersOnHitArea;
    }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& i_Other) override;
    void OnTriggerExit(engine::Collider& i_Other) override;

  private:
    void SetLocalScaleY(float i_Y);
    void PruneGone();

    bool m_HasUnBreakableObject = false;
    std::vector<engine::Ref<engine::SceneObject>> m_ObjectHandlersOnHitArea;
    std::vector<engine::Ref<engine::SceneObject>> m_Scratch;
};
}  // namespace TorvinSDKSlim
