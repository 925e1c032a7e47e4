/*
 * Finds the rate-us popup behind a plain component reference and passes requests to it. Each call
 * looks the popup up again through Popup, so one that is missing turns the request into a no-op or
 * false.
 */
#include "framework/InteractionManager.h"

#include "framework/Managers.h"
#include "platform/core/SceneObject.h"  // Ref<T>::Get is defined with the scene object

namespace TorvinSDKSlim
{
InteractionManager* InteractionManager::Find()
{
    const Managers* registry = Managers::Find();
    return registry != nullptr ? registry->InteractionManager.Get() : nullptr;
}

IRateUsPopup* InteractionManager::Popup() const
{
    // A cross-cast between unrelated bases; it gives null for an empty reference and for a
    // component that does not implement the interface.
    return dynamic_cast<IRateUsPopup*>(RateUsPopup.Get());
}

void InteractionManager::ShowRateUsPopup() const
{
    if (IRateUsPopup* popup = Popup())
    {
        popup->ShowRateUs();
    }
}

void InteractionManager::CloseRateUsPopup() const
{
    if (IRateUsPopup* popup = Popup())
    {
        popup->CloseRateUs();
    }
}

bool InteractionManager::TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) const
{
    IRateUsPopup* popup = Popup();
    return popup != nullptr && popup->TryShowRateUsOnSpecificLevel(i_LevelId, i_PopupMode);
}
}  // namespace TorvinSDKSlim
