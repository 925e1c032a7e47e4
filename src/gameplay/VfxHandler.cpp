/*
 * Each enable starts a new wait-then-queue routine, because a reused instance needs its own return
 * to the pool.
 */
#include "gameplay/VfxHandler.h"

#include "gameplay/PoolManager.h"
#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
void VfxHandler::OnEnable()
{
    StartRoutine(ReturnAfterDuration());
}

engine::Routine VfxHandler::ReturnAfterDuration()
{
    co_await engine::WaitForSeconds{Duration};
    PoolManager::Instance().Queue(PoolType, Object());
}
}  // namespace TorvinSDKSlim
