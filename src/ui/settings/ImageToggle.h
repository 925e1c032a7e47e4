#pragma once
// An image with an on and an off look: exactly one of the two images' objects is active.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace TorvinSDKSlim
{
class ImageToggle : public engine::Component
{
  public:
    bool m_State = false;
    engine::Ref<engine::Image> OnImage;
    engine::Ref<engine::Image> OffImage;

    void Set(bool i_State);
    void Toggle() { Set(!m_State); }
};
}  // namespace TorvinSDKSlim
