#pragma once
// Opens a screen by name so that a developer can look at it (the program's --open), as the game
// shows it. The screens of a level's end ("Screen_LevelCompleted", "Screen_LevelFailedwithRevive",
// "Screen_LevelFailed") only ever come after the level started, and the start hid what belongs to
// the idle level: so the start screen is closed and the cross-promotion window hidden first,
// instead of staying under them. Nothing else of a level start happens (no level is counted,
// started or played). Other screens (the settings, the consent screen) open over whatever is
// shown, as they do in play.
#include <string>
#include <string_view>

namespace TorvinSDKSlim::MenuManagerV1
{
class MenuManagerBase;
}

namespace scene
{
// False when no screen of that name is registered (yet): nothing is opened or closed.
bool OpenScreenLook(TorvinSDKSlim::MenuManagerV1::MenuManagerBase& i_Menus, std::string_view i_Name);
// Once the menu manager has its screens, a name that is none of them, nor "RateUsPopup" nor an ad
// (IsAdsLookName), can never open: the message for the user, which names every one there is.
// Empty for a name that can open, or while the screens are not registered yet.
std::string UnknownScreenLook(const TorvinSDKSlim::MenuManagerV1::MenuManagerBase& i_Menus,
                              std::string_view i_Name);
}  // namespace scene
