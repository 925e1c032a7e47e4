#pragma once
// Loading the configuration assets. Each file is validated field by field before anything is
// installed: an unknown key, a wrong type, an out-of-range value or an unsupported ease (the Flash
// family) is refused with one message naming the file, the key as a path and what was expected:
//     GameConfig.json: Levels.ObjectStartDistance: expected a number, got a string
// A key given twice in one object is refused (the reader would keep only the last), an integer
// beyond the range of its field is refused whatever its sign, and a syntax error names its line
// and column. Keys a file leaves out keep their code defaults; a file of a --config folder is read
// over the built-in one, so keys it leaves out keep their shipped values.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/GameConfig.h"
#include "framework/GameSettings.h"

namespace TorvinSDKSlim
{
// The files embedded in the binary at build time (assets/GameConfig.json, assets/GameSettings.json).
std::string_view BuiltInGameConfigText();
std::string_view BuiltInGameSettingsText();

// nullptr with o_Error set when the text does not validate.
std::unique_ptr<GameConfig> ParseGameConfig(std::string_view i_Text, std::string& o_Error);
std::unique_ptr<GameSettings> ParseGameSettings(std::string_view i_Text, std::string& o_Error);

// What a file may leave out but the game cannot play without: the level curves. Empty when the
// asset can be played, otherwise the message naming file and key.
std::string ValidateForPlay(const GameConfig& i_Config);

struct ConfigAssets
{
    std::unique_ptr<GameConfig> Config;
    std::unique_ptr<GameSettings> Settings;
    // Where the values came from, for the start-up line: "GameConfig.json built-in with
    // <dir>/GameConfig.json over it, GameSettings.json built-in".
    std::string Origin;
};

// Reads both assets: the built-in ones, each with the file of the same name in i_ConfigDir read
// over it key by key when given (a missing folder is an error), and refuses a configuration that
// fails ValidateForPlay. Touches no file.
std::optional<ConfigAssets> LoadConfigAssets(const std::optional<std::filesystem::path>& i_ConfigDir,
                                             std::string& o_Error);

// LoadConfigAssets, then installs both as the instances every reader sees. On failure nothing is
// installed and the message is returned.
std::optional<std::string> LoadAndInstallConfigAssets(
    const std::optional<std::filesystem::path>& i_ConfigDir);
}  // namespace TorvinSDKSlim
