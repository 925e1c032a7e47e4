/*
 * Answers application-wide questions from one State object that S() builds on first use. The data
 * folder and the device identifier are found lazily: DeviceId() asks DataDir() for the folder,
 * reads or creates the identifier file there, and both stay cached until SetDataDir() changes the
 * folder. An address passes from OpenURL() through IsUrlAllowed() to whichever opener UrlOpener()
 * picks. Frame rate and quitting are forwarded to Time and Engine, so no copy of them lives here.
 * A program that wants its own folder calls SetDataDir() first, because an earlier DataDir() or
 * DeviceId() already creates the default one.
 */
#include "platform/device/Application.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <random>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/UrlOpener.h"

#ifndef GAME_VERSION
// Used when the build defines no GAME_VERSION. Version() returns the literal as a view, which
// stays valid for the whole run.
#define GAME_VERSION "0.0.0"
#endif

namespace engine
{
namespace
{
constexpr const char* k_LogName = "Application";
constexpr std::size_t k_DeviceIdLength = 32;
// Each entry includes "://", so a word that merely begins with "http" does not match.
constexpr std::array<std::string_view, 4> k_AllowedSchemes = {"market://", "itms-apps://", "https://",
                                                              "http://"};

#ifdef GAME_DEVELOPMENT_BUILD
constexpr bool k_DevelopmentBuildDefault = true;
#else
constexpr bool k_DevelopmentBuildDefault = false;
#endif

// Headless default: keeps the address for inspection and opens nothing.
class LoggingRecorder final : public IUrlOpener
{
  public:
    bool Open(const std::string& i_Url) override
    {
        LOG_INFO(k_LogName, "OpenURL", "no URL opener installed; recorded ", i_Url);
        return m_Recorder.Open(i_Url);
    }

  private:
    RecordingUrlOpener m_Recorder;
};

struct State
{
    bool isEditor = false;
    bool isDevelopmentBuild = k_DevelopmentBuildDefault;
    std::filesystem::path dataDir;
    std::string deviceId;
    IUrlOpener* opener = nullptr;
};

// A function-local static is built on the first call, so code running during static initialisation
// elsewhere can use it without depending on initialisation order.
State& S()
{
    static State s_State;
    return s_State;
}

IUrlOpener& DefaultOpener()
{
    static LoggingRecorder s_Opener;
    return s_Opener;
}

// An existing folder counts as success. The second check catches a path that is present but is not
// a folder.
bool EnsureFolder(const std::filesystem::path& i_Folder)
{
    std::error_code error;
    std::filesystem::create_directories(i_Folder, error);
    if (error || !std::filesystem::is_directory(i_Folder, error))
    {
        LOG_FAULT(k_LogName, "DataDir", "cannot create the data folder ", i_Folder.string(), ": ",
                  error ? error.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

// SDL allocates the returned string and the caller must free it, so it is copied into a path
// before SDL_free. Without it the folder is "data", relative to the working directory.
std::filesystem::path DefaultDataDir()
{
    char* prefPath = SDL_GetPrefPath("TorvinStudio", "TwerkSmash");
    if (prefPath == nullptr)
    {
        std::filesystem::path fallback = std::filesystem::path("data");
        LOG_WARNING(k_LogName, "DataDir", "no user data folder available (", SDL_GetError(), "); using ",
                    fallback.string());
        return fallback;
    }
    std::filesystem::path folder(prefPath);
    SDL_free(prefPath);
    return folder;
}

bool IsDeviceId(std::string_view i_Text)
{
    // Hex digits of either case pass, although NewDeviceId() writes lower case only. The cast
    // matters because isxdigit is undefined for negative char values.
    return i_Text.size() == k_DeviceIdLength &&
           std::all_of(i_Text.begin(), i_Text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The identifier must differ between devices, so it comes from the system's entropy source and
// not from the engine's seeded random stream (which repeats by design).
std::string NewDeviceId()
{
    std::random_device entropy;
    static constexpr char k_Hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(k_DeviceIdLength);
    // Each 32-bit draw gives eight digits, lowest four bits first, so 0x1234ABCD becomes
    // "dcba4321". Four draws reach exactly 32 characters; a length that is not a multiple of eight
    // would overshoot and fail IsDeviceId() on the next start.
    while (id.size() < k_DeviceIdLength)
    {
        std::uint32_t bits = entropy();
        for (int i = 0; i < 8; ++i, bits >>= 4)
        {
            id.push_back(k_Hex[bits & 0xF]);
        }
    }
    return id;
}

// Reads the identifier, or makes and stores a new one when the file is missing or unusable. It
// always returns a usable identifier, even when nothing could be saved.
std::string LoadOrCreateDeviceId(const std::filesystem::path& i_Folder)
{
    const std::filesystem::path file = i_Folder / Application::k_DeviceIdFileName;
    files::RemoveLeftoverTemporary(file);
    std::string text;
    std::string error;
    const files::eReadResult read = files::ReadWholeFile(file, text, error);
    if (read == files::eReadResult::Ok)
    {
        // The file is written with a closing newline, which must go before the length check.
        // Leading whitespace is kept and makes the text invalid.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        {
            text.pop_back();
        }
        if (IsDeviceId(text))
        {
            return text;
        }
        error = "it does not hold an identifier";
    }
    // A missing file is the normal first run and needs no warning. Anything else is moved away
    // before the write below, whose rename would otherwise replace it.
    if (read != files::eReadResult::Missing)
    {
        std::string moveError;
        const std::filesystem::path aside = files::KeepAside(file, moveError);
        LOG_WARNING(k_LogName, "DeviceId", "device id file ", file.string(), " is unusable (", error, "); ",
                    aside.empty() ? "could not keep it aside: " + moveError : "kept it as " + aside.string(),
                    "; making a new identifier");
    }
    std::string id = NewDeviceId();
    if (!files::WriteFileAtomically(file, id + "\n", error))
    {
        LOG_ERROR(k_LogName, "DeviceId", "cannot keep the device id (", error,
                  "); it lasts for this run only");
    }
    return id;
}

// Makes refused text fit for one log line: control bytes become '?', so a newline cannot split the
// entry, and a 250-byte text is cut to its first 200 bytes plus "...".
std::string Printable(std::string_view i_Text)
{
    constexpr std::size_t k_Limit = 200;
    std::string out;
    for (const char c : i_Text.substr(0, k_Limit))
    {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
    }
    if (i_Text.size() > k_Limit)
    {
        out += "...";
    }
    return out;
}

bool StartsWithIgnoringCase(std::string_view i_Text, std::string_view i_Prefix)
{
    // The size test must come first, because std::equal reads as many characters from i_Text as
    // the prefix has.
    return i_Text.size() >= i_Prefix.size() &&
           std::equal(i_Prefix.begin(), i_Prefix.end(), i_Text.begin(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}
}  // namespace

std::string_view Application::Version()
{
    return GAME_VERSION;
}

bool Application::IsEditor()
{
    return S().isEditor;
}
void Application::SetEditor(bool i_IsEditor)
{
    S().isEditor = i_IsEditor;
}
bool Application::IsDevelopmentBuild()
{
    return S().isDevelopmentBuild;
}
void Application::SetDevelopmentBuild(bool i_IsDevelopmentBuild)
{
    S().isDevelopmentBuild = i_IsDevelopmentBuild;
}

const std::filesystem::path& Application::DataDir()
{
    State& state = S();
    if (state.dataDir.empty())
    {
        state.dataDir = DefaultDataDir();
        EnsureFolder(state.dataDir);
    }
    return state.dataDir;
}

// On failure the former folder and the cached identifier both stay in use.
bool Application::SetDataDir(const std::filesystem::path& i_Folder)
{
    if (i_Folder.empty() || !EnsureFolder(i_Folder))
    {
        return false;
    }
    S().dataDir = i_Folder;
    // An empty string marks the identifier as not loaded, so the next DeviceId() reads the new
    // folder. References returned earlier by DataDir() and DeviceId() see these changes too.
    S().deviceId.clear();
    return true;
}

const std::string& Application::DeviceId()
{
    State& state = S();
    if (state.deviceId.empty())
    {
        state.deviceId = LoadOrCreateDeviceId(DataDir());
    }
    return state.deviceId;
}

bool Application::IsUrlAllowed(std::string_view i_Url)
{
    for (const char c : i_Url)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Covers space, tab, newline and the other control bytes. Bytes from 0x80 up are accepted.
        if (byte <= 0x20 || byte == 0x7F)
        {
            return false;
        }
    }
    for (const std::string_view scheme : k_AllowedSchemes)
    {
        if (i_Url.size() > scheme.size() && StartsWithIgnoringCase(i_Url, scheme))
        {
            return true;
        }
    }
    return false;
}

bool Application::OpenURL(std::string_view i_Url)
{
    if (!IsUrlAllowed(i_Url))
    {
        LOG_WARNING(
            k_LogName, "OpenURL", "refused \"", Printable(i_Url),
            "\": only market://, itms-apps://, https:// and http:// addresses without spaces or control "
            "characters are opened");
        return false;
    }
    // The result is the opener's own, so false can also mean that an allowed address failed to
    // open.
    return UrlOpener().Open(std::string(i_Url));
}

void Application::SetUrlOpener(IUrlOpener* i_Opener)
{
    S().opener = i_Opener;
}

// Chosen anew on each call, so a newly set opener takes effect at once. An installed opener must
// outlive its use here, since only the pointer is kept.
IUrlOpener& Application::UrlOpener()
{
    return S().opener != nullptr ? *S().opener : DefaultOpener();
}

int Application::TargetFrameRate()
{
    return Time::TargetFrameRate();
}
void Application::SetTargetFrameRate(int i_Fps)
{
    Time::SetTargetFrameRate(i_Fps);
}

void Application::Quit()
{
    // Current() is reached only when an engine exists, so quitting before start or after shutdown
    // just logs a warning.
    if (!Engine::HasCurrent())
    {
        LOG_WARNING(k_LogName, "Quit", "no engine is running; nothing to quit");
        return;
    }
    Engine::Current().RequestQuit();
}
}  // namespace engine
