/*
 * Checks a requested name against the registered screens, clears the start screen and promotion
 * window for level-end names, then opens it. The companion check builds the message for a name
 * that cannot open; it accepts more names than the opener, because the popup and the ads are not
 * registered screens.
 */
#include "scene/session/ScreenLook.h"

#include "ads/promo/CrossPromoVid.h"
#include "framework/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "scene/game/AdsLook.h"
#include "ui/LevelScreens.h"

namespace scene
{
namespace
{
template <class T>
bool Is(std::string_view i_Name)
{
    return i_Name == TorvinSDKSlim::MenuManagerBase::ClassName(engine::TypeName<T>());
}

constexpr std::string_view k_RateUsPopup = "RateUsPopup";

bool IsLevelEndScreen(std::string_view i_Name)
{
    using namespace TorvinSDKSlim;
    return Is<Screen_LevelCompleted>(i_Name) || Is<Screen_LevelFailedwithRevive>(i_Name) ||
           Is<Screen_LevelFailed>(i_Name);
}
}  // namespace

bool OpenScreenLook(TorvinSDKSlim::MenuManagerBase& i_Menus, std::string_view i_Name)
{
    // Must stay ahead of the closing below, which is not undone if the name proves unknown.
    if (!i_Menus.HasScreen(i_Name))
    {
        return false;
    }
    if (IsLevelEndScreen(i_Name))
    {
        // The start screen may be missing or already closed; either way there is nothing to close.
        if (auto* welcome = i_Menus.GetMenuScreen<TorvinSDKSlim::Screen_Welcome>();
            welcome != nullptr && welcome->IsShown())
        {
            welcome->Close();
        }
        // As a level start hides it.
        if (auto* promo = engine::FindObjectOfType<TorvinSDKSlim::CrossPromoVid>())
        {
            promo->Object().SetActive(false);
        }
    }
    i_Menus.OpenMenuScreen(i_Name);
    return true;
}

std::string UnknownScreenLook(const TorvinSDKSlim::MenuManagerBase& i_Menus, std::string_view i_Name)
{
    // Without a screens root the list is still unknown, so no name can be called wrong yet.
    if (!i_Menus.HasScreensRoot() || i_Menus.HasScreen(i_Name) || i_Name == k_RateUsPopup ||
        IsAdsLookName(i_Name))
    {
        return {};
    }
    std::string message = "--open: the game has no screen named '" + std::string(i_Name) + "'; it has ";
    for (const std::string_view name : i_Menus.ScreenNames())
    {
        message.append(name).append(", ");
    }
    // Each screen name left a trailing comma, so with screens A and B and ads X and Y the text
    // ends "it has A, B, RateUsPopup and the ads X, Y".
    message.append(k_RateUsPopup).append(" and the ads");
    const char* separator = " ";
    for (const std::string_view name : AdsLookNames())
    {
        message.append(separator).append(name);
        separator = ", ";
    }
    return message;
}
}  // namespace scene
