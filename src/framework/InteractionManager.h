#pragma once
// The host of the rate-us popup, referenced by the registry. The popup lives with the screens; it
// fills RateUsPopup through the IRateUsPopup interface when it is created, so the framework (the
// analytics manager's level hooks) can ask it to show itself without knowing the screens.
#include "framework/GameSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{
class IRateUsPopup
{
  public:
    virtual ~IRateUsPopup() = default;
    // Shows the popup when the level and the moment match its rules; true when shown.
    virtual bool TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) = 0;
    virtual void ShowRateUs() = 0;
    virtual void CloseRateUs() = 0;
};

class InteractionManager : public engine::Component
{
  public:
    // The popup component (which implements IRateUsPopup); empty when the scene has none.
    engine::Ref<engine::Component> RateUsPopup;

    IRateUsPopup* Popup() const;
    void ShowRateUsPopup() const;
    void CloseRateUsPopup() const;
    // False when there is no popup.
    bool TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) const;

    // The registry's interaction manager; nullptr when there is no registry or it has none. Never
    // creates either.
    static InteractionManager* Find();
};
}  // namespace TorvinSDKSlim
