/*
 * Loads libcurl at run time and hands out a table of its functions. The first Get() runs Load(),
 * which opens the library, binds each pointer by name and then initialises it; the outcome, good
 * or bad, stays in one static that later calls reuse.
 */
#include "platform/device/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine
{
namespace
{
#if defined(__APPLE__)
constexpr const char* k_LibraryName = "libcurl.4.dylib";
#else
constexpr const char* k_LibraryName = "libcurl.so.4";
#endif

// T comes from the field, but dlsym checks no types, so name and field must match by hand. Missing
// names are collected rather than stopping at the first, as in "curl_easy_init,
// curl_slist_append".
template <class T>
bool Bind(void* i_Library, const char* i_Name, T& o_Function, std::string& io_Missing)
{
    o_Function = reinterpret_cast<T>(dlsym(i_Library, i_Name));
    if (o_Function == nullptr)
    {
        io_Missing += io_Missing.empty() ? i_Name : std::string(", ") + i_Name;
    }
    return o_Function != nullptr;
}

// The pointers in library may be used only when ok is true; otherwise error holds the reason.
struct Loaded
{
    CurlLibrary library;
    bool ok = false;
    std::string error;
};

Loaded Load()
{
    Loaded loaded;
    // Kept open for the process: transfers may still run on their threads while it ends.
    void* handle = dlopen(k_LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* why = dlerror();
        loaded.error = std::string("no HTTP library: ") + (why != nullptr ? why : k_LibraryName);
        return loaded;
    }
    // A function added to CurlLibrary needs its own Bind line, or its pointer stays null although
    // Get() succeeds.
    CurlLibrary& c = loaded.library;
    std::string missing;
    Bind(handle, "curl_global_init", c.global_init, missing);
    Bind(handle, "curl_easy_init", c.easy_init, missing);
    Bind(handle, "curl_easy_setopt", c.easy_setopt, missing);
    Bind(handle, "curl_easy_perform", c.easy_perform, missing);
    Bind(handle, "curl_easy_getinfo", c.easy_getinfo, missing);
    Bind(handle, "curl_easy_cleanup", c.easy_cleanup, missing);
    Bind(handle, "curl_easy_strerror", c.easy_strerror, missing);
    Bind(handle, "curl_slist_append", c.slist_append, missing);
    Bind(handle, "curl_slist_free_all", c.slist_free_all, missing);
    if (!missing.empty())
    {
        loaded.error = std::string("no HTTP library: ") + k_LibraryName + " lacks " + missing;
        return loaded;
    }
    // Global initialisation must precede other transfers, and its pointer is known to be bound
    // only after the check above.
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    {
        loaded.error = std::string("no HTTP library: ") + k_LibraryName + " does not initialise";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}
}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& o_Error)
{
    // The language runs this initialiser once; other threads arriving meanwhile wait for it.
    static const Loaded s_Loaded = Load();
    if (!s_Loaded.ok)
    {
        o_Error = s_Loaded.error;
        return nullptr;
    }
    return &s_Loaded.library;
}
}  // namespace engine
