// Looking for the codec: linked first, then the module in the program's own folder and the
// install layout's library folder beside it. Both are found from the program's own path, never
// from the working folder, the environment or the loader's search path, so what a clip runs is
// always what was installed with the game.
#include "platform/video/VideoCodecLoader.h"

#include <atomic>
#include <mutex>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#include <unistd.h>
// Defined where dlopen exists; elsewhere the candidate list is empty and only a linked codec can
// be used.
#define GAME_HAS_MODULES 1
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#ifndef GAME_VIDEO_CODEC_MODULE
#define GAME_VIDEO_CODEC_MODULE "libgame_video_codec.so"
#endif

namespace engine::video
{
namespace
{
// Constant-initialised, because RegisterLinkedCodec may run from another file's static initialiser
// before this file's own; the stored pointer cannot be overwritten by a later initialiser here.
constinit std::atomic<const CodecApi*> s_Linked{nullptr};

// The outcome of the one module search. codec and error are written under the mutex before state
// is stored with release, so a reader that sees state past NotLoaded through an acquire load may
// read both without locking.
struct Loaded
{
    std::mutex mutex;
    std::atomic<eCodecState> state{eCodecState::NotLoaded};
    const CodecApi* codec = nullptr;
    std::string error;  // written once, before state leaves NotLoaded
};

Loaded& State()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static Loaded s_State;
    return s_State;
}

// Gives an empty path when the program's location cannot be found, which CodecModuleCandidates
// turns into an empty list.
std::filesystem::path ProgramPath()
{
#if defined(__linux__)
    std::error_code error;
    // The link resolves to the real executable, so a program started through a symlink still
    // searches beside its real file.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#elif defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof(buffer);
    return _NSGetExecutablePath(buffer, &size) == 0 ? std::filesystem::path(buffer) : std::filesystem::path();
#else
    return {};
#endif
}

bool ValidApi(const CodecApi* i_Api)
{
    // The version is compared before the function pointers are read: a table of another version
    // may be laid out differently past that first field.
    return i_Api != nullptr && i_Api->abiVersion == k_CodecAbiVersion && i_Api->create != nullptr &&
           i_Api->destroy != nullptr && i_Api->open != nullptr && i_Api->next != nullptr &&
           i_Api->rewind != nullptr;
}

const CodecApi* FindModule(std::string& o_Error)
{
    const std::vector<std::filesystem::path> candidates = CodecModuleCandidates();
    if (candidates.empty())
    {
        o_Error = "no video codec: this platform has no codec module and none is linked in";
        return nullptr;
    }
    std::string looked;
    for (const std::filesystem::path& candidate : candidates)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
        {
            // The first file that exists settles the search. If it fails to load, its error is
            // returned and the next folder is not tried.
            return LoadCodecModule(candidate, o_Error);
        }
        looked += (looked.empty() ? "" : ", ") + candidate.parent_path().string();
    }
    o_Error = "no video codec: the module " + std::string(CodecModuleFileName()) +
              " is not installed (looked in " + looked + ")";
    return nullptr;
}
}  // namespace

void RegisterLinkedCodec(const CodecApi& i_Api)
{
    // Only the address is kept, so the table has to live as long as clips can be decoded.
    s_Linked.store(&i_Api, std::memory_order_release);
}

std::string_view CodecModuleFileName()
{
    return GAME_VIDEO_CODEC_MODULE;
}

std::vector<std::filesystem::path> CodecModuleCandidates()
{
#if defined(GAME_HAS_MODULES)
    const std::filesystem::path program = ProgramPath();
    if (program.empty())
    {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    const std::string name(CodecModuleFileName());
    // For a program at /opt/game/bin/run these are /opt/game/bin and a subfolder of /opt/game/lib;
    // the ".." is removed textually, without touching the disk.
    return {folder / name, (folder / ".." / "lib" / "twerk-smash" / name).lexically_normal()};
#else
    return {};
#endif
}

const CodecApi* LoadCodecModule(const std::filesystem::path& i_Path, std::string& o_Error)
{
#if defined(GAME_HAS_MODULES)
    // The handle is kept: the module stays mapped for the rest of the process.
    void* module = dlopen(i_Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        const char* why = dlerror();
        o_Error = "no video codec: cannot load " + i_Path.string() + " (" +
                  (why != nullptr ? why : "unknown") + ")";
        return nullptr;
    }
    // A library without the entry symbol gives a null entry, which is not called and is told apart
    // from a refused table in the message below.
    auto* entry = reinterpret_cast<CodecEntry>(dlsym(module, k_CodecEntryName));
    const CodecApi* api = entry != nullptr ? entry() : nullptr;
    if (!ValidApi(api))
    {
        o_Error = "no video codec: " + i_Path.string() +
                  (entry == nullptr ? " is not a video codec module" : " is from another build of the game");
        return nullptr;
    }
    return api;
#else
    o_Error = "no video codec: this platform cannot load " + i_Path.string();
    return nullptr;
#endif
}

const CodecApi* Codec(std::string& o_Error)
{
    if (const CodecApi* linked = s_Linked.load(std::memory_order_acquire))
    {
        return linked;
    }
    Loaded& loaded = State();
    if (loaded.state.load(std::memory_order_acquire) == eCodecState::NotLoaded)
    {
        std::lock_guard lock(loaded.mutex);
        // Checked again under the lock, since another thread may have finished the search while
        // this one waited; without it the module would be searched for twice.
        if (loaded.state.load(std::memory_order_relaxed) == eCodecState::NotLoaded)
        {
            loaded.codec = FindModule(loaded.error);
            // Stored last: this release publishes codec and error to threads that skip the lock.
            loaded.state.store(loaded.codec != nullptr ? eCodecState::Ready : eCodecState::Missing,
                               std::memory_order_release);
        }
    }
    if (loaded.codec == nullptr)
    {
        o_Error = loaded.error;
    }
    return loaded.codec;
}

eCodecState CodecState()
{
    // Same precedence as Codec(): with a linked codec the module state stays NotLoaded and would
    // mislead.
    if (s_Linked.load(std::memory_order_acquire) != nullptr)
    {
        return eCodecState::Ready;
    }
    return State().state.load(std::memory_order_acquire);
}

std::string CodecError()
{
    Loaded& loaded = State();
    return loaded.state.load(std::memory_order_acquire) == eCodecState::Missing ? loaded.error
                                                                                : std::string();
}
}  // namespace engine::video
