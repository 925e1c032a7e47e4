#include "platform/render/DriverPreload.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine
{
std::vector<std::string> GlDriverPreload::SystemCandidates()
{
#if defined(__linux__) && !defined(__ANDROID__)
    // Every gallium driver of the common GL library is one file under several names, so the
    // software rasteriser's name finds the module a hardware driver of the same library uses too.
    // A user who points the GL library at other modules gets no preload.
    if (const char* own = std::getenv("LIBGL_DRIVERS_PATH"); own != nullptr && own[0] != '\0')
    {
        return {};
    }
    std::vector<std::string> folders;
#if defined(GAME_LIBRARY_ARCHITECTURE)
    folders.emplace_back("/usr/lib/" GAME_LIBRARY_ARCHITECTURE "/dri");
#endif
    folders.emplace_back("/usr/lib64/dri");
    folders.emplace_back("/usr/lib/dri");
    std::vector<std::string> candidates;
    for (const std::string& folder : folders)
    {
        candidates.push_back(folder + "/swrast_dri.so");
    }
    return candidates;
#else
    return {};
#endif
}

GlDriverPreload::GlDriverPreload(const std::vector<std::string>& i_Candidates)
{
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* wanted = std::getenv("GAME_GL_DRIVER_PRELOAD");
        wanted != nullptr && std::strcmp(wanted, "0") == 0)
    {
        return;
    }
    for (const std::string& candidate : i_Candidates)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
        {
            m_Module = candidate;
            break;
        }
    }
    if (m_Module.empty())
    {
        return;
    }
    // RTLD_NOW: every relocation is done here, none is left for the main thread's later load.
    m_Worker = std::thread([this] { m_Handle = dlopen(m_Module.c_str(), RTLD_NOW | RTLD_LOCAL); });
#else
    (void)i_Candidates;
#endif
}

GlDriverPreload::~GlDriverPreload()
{
    Finish();
}

void GlDriverPreload::Finish()
{
    if (m_Worker.joinable())
    {
        m_Worker.join();
    }
#if defined(__linux__) && !defined(__ANDROID__)
    if (m_Handle != nullptr)
    {
        m_Loaded = true;
        dlclose(m_Handle);
        m_Handle = nullptr;
    }
#endif
}
}  // namespace engine
