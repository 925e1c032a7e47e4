#pragma once
// A test panel of every vibration: on its first frame it gives each haptic kind, in value order,
// a button that plays it through the registry's haptic manager (fallback off, older devices
// allowed) and shows the kind's name. The first kind uses the button found among its children;
// the others get copies of it built from ButtonTemplate (the authored recipe of that button)
// under the same parent. Without a template only the first kind gets a button.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

namespace engine
{
class Button;
}

namespace TorvinSDKSlim
{
class HapticsDemo : public engine::Component
{
  public:
    engine::Template ButtonTemplate;

    const std::vector<engine::Ref<engine::Button>>& Buttons() const { return m_Buttons; }

    void Start() override;

  private:
    std::vector<engine::Ref<engine::Button>> m_Buttons;
};
}  // namespace TorvinSDKSlim
