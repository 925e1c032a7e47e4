#pragma once
// The screens root: the one object all screens sit below. At its creation it registers with the
// menu manager every MenuScreenBase below it, inactive ones included, in depth-first child order,
// under the screen's class name (the first screen of a class wins), and runs each screen's
// SetRefs, so that inactive screens have their references before they are first shown.
#include <string_view>

#include "framework/ExecutionOrder.h"
#include "platform/core/Component.h"

namespace TorvinSDKSlim::MenuManagerV1
{
class MenuScreenBase;

class MenuScreensRefs : public engine::Component
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::MenuScreenRef;

    void Awake() override;
    void AddScreen(std::string_view i_Name, MenuScreenBase& i_MenuScreenBase);
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::MenuScreensRefs;
}
