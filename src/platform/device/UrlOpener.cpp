#include "platform/device/UrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine
{
bool DesktopUrlOpener::Open(const std::string& i_Url)
{
    if (SDL_OpenURL(i_Url.c_str()) != 0)
    {
        LOG_WARNING("Application", "OpenURL", "the desktop could not open the address: ", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace engine
