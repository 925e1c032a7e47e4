/*
 * Turns phone store addresses into web addresses by swapping their prefix, then passes the result
 * to SDL and logs a warning when SDL reports an error.
 */
#include "platform/device/UrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
constexpr std::string_view k_AndroidStoreDetails = "market://details?id=";
constexpr std::string_view k_AndroidStorePage = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view k_AppleStoreScheme = "itms-apps://";
}  // namespace

// Prefixes match only at the start and in exactly this case. Whatever follows the prefix, further
// query parameters included, is carried over unchanged.
std::string DesktopUrlOpener::DesktopAddress(std::string_view i_Url)
{
    if (i_Url.starts_with(k_AndroidStoreDetails))
    {
        return std::string(k_AndroidStorePage) + std::string(i_Url.substr(k_AndroidStoreDetails.size()));
    }
    if (i_Url.starts_with(k_AppleStoreScheme))
    {
        return "https://" + std::string(i_Url.substr(k_AppleStoreScheme.size()));
    }
    return std::string(i_Url);
}

bool DesktopUrlOpener::Open(const std::string& i_Url)
{
    const std::string address = DesktopAddress(i_Url);
    if (SDL_OpenURL(address.c_str()) != 0)
    {
        LOG_WARNING("Application", "OpenURL", "the desktop could not open the address: ", SDL_GetError());
        return false;
    }
    return true;
}
}  // namespace engine
