/*
 * Hands the screens found below this object to the menu manager, filling each screen's references
 * just before it is registered.
 */
#include "ui/MenuScreensRefs.h"

#include <vector>

#include "framework/MenuManager.h"
#include "platform/core/SceneObject.h"
#include "ui/MenuScreenBase.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void MenuScreensRefs::Awake()
{
    MenuManagerBase::Instance().SetScreensRootPresent(true);
    std::vector<MenuScreenBase*> screens;
    Object().GetComponentsInChildren<MenuScreenBase>(screens, true);
    for (MenuScreenBase* screen : screens)
    {
        // Inactive screens get their references now, before anything can open them.
        screen->SetRefs();
        // The key comes from the screen's class, so renaming its scene object does not change how
        // it is found.
        AddScreen(MenuManagerBase::ClassName(screen->Type().fullName), *screen);
    }
}

void MenuScreensRefs::AddScreen(std::string_view i_Name, MenuScreenBase& i_MenuScreenBase)
{
    MenuManagerBase::Instance().AddScreen(i_Name, i_MenuScreenBase);
}
}  // namespace TorvinSDKSlim::MenuManagerV1
