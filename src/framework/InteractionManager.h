#pragma once
// The host of the rate-us popup, referenced by the registry. The popup and its rules come with
// the rate-us feature; this is the component the registry points at.
#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class InteractionManager : public engine::Component
{
};
}  // namespace TorvinSDKSlim
