#pragma once
// The preference facade for game code: reads and writes the current PreferenceStore. With no
// current store it behaves as an empty in-memory store and says so once in the log.
// Main thread only.
#include <string>
#include <string_view>

namespace engine
{
class Prefs
{
  public:
    static int GetInt(std::string_view i_Key, int i_Default = 0);
    static void SetInt(std::string_view i_Key, int i_Value);
    static float GetFloat(std::string_view i_Key, float i_Default = 0.0f);
    static void SetFloat(std::string_view i_Key, float i_Value);
    static std::string GetString(std::string_view i_Key, std::string_view i_Default = {});
    static void SetString(std::string_view i_Key, std::string_view i_Value);
    static bool HasKey(std::string_view i_Key);
    static void DeleteKey(std::string_view i_Key);
    static void DeleteAll();
    // Hands the unsaved values to the writer now, without waiting for the end-of-frame interval.
    static void Save();
};
}  // namespace engine
