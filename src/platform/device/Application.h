#pragma once
// The application and device facade: build flags, product name and version, the data folder, a
// device identifier kept across runs, opening addresses, the target frame rate and quitting.
//
// Promises: OpenURL hands an address to the installed opener only when its scheme is market://,
// itms-apps://, https:// or http:// (compared case-insensitively) and it holds no control or
// space characters; anything else is refused with a log line. The device identifier is random,
// made once and kept in "<data dir>/device_id". Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine
{
class IUrlOpener;

class Application
{
  public:
    static constexpr std::string_view k_ProductName = "Twerk Smash";
    static constexpr const char* k_DeviceIdFileName = "device_id";

    static std::string_view ProductName() { return k_ProductName; }
    static std::string_view Version();

    // False in the shipped game; tests may set it.
    static bool IsEditor();
    static void SetEditor(bool i_IsEditor);
    // True when the build defines GAME_DEVELOPMENT_BUILD; tests may set it.
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool i_IsDevelopmentBuild);

    // The folder for preferences, logs and downloads. Unless set, SDL's pref path of the studio
    // and game. Created when missing.
    static const std::filesystem::path& DataDir();
    // Uses i_Folder from now on (creating it); false, with a log line, when it cannot be created.
    // The device identifier is read again from the new folder.
    static bool SetDataDir(const std::filesystem::path& i_Folder);

    static const std::string& DeviceId();

    static bool IsUrlAllowed(std::string_view i_Url);
    // False when the address is refused or the opener failed.
    static bool OpenURL(std::string_view i_Url);
    // The opener is not owned. nullptr restores the default, which records and logs the address
    // but opens nothing (headless runs); the desktop program installs a DesktopUrlOpener.
    static void SetUrlOpener(IUrlOpener* i_Opener);
    static IUrlOpener& UrlOpener();

    static int TargetFrameRate();
    static void SetTargetFrameRate(int i_Fps);

    // Asks the current engine to quit after the frame.
    static void Quit();
};
}  // namespace engine
