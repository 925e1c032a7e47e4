#pragma once
// Settings for a whole subtree of UI: alpha multiplies down the tree (nested groups multiply),
// interactable false makes every selectable below non-interactable, blocksRaycasts false makes
// every graphic below invisible to the event system's raycast. Only enabled groups on objects
// active in the hierarchy count. holdsTaps true keeps the buttons below from taking taps for a
// while without showing them disabled (a screen that has just appeared).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine
{
class SceneObject;

class CanvasGroup : public Component
{
  public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float i_Alpha) { m_Alpha = Clamp01(i_Alpha); }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool i_Value) { m_Interactable = i_Value; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool i_Value) { m_BlocksRaycasts = i_Value; }
    bool HoldsTaps() const { return m_HoldsTaps; }
    void SetHoldsTaps(bool i_Value) { m_HoldsTaps = i_Value; }

    // Product of the alpha of the live groups on the object and above it.
    static float GroupAlpha(const SceneObject& i_Object);
    // False when a live group on the object or above it is not interactable.
    static bool AllowsInteraction(const SceneObject& i_Object);
    // False when a live group on the object or above it does not block raycasts.
    static bool AllowsRaycasts(const SceneObject& i_Object);
    // True when a live group on the object or above it holds taps.
    static bool HoldsTaps(const SceneObject& i_Object);

  private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_HoldsTaps = false;
};
}  // namespace engine
