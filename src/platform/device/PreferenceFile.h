#pragma once
// The preference file format: human-readable JSON with a version and one section per type, e.g.
//   {"version": 1, "int": {"CoinsAmount": 90}, "float": {"Volume": 0.75}, "string": {"Name": "Kim"}}
// A key lives in exactly one section, which is its type. Floats read back bit for bit (infinities
// and NaN are written as the strings "inf", "-inf" and "nan"). Decoding accepts only a file of
// this exact shape (sections may be absent); anything else is reported as a reason, keeping what
// is sound.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine
{
using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;
// The same values as a flat list in key order: what a save hands to the file writer. Refilled
// in place (CopyPreferenceEntries), so saving again reuses its strings' storage.
using PreferenceEntries = std::vector<std::pair<std::string, PreferenceValue>>;

inline constexpr int k_PreferenceFileVersion = 1;

std::string EncodePreferences(const PreferenceValues& i_Values);
std::string EncodePreferenceEntries(const PreferenceEntries& i_Entries);

// o_Entries becomes i_Values in key order, reusing the storage it already holds.
void CopyPreferenceEntries(const PreferenceValues& i_Values, PreferenceEntries& o_Entries);

// True when i_Text is a valid preference file; o_Values then holds its values. On false o_Reason
// says what is wrong, and o_Values holds every value that is sound: a file that is no JSON, no
// object or of another version yields none, while a bad value costs only its key and a bad
// section only its values ("dropped \"CoinsAmount\" (not a valid int), ...").
bool DecodePreferences(std::string_view i_Text, PreferenceValues& o_Values, std::string& o_Reason);
}  // namespace engine
