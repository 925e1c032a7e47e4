/*
 * Claims a key in a static list the first time it is seen, and destroys a later object whose key
 * is already there.
 */
#include "framework/PersistentObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace TorvinSDKSlim
{
void PersistentObject::Awake()
{
    m_Key = Object().Name() + "_" + std::to_string(GetTransform().SiblingIndex());
    if (std::find(PersistentKeys.begin(), PersistentKeys.end(), m_Key) != PersistentKeys.end())
    {
        engine::Destroy(Object());
        return;
    }
    PersistentKeys.push_back(m_Key);
    engine::DontDestroyOnLoad(Object());
}
}  // namespace TorvinSDKSlim
