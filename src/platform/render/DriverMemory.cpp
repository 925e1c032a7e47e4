/*
 * Gives the kernel back the resident code pages of a shader compiler library loaded in this
 * process. One walk over the loaded modules picks libraries by file name, passes over those whose
 * code the loader patched, and drops whole pages of their executable, unwritable segments. The sum
 * of the dropped ranges is the result. Off Linux the function just returns 0.
 */
#include "platform/render/DriverMemory.h"

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace engine
{
#if defined(__linux__)
namespace
{
// The code generator Mesa's drivers compile shaders with.
bool IsShaderCompiler(std::string_view i_Path)
{
    const std::size_t slash = i_Path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? i_Path : i_Path.substr(slash + 1);
    return file.starts_with("libLLVM");
}

// Text relocations mean the loader wrote addresses into the code pages, and a dropped page would
// come back from the file without them. The mark has two forms: a tag of its own, or a bit in the
// flags entry.
bool HasTextRelocations(const dl_phdr_info& i_Info)
{
    for (int h = 0; h < i_Info.dlpi_phnum; ++h)
    {
        const ElfW(Phdr)& header = i_Info.dlpi_phdr[h];
        if (header.p_type != PT_DYNAMIC)
        {
            continue;
        }
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(i_Info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry)
        {
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0))
            {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

std::size_t ReleaseShaderCompilerCode()
{
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool s_Keep = []
    {
        const char* keep = std::getenv("GAME_KEEP_DRIVER_CODE");
        return keep != nullptr && std::string_view(keep) == "1";
    }();
    if (s_Keep)
    {
        return 0;
    }
    std::size_t released = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* i_Info, size_t, void* i_Released)
        {
            const std::string_view path = i_Info->dlpi_name != nullptr ? i_Info->dlpi_name : "";
            if (!IsShaderCompiler(path) || HasTextRelocations(*i_Info))
            {
                // Zero keeps the walk going to the next module; any other value would end it.
                return 0;
            }
            const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
            for (int h = 0; h < i_Info->dlpi_phnum; ++h)
            {
                const ElfW(Phdr)& header = i_Info->dlpi_phdr[h];
                if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0 || (header.p_flags & PF_W) != 0)
                {
                    continue;
                }
                // Whole pages inside the segment only: its edges may share a page with data.
                const uintptr_t start = (i_Info->dlpi_addr + header.p_vaddr + page - 1) & ~(page - 1);
                // Start rounds up and end rounds down: with 4096-byte pages, 0x1234 to 0x5678
                // becomes 0x2000 to 0x5000, 12288 bytes. A segment within one page leaves nothing.
                const uintptr_t end = (i_Info->dlpi_addr + header.p_vaddr + header.p_memsz) & ~(page - 1);
                if (end > start && madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0)
                {
                    *static_cast<std::size_t*>(i_Released) += end - start;
                }
            }
            return 0;
        },
        &released);
    return released;
}
#else
std::size_t ReleaseShaderCompilerCode()
{
    return 0;
}
#endif
}  // namespace engine
