/*
 * Converts typed preferences to JSON text and back, in memory only. Each type has its own section,
 * "int", "float" or "string", so a value returns with the type it was saved with. Encoding sorts
 * values into those sections; decoding checks the document and its version first, then salvages
 * entry by entry. CopyPreferenceEntries() fills a flat list that EncodePreferenceEntries() writes
 * in the same format. A false from DecodePreferences() does not mean that nothing was read:
 * o_Values may hold the entries that survived.
 */
#include "platform/device/PreferenceFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine
{
namespace
{
using Json = nlohmann::json;

// The double to store for a float: the shortest decimal that reads back as the same float when
// that is provably so, else the float's exact value. Either way (float)double is the float again.
double StorableDouble(float i_Value)
{
    // For 0.1f the stored number is 0.1 rather than 0.10000000149011612. to_chars writes no
    // terminator, so one byte is held back for the one strtod needs.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text) - 1, i_Value);
    if (result.ec == std::errc())
    {
        *result.ptr = '\0';
        const double shortest = std::strtod(text, nullptr);
        // Zero and minus zero compare equal, hence the sign test. The check also catches a C
        // locale with a decimal comma, where strtod would stop at the point; the exact value is
        // used then.
        if (static_cast<float>(shortest) == i_Value && std::signbit(shortest) == std::signbit(i_Value))
        {
            return shortest;
        }
    }
    return static_cast<double>(i_Value);
}

// JSON numbers cannot express NaN or infinity, so these become the three strings that
// DecodeFloat() recognises.
Json EncodeFloat(float i_Value)
{
    if (std::isnan(i_Value))
    {
        return "nan";
    }
    if (std::isinf(i_Value))
    {
        return i_Value > 0.0f ? "inf" : "-inf";
    }
    return StorableDouble(i_Value);
}

bool DecodeFloat(const Json& i_Json, float& o_Value)
{
    // Integers count as numbers too, so a plain 1 in the float section is accepted.
    if (i_Json.is_number())
    {
        // Numbers up to half a step above the largest float still round to it (the shortest text
        // of that float reads back a little above it); beyond that the value is out of range.
        const double value = i_Json.get<double>();
        const double largest = static_cast<double>(std::numeric_limits<float>::max());
        // The largest float is 2^128 - 2^104, and half a step above it is 2^128 - 2^103. That
        // midpoint itself would round to infinity, so the comparison below excludes it.
        const double roundsToLargest = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        if (!std::isfinite(value) || std::fabs(value) >= roundsToLargest)
        {
            return false;
        }
        // Converting a double beyond the float range is undefined, so the narrow band above the
        // largest float is clamped by hand. For example, 3.4028235e38 becomes the largest float.
        o_Value = std::fabs(value) > largest
                      ? (value > 0.0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max()
                      : static_cast<float>(value);
        return true;
    }
    if (i_Json.is_string())
    {
        const auto& text = i_Json.get_ref<const std::string&>();
        if (text == "nan")
        {
            o_Value = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (text == "inf" || text == "-inf")
        {
            o_Value = text == "inf" ? std::numeric_limits<float>::infinity()
                                    : -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

// Accepts whole numbers that fit an int: 2147483647 passes, 2147483648 fails, and 5.0 fails
// because it is parsed as a floating-point number.
bool DecodeInt(const Json& i_Json, int& o_Value)
{
    // This test must come first, since is_number_integer() is true for unsigned values as well,
    // and reading a huge one as int64 would turn it negative.
    if (i_Json.is_number_unsigned())
    {
        const auto value = i_Json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        {
            return false;
        }
        o_Value = static_cast<int>(value);
        return true;
    }
    if (i_Json.is_number_integer())
    {
        const auto value = i_Json.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        {
            return false;
        }
        o_Value = static_cast<int>(value);
        return true;
    }
    return false;
}

}  // namespace

namespace
{
// Serves both the map and the flat list, as it needs only pairs of key and value. Json objects
// sort their keys, so the order of the input does not affect the text.
template <class Range>
std::string Encode(const Range& i_Values)
{
    // Created as objects, so a type without values is written as {}. A default Json would be null,
    // which DecodePreferences() reports as a bad section.
    Json ints = Json::object();
    Json floats = Json::object();
    Json strings = Json::object();
    for (const auto& [key, value] : i_Values)
    {
        if (const int* asInt = std::get_if<int>(&value))
        {
            ints[key] = *asInt;
        }
        else if (const float* asFloat = std::get_if<float>(&value))
        {
            floats[key] = EncodeFloat(*asFloat);
        }
        else
        {
            strings[key] = std::get<std::string>(value);
        }
    }
    Json root = {{"version", k_PreferenceFileVersion},
                 {"int", std::move(ints)},
                 {"float", std::move(floats)},
                 {"string", std::move(strings)}};
    // Strings are UTF-8; a malformed byte is written as U+FFFD instead of failing the save.
    std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace);
    text.push_back('\n');
    return text;
}
}  // namespace

std::string EncodePreferences(const PreferenceValues& i_Values)
{
    return Encode(i_Values);
}
std::string EncodePreferenceEntries(const PreferenceEntries& i_Entries)
{
    return Encode(i_Entries);
}

// Overwrites o_Entries in place so that repeated copies into the same list can reuse its memory.
void CopyPreferenceEntries(const PreferenceValues& i_Values, PreferenceEntries& o_Entries)
{
    o_Entries.resize(i_Values.size());
    std::size_t i = 0;
    for (const auto& [key, value] : i_Values)
    {
        auto& entry = o_Entries[i++];
        entry.first.assign(key);
        std::string* text = std::get_if<std::string>(&entry.second);
        const std::string* source = std::get_if<std::string>(&value);
        // When both sides hold strings, assign() can keep the existing buffer; any other pairing
        // replaces the whole value, including its type.
        if (text != nullptr && source != nullptr)
        {
            text->assign(*source);
        }
        else
        {
            entry.second = value;
        }
    }
}

// Returns true only when everything was read. On a false result o_Reason tells why: an unreadable
// document leaves o_Values empty, while dropped entries leave the rest in place.
bool DecodePreferences(std::string_view i_Text, PreferenceValues& o_Values, std::string& o_Reason)
{
    o_Values.clear();
    o_Reason.clear();
    if (i_Text.empty())
    {
        o_Reason = "the file is empty";
        return false;
    }
    // The final false turns parse exceptions off, so bad text yields a discarded value to test
    // for.
    const Json root = Json::parse(i_Text.begin(), i_Text.end(), nullptr, false);
    if (root.is_discarded())
    {
        o_Reason = "the file is not valid JSON (truncated or garbage)";
        return false;
    }
    if (!root.is_object())
    {
        o_Reason = "the top level is not an object";
        return false;
    }
    const auto version = root.find("version");
    // The type is checked before get() below, which would throw on a string, for example.
    if (version == root.end() || !version->is_number_integer())
    {
        o_Reason = "the version field is missing or not an integer";
        return false;
    }
    if (version->get<std::int64_t>() != k_PreferenceFileVersion)
    {
        o_Reason = "unsupported version " + version->dump();
        return false;
    }
    // From here on a fault costs only what it touches: a bad value drops its key, a bad section
    // its values, and a key found in two sections (its type unknown) is dropped from both.
    std::vector<std::string> dropped;
    // Repeated keys are noted here and erased only after all sections are read. Erasing at once
    // would let a key present in all three sections come back with the third.
    std::vector<std::string> ambiguous;
    PreferenceValues decoded;
    for (auto section = root.begin(); section != root.end(); ++section)
    {
        const std::string& type = section.key();
        if (type == "version")
        {
            continue;
        }
        if (type != "int" && type != "float" && type != "string")
        {
            dropped.push_back("unknown section \"" + type + "\"");
            continue;
        }
        if (!section->is_object())
        {
            dropped.push_back("section \"" + type + "\", which is not an object");
            continue;
        }
        for (auto entry = section->begin(); entry != section->end(); ++entry)
        {
            PreferenceValue value;
            bool ok = false;
            if (type == "int")
            {
                int v = 0;
                ok = DecodeInt(entry.value(), v);
                value = v;
            }
            else if (type == "float")
            {
                float v = 0.0f;
                ok = DecodeFloat(entry.value(), v);
                value = v;
            }
            else if (entry.value().is_string())
            {
                value = entry.value().get<std::string>();
                ok = true;
            }
            // An invalid entry never reaches the map, so a key that is bad in "float" but valid in
            // "int" keeps its int and is not ambiguous.
            if (!ok)
            {
                dropped.push_back("\"" + entry.key() + "\" (not a valid " + type + ")");
                continue;
            }
            if (!decoded.emplace(entry.key(), std::move(value)).second)
            {
                ambiguous.push_back(entry.key());
            }
        }
    }
    for (const std::string& key : ambiguous)
    {
        // A key found in three sections is listed twice, but only the first erase succeeds, so it
        // is reported once.
        if (decoded.erase(key) > 0)
        {
            dropped.push_back("\"" + key + "\" (in more than one section)");
        }
    }
    // Survivors are handed over before the result is decided, so they are available even when
    // false is returned.
    o_Values = std::move(decoded);
    if (dropped.empty())
    {
        return true;
    }
    // Joins the faults into one line, such as: dropped "a" (not a valid int), "b" (in more than
    // one section).
    o_Reason = "dropped ";
    for (std::size_t i = 0; i < dropped.size(); ++i)
    {
        o_Reason += (i == 0 ? "" : ", ") + dropped[i];
    }
    return false;
}
}  // namespace engine
