#pragma once
// The game's pool manager: adds the level-gated draws of belt objects. A gated draw keeps
// redrawing until it finds an object whose type is allowed at the current level (an entry of the
// level gates with LevelToShow above the level refuses it); refused objects go straight back.
// The redraws are bounded; past the bound the available list is searched in order, and when no
// allowed object exists at all the draw logs the fault and yields nothing.
#include "gameplay/PoolManagerBase.h"

namespace TorvinSDKSlim
{
class ObjectHandler;

class PoolManager : public PoolManagerBase
{
  public:
    // Random redraws before the available list is searched in order.
    static constexpr int k_MaxRandomRedraws = 64;

    ObjectHandler* DequeueBreakableObject(const engine::Vector3& i_Position);
    ObjectHandler* DequeueUnBreakableObject(const engine::Vector3& i_Position);

    // Whether a drawn belt object may be placed at i_Level.
    static bool IsAllowed(const ObjectHandler& i_Handler, int i_Level);

  private:
    ObjectHandler* DequeueGated(ePoolType i_Type, const engine::Vector3& i_Position);
};
}  // namespace TorvinSDKSlim
