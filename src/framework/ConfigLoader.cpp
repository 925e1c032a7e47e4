/*
 * Turns JSON text into the two configuration assets, GameConfig and GameSettings, and reports the
 * first mistake with the file and the path to the key. Parse runs the JSON reader with a
 * duplicate-key check, then Reader walks the asset's own Reflect list and writes the values it
 * finds into the fields. LoadOne does this for the built-in text and, if a folder is given, again
 * for the file in it over the first result. LoadConfigAssets loads both assets and adds the check
 * for play; LoadAndInstallConfigAssets makes them the current instances only when both have
 * loaded.
 */
#include "framework/ConfigLoader.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace TorvinSDKSlim
{
namespace
{
using Json = nlohmann::json;

// Words the "got ..." half of an error. Numbers are quoted as written out by the JSON library; the
// other kinds are only named, so a string's text does not appear in the message.
std::string Describe(const Json& i_Node)
{
    switch (i_Node.type())
    {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "true/false";
        case Json::value_t::number_float:
            return "the number " + i_Node.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "the integer " + i_Node.dump();
        default:
            return "an unreadable value";
    }
}

// Uses the stream's default six significant digits, so 1000000 is shown as 1e+06 and the largest
// int as 2.14748e+09. It serves messages only; the comparisons use the full values.
std::string Number(double i_Value)
{
    std::ostringstream out;
    out << i_Value;
    return out.str();
}

// Builds the dotted path used in messages: an empty path and "Levels" give "Levels", and "Levels"
// with "NumberOfObjectToSpawn" gives "Levels.NumberOfObjectToSpawn".
std::string Join(const std::string& i_Path, std::string_view i_Key)
{
    return i_Path.empty() ? std::string(i_Key) : i_Path + "." + std::string(i_Key);
}

// The integer of a JSON number, or nothing when it lies above the signed 64-bit range.
std::optional<int64_t> SignedInteger(const Json& i_Node)
{
    // The JSON library stores non-negative integers as unsigned, so this check has to come before
    // the signed read. Callers make sure first that the node is an integer.
    if (i_Node.is_number_unsigned() &&
        i_Node.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    {
        return std::nullopt;
    }
    return i_Node.get<int64_t>();
}

// "at line L, column C: <reason>" for a syntax error. The reader stops one character past the
// offending token (often the whitespace after it), so the place is the last token character read;
// lines and columns count from 1.
std::string SyntaxErrorPlace(std::string_view i_Text, const Json::parse_error& i_Error)
{
    // The reported byte counts from 1 and may lie past the end of the text, hence the clamp and
    // the step back. With byte 8 and a second line starting at index 2, position is 7 and the
    // column 7 - 2 + 1 = 6, provided index 7 is not whitespace.
    std::size_t position = std::min<std::size_t>(i_Error.byte, i_Text.size());
    position = position > 0 ? position - 1 : 0;
    while (position > 0 && std::isspace(static_cast<unsigned char>(i_Text[position])) != 0)
    {
        --position;
    }
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < position && i < i_Text.size(); ++i)
    {
        if (i_Text[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    }
    std::string reason = i_Error.what();
    // Cuts the library's own prefix and position, since the place is given above. If the expected
    // wording is not found, the full message is kept.
    const std::size_t colon = reason.find(": ", reason.find("parse error"));
    reason = colon != std::string::npos ? reason.substr(colon + 2) : reason;
    return "at line " + std::to_string(line) + ", column " + std::to_string(position - lineStart + 1) + ": " +
           reason;
}

// Duplicate keys: the JSON reader keeps the last of them, which would hide a refused first
// value. The parse callback sees every key in order; this keeps the path to it and the keys seen
// so far in each open object, and remembers the first duplicate.
class DuplicateKeyFinder
{
  public:
    bool operator()(int /*i_Depth*/, Json::parse_event_t i_Event, Json& i_Parsed)
    {
        switch (i_Event)
        {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // The new object or array is itself an element of the array around it, so the
                // parent's index has to move before the new frame is pushed.
                CountElement();
                m_Frames.push_back(Frame{i_Event == Json::parse_event_t::array_start, -1, {}, {}});
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!m_Frames.empty())
                {
                    m_Frames.pop_back();
                }
                break;
            case Json::parse_event_t::key:
                if (!m_Frames.empty() && !m_Frames.back().isArray)
                {
                    Frame& frame = m_Frames.back();
                    frame.key = i_Parsed.get<std::string>();
                    // The set belongs to one open object, so the same key in two sibling objects
                    // is no duplicate. Only the first duplicate is recorded, while the frames
                    // still describe the path to it.
                    if (!frame.keys.insert(frame.key).second && m_Duplicate.empty())
                    {
                        m_Duplicate = Path();
                    }
                }
                break;
            case Json::parse_event_t::value:
                CountElement();
                break;
        }
        // Returning true keeps every value in the tree; the finder only watches and filters
        // nothing.
        return true;
    }

    // The path of the first key given twice, or empty.
    const std::string& Duplicate() const { return m_Duplicate; }

  private:
    struct Frame
    {
        bool isArray = false;
        // Starts before the first element, so that CountElement makes it 0 when that element
        // arrives.
        int index = -1;
        std::string key;
        std::set<std::string> keys;
    };

    void CountElement()
    {
        if (!m_Frames.empty() && m_Frames.back().isArray)
        {
            ++m_Frames.back().index;
        }
    }

    // Joins the open frames from the outermost inwards. An object frame holding key "A", an array
    // frame at index 1 and an object frame holding key "Time" give "A[1].Time".
    std::string Path() const
    {
        std::string path;
        for (const Frame& frame : m_Frames)
        {
            path = frame.isArray ? path + "[" + std::to_string(frame.index) + "]" : Join(path, frame.key);
        }
        return path;
    }

    std::vector<Frame> m_Frames;
    std::string m_Duplicate;
};

// Accepts only enums with a ConfigEnumNames specialisation. The primary template has no
// definition, so an enum without a name list does not match and cannot be read through the named
// overload.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    ConfigEnumNames<E>::k_Names;
};

// Walks an asset's Reflect() lists against a JSON tree; the first error wins and ends the walk.
class Reader
{
  public:
    // o_Error is kept by reference and doubles as the failure flag, so it must be empty when the
    // walk begins and must outlive the reader.
    Reader(std::string_view i_File, std::string& o_Error) : m_File(i_File), m_Error(o_Error) {}

    bool Failed() const { return !m_Error.empty(); }

    void Fail(const std::string& i_Path, const std::string& i_What)
    {
        // Later errors are ignored, because they may only follow from the first one.
        if (!Failed())
        {
            m_Error = m_File + ": " + (i_Path.empty() ? std::string() : i_Path + ": ") + i_What;
        }
    }

    // Reads the fields that Reflect lists, then refuses keys that it did not list. Fields read
    // before an error stay written in o_Object, so after a failure the object is only partly
    // updated; Parse discards the asset in that case.
    template <class T>
    void ReadObject(const Json& i_Node, const std::string& i_Path, T& o_Object)
    {
        if (!i_Node.is_object())
        {
            Fail(i_Path, "expected an object, got " + Describe(i_Node));
            return;
        }
        Fields visitor{*this, i_Node, i_Path, {}};
        o_Object.Reflect(visitor);
        if (Failed())
        {
            return;
        }
        // Runs after Reflect because that call fills the list of known keys. A misspelt key would
        // otherwise be ignored silently and its field would keep the old value.
        for (auto it = i_Node.begin(); it != i_Node.end(); ++it)
        {
            bool known = false;
            for (const char* key : visitor.known)
            {
                known = known || it.key() == key;
            }
            if (!known)
            {
                std::string list;
                for (const char* key : visitor.known)
                {
                    list += (list.empty() ? "" : ", ") + std::string(key);
                }
                Fail(Join(i_Path, it.key()), list.empty() ? "unknown key; this group takes no keys"
                                                          : "unknown key; expected one of: " + list);
                return;
            }
        }
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, bool& o_Value, ConfigRange)
    {
        if (!i_Node.is_boolean())
        {
            Fail(i_Path, "expected true or false, got " + Describe(i_Node));
            return;
        }
        o_Value = i_Node.get<bool>();
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, int& o_Value, ConfigRange i_Range)
    {
        // The test is on the JSON type, so 3.0 is refused here although its value is whole.
        if (!i_Node.is_number_integer())
        {
            Fail(i_Path, "expected an integer, got " + Describe(i_Node));
            return;
        }
        // Narrows the allowed range to that of int, so the cast at the end cannot lose anything:
        // 2147483648 is refused even if the field's own range is wider.
        const double min = std::max(i_Range.Min, static_cast<double>(std::numeric_limits<int>::min()));
        const double max = std::min(i_Range.Max, static_cast<double>(std::numeric_limits<int>::max()));
        // A number above the signed range is read as unsigned; reading it as signed would wrap.
        const std::optional<int64_t> read = SignedInteger(i_Node);
        const int64_t value = read.value_or(std::numeric_limits<int64_t>::max());
        if (!read || static_cast<double>(value) < min || static_cast<double>(value) > max)
        {
            Fail(i_Path,
                 "expected an integer in [" + Number(min) + ", " + Number(max) + "], got " + i_Node.dump());
            return;
        }
        o_Value = static_cast<int>(value);
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, float& o_Value, ConfigRange i_Range)
    {
        if (!i_Node.is_number())
        {
            Fail(i_Path, "expected a number, got " + Describe(i_Node));
            return;
        }
        const double value = i_Node.get<double>();
        // Integers are accepted as well as fractions. The limit of 1e30 lies well inside the range
        // of float, so a value that passes cannot become infinite in the cast.
        const double min = std::max(i_Range.Min, -1.0e30);
        const double max = std::min(i_Range.Max, 1.0e30);
        if (!std::isfinite(value) || value < min || value > max)
        {
            Fail(i_Path,
                 "expected a number in [" + Number(min) + ", " + Number(max) + "], got " + i_Node.dump());
            return;
        }
        o_Value = static_cast<float>(value);
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, std::string& o_Value, ConfigRange)
    {
        if (!i_Node.is_string())
        {
            Fail(i_Path, "expected a string, got " + Describe(i_Node));
            return;
        }
        o_Value = i_Node.get<std::string>();
    }

    // Reads exactly N numbers into a value that can be indexed, each checked against the same
    // range. Elements are written one at a time, so an error in the second leaves the first
    // already changed.
    template <int N, class V>
    void ReadVector(const Json& i_Node, const std::string& i_Path, V& o_Value, ConfigRange i_Range)
    {
        if (!i_Node.is_array() || i_Node.size() != N)
        {
            Fail(i_Path, "expected an array of " + std::to_string(N) + " numbers, got " + Describe(i_Node));
            return;
        }
        for (int i = 0; i < N && !Failed(); ++i)
        {
            ReadValue(i_Node[static_cast<std::size_t>(i)], i_Path + "[" + std::to_string(i) + "]", o_Value[i],
                      i_Range);
        }
    }
    void ReadValue(const Json& i_Node, const std::string& i_Path, engine::Vector2& o_Value,
                   ConfigRange i_Range)
    {
        ReadVector<2>(i_Node, i_Path, o_Value, i_Range);
    }
    void ReadValue(const Json& i_Node, const std::string& i_Path, engine::Vector3& o_Value,
                   ConfigRange i_Range)
    {
        ReadVector<3>(i_Node, i_Path, o_Value, i_Range);
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, engine::eEase& o_Value, ConfigRange)
    {
        std::string error;
        std::optional<engine::eEase> ease;
        if (i_Node.is_number_integer())
        {
            const int64_t raw = SignedInteger(i_Node).value_or(-1);
            // A number that does not fit an int is passed on as -1, outside the 0..31 named below.
            // Cutting it down instead would turn 4294967297 into 1 and select an ease nobody asked
            // for.
            const bool fits =
                raw >= std::numeric_limits<int>::min() && raw <= std::numeric_limits<int>::max();
            ease = engine::EaseFromConfig(fits ? static_cast<int>(raw) : -1, &error);
        }
        else if (i_Node.is_string())
        {
            ease = engine::EaseFromConfig(i_Node.get<std::string>(), &error);
        }
        else
        {
            Fail(i_Path, "expected an ease (an integer 0..31 or its name), got " + Describe(i_Node));
            return;
        }
        if (!ease)
        {
            // The reason given by EaseFromConfig is preferred; the general text stands in when it
            // gave none.
            Fail(i_Path, error.empty() ? "expected a supported ease" : error);
            return;
        }
        o_Value = *ease;
    }

    template <NamedEnum E>
    void ReadValue(const Json& i_Node, const std::string& i_Path, E& o_Value, ConfigRange)
    {
        const auto& names = ConfigEnumNames<E>::k_Names;
        const int count = static_cast<int>(names.size());
        if (i_Node.is_number_integer())
        {
            // The index into the name list is the enum value, so with the four names of
            // eMediationNetworks 0 to 3 are accepted and 4 is refused. An integer too large for
            // int64_t becomes -1 and falls through to the error as well.
            const int64_t raw = SignedInteger(i_Node).value_or(-1);
            if (raw >= 0 && raw < count)
            {
                o_Value = static_cast<E>(raw);
                return;
            }
        }
        else if (i_Node.is_string())
        {
            const std::string name = i_Node.get<std::string>();
            for (int i = 0; i < count; ++i)
            {
                // The comparison is exact, including case: "MAX" gives value 2, while "max" ends
                // in the error below.
                if (names[static_cast<std::size_t>(i)] == name)
                {
                    o_Value = static_cast<E>(i);
                    return;
                }
            }
        }
        std::string list;
        for (int i = 0; i < count; ++i)
        {
            list += (i == 0 ? "" : ", ") + std::string(names[static_cast<std::size_t>(i)]) + " (" +
                    std::to_string(i) + ")";
        }
        Fail(i_Path, "expected one of " + list + ", got " + Describe(i_Node));
    }

    void ReadValue(const Json& i_Node, const std::string& i_Path, AnimationCurve& o_Value,
                   ConfigRange i_Range)
    {
        if (!i_Node.is_array() || i_Node.empty())
        {
            Fail(i_Path,
                 "expected a curve: an array of at least one key {Time, Value, InTangent, OutTangent}, got " +
                     Describe(i_Node));
            return;
        }
        // Keys are collected in a local vector that starts from the Keyframe defaults, so a curve
        // with a bad key leaves the old curve untouched and no old key is merged into the new
        // ones.
        std::vector<Keyframe> keys(i_Node.size());
        for (std::size_t i = 0; i < keys.size() && !Failed(); ++i)
        {
            const std::string path = i_Path + "[" + std::to_string(i) + "]";
            ReadObject(i_Node[i], path, keys[i]);
            if (Failed())
            {
                return;
            }
            // ReadObject accepts missing keys and would leave them at 0, so their presence is
            // checked separately. Tangents may be left out and are then 0, which makes the curve
            // flat at that key.
            if (!i_Node[i].contains("Time") || !i_Node[i].contains("Value"))
            {
                Fail(path, "a key needs at least Time and Value");
                return;
            }
            // Keyframe lists Value without a range; the limits come from the field that holds the
            // curve and apply to each key here.
            if (keys[i].Value < i_Range.Min || keys[i].Value > i_Range.Max)
            {
                Fail(path + ".Value", "expected a number in [" + Number(i_Range.Min) + ", " +
                                          Number(i_Range.Max) + "], got " + Number(keys[i].Value));
                return;
            }
            // AnimationCurve::Evaluate searches the keys as sorted and divides by the time between
            // neighbours, so equal times are refused too. The comparison is made on floats:
            // 1000000 and 1000000.01 round to the same time and fail.
            if (i > 0 && !(keys[i].Time > keys[i - 1].Time))
            {
                Fail(path + ".Time", "expected keys in increasing time order, got " + Number(keys[i].Time) +
                                         " after " + Number(keys[i - 1].Time));
                return;
            }
        }
        o_Value.Keys = std::move(keys);
    }

    template <class T>
    void ReadValue(const Json& i_Node, const std::string& i_Path, std::vector<T>& o_Value,
                   ConfigRange i_Range)
    {
        if (!i_Node.is_array())
        {
            Fail(i_Path, "expected an array, got " + Describe(i_Node));
            return;
        }
        // Elements start from the defaults of T, not from the elements being replaced, so a key
        // left out of an element does not take the earlier value. An empty array is allowed and
        // empties the field.
        std::vector<T> items(i_Node.size());
        for (std::size_t i = 0; i < items.size() && !Failed(); ++i)
        {
            ReadValue(i_Node[i], i_Path + "[" + std::to_string(i) + "]", items[i], i_Range);
        }
        if (!Failed())
        {
            o_Value = std::move(items);
        }
    }

    // Takes the class types without an overload of their own, such as nested groups of settings.
    // Strings, vectors and curves are classes too, but their more specific overloads win. Reading
    // into the existing object is what lets a nested group keep the fields its text leaves out.
    template <class T>
    requires(std::is_class_v<T>) void ReadValue(const Json& i_Node, const std::string& i_Path, T& o_Value,
                                                ConfigRange)
    {
        ReadObject(i_Node, i_Path, o_Value);
    }

  private:
    // The visitor handed to Reflect. It refers to the reader, node and path of the running
    // ReadObject call, so it must not outlive that call.
    struct Fields
    {
        Reader& reader;
        const Json& node;
        const std::string& path;
        std::vector<const char*> known;

        template <class F>
        void operator()(const char* i_Key, F& o_Field, ConfigRange i_Range = {})
        {
            // The key is noted even when the text lacks it, because the list also supplies the
            // "expected one of" message.
            known.push_back(i_Key);
            if (reader.Failed())
            {
                return;
            }
            const auto it = node.find(i_Key);
            // A missing key is no error: the field keeps what it had, either the code default or
            // the value of the base.
            if (it != node.end())
            {
                reader.ReadValue(*it, Join(path, i_Key), o_Field, i_Range);
            }
        }
    };

    std::string m_File;
    std::string& m_Error;
};

// Reads i_Text over i_Base (the code defaults when null): keys the text leaves out keep the
// base's values, at every depth of nesting; arrays and curves are replaced as a whole.
template <class T>
std::unique_ptr<T> Parse(std::string_view i_Text, std::string& o_Error, std::unique_ptr<T> i_Base = nullptr)
{
    // Reader treats any text in o_Error as a failure, so a message left from an earlier call would
    // stop this walk before its first field.
    o_Error.clear();
    DuplicateKeyFinder duplicates;
    Json root;
    try
    {
        // The library takes its callback by value. Without std::ref it would fill a copy of the
        // finder, and Duplicate() would be empty here every time.
        root = Json::parse(i_Text.begin(), i_Text.end(), std::ref(duplicates));
    }
    catch (const Json::parse_error& e)
    {
        o_Error = std::string(T::k_FileName) + ": not valid JSON " + SyntaxErrorPlace(i_Text, e);
        return nullptr;
    }
    if (!duplicates.Duplicate().empty())
    {
        o_Error = std::string(T::k_FileName) + ": " + duplicates.Duplicate() +
                  ": the key is given twice; give each key once";
        return nullptr;
    }
    // The base is taken over and changed in place. If reading fails, it is destroyed with the rest
    // and the caller gets null, so a half-read asset is not handed out.
    std::unique_ptr<T> asset = i_Base != nullptr ? std::move(i_Base) : std::make_unique<T>();
    Reader reader(T::k_FileName, o_Error);
    reader.ReadObject(root, "", *asset);
    if (reader.Failed())
    {
        return nullptr;
    }
    return asset;
}

// Produces one asset from the built-in text and, where present, the file of the same name in the
// folder. It returns null with o_Error set when either text is refused; o_Origin tells which
// sources were used.
template <class T>
std::unique_ptr<T> LoadOne(const std::optional<std::filesystem::path>& i_ConfigDir,
                           std::string_view i_BuiltIn, std::string& o_Error, std::string& o_Origin)
{
    // The shipped file first, so that a tuning file only has to hold the keys it changes.
    std::unique_ptr<T> asset = Parse<T>(i_BuiltIn, o_Error);
    o_Origin = std::string(T::k_FileName) + " built-in";
    if (asset == nullptr || !i_ConfigDir)
    {
        return asset;
    }
    const std::filesystem::path file = *i_ConfigDir / T::k_FileName;
    std::error_code ec;
    // A missing file is normal and leaves the built-in asset in force. The form with an error code
    // does not throw: if the lookup itself fails, it answers false and the file counts as missing.
    if (!std::filesystem::exists(file, ec))
    {
        LOG_INFO("ConfigLoader", "LoadConfigAssets", i_ConfigDir->string(), " has no ", T::k_FileName,
                 "; using the built-in one");
        return asset;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open leaves the stream neither good nor at its end, so a file that exists but
    // cannot be opened is an error, not a silent return to the built-in values.
    if (!in.good() && !in.eof())
    {
        o_Error = std::string(T::k_FileName) + ": cannot be read from " + i_ConfigDir->string();
        return nullptr;
    }
    o_Origin = std::string(T::k_FileName) + " built-in with " + file.string() + " over it";
    // If the built-in text gives A = 1 and B = 2 and the file holds only B = 5, the result has A =
    // 1 and B = 5.
    return Parse<T>(text.str(), o_Error, std::move(asset));
}
}  // namespace

// Finds curves that the text never mentioned, which the reader lets through because missing keys
// are allowed; a curve written as an empty array has already been refused there. Returns the first
// problem, or an empty string when there is none.
std::string ValidateForPlay(const GameConfig& i_Config)
{
    const std::pair<const char*, const AnimationCurve*> curves[] = {
        {"NumberOfObjectToSpawn", &i_Config.Levels.NumberOfObjectToSpawn},
        {"DistanceBetweenObjects", &i_Config.Levels.DistanceBetweenObjects},
    };
    for (const auto& [key, curve] : curves)
    {
        if (curve->IsEmpty())
        {
            return std::string(GameConfig::k_FileName) + ": Levels." + key +
                   ": missing; every level is laid out from this curve, so it needs at least one key "
                   "{Time, Value}";
        }
    }
    return {};
}

// Reads over the code defaults, not over the built-in text, and does not call ValidateForPlay;
// LoadConfigAssets does that as a separate step.
std::unique_ptr<GameConfig> ParseGameConfig(std::string_view i_Text, std::string& o_Error)
{
    return Parse<GameConfig>(i_Text, o_Error);
}

std::unique_ptr<GameSettings> ParseGameSettings(std::string_view i_Text, std::string& o_Error)
{
    return Parse<GameSettings>(i_Text, o_Error);
}

std::optional<ConfigAssets> LoadConfigAssets(const std::optional<std::filesystem::path>& i_ConfigDir,
                                             std::string& o_Error)
{
    o_Error.clear();
    if (i_ConfigDir)
    {
        std::error_code ec;
        // A folder that was asked for must exist, although either file in it may be missing.
        // Otherwise a mistyped path would quietly run the built-in values.
        if (!std::filesystem::is_directory(*i_ConfigDir, ec))
        {
            o_Error = "config folder " + i_ConfigDir->string() + " does not exist";
            return std::nullopt;
        }
    }
    ConfigAssets assets;
    std::string configOrigin;
    std::string settingsOrigin;
    assets.Config = LoadOne<GameConfig>(i_ConfigDir, BuiltInGameConfigText(), o_Error, configOrigin);
    if (!assets.Config)
    {
        return std::nullopt;
    }
    // Checked on the merged result, so a curve may come from either source. The assignment
    // overwrites nothing, as o_Error is empty after a successful load.
    o_Error = ValidateForPlay(*assets.Config);
    if (!o_Error.empty())
    {
        return std::nullopt;
    }
    assets.Settings = LoadOne<GameSettings>(i_ConfigDir, BuiltInGameSettingsText(), o_Error, settingsOrigin);
    if (!assets.Settings)
    {
        return std::nullopt;
    }
    assets.Origin = configOrigin + ", " + settingsOrigin;
    return assets;
}

// The returned string is the error, so an empty optional means success. Nothing is installed until
// both assets have loaded; a failure leaves the current instances as they were.
std::optional<std::string> LoadAndInstallConfigAssets(const std::optional<std::filesystem::path>& i_ConfigDir)
{
    std::string error;
    std::optional<ConfigAssets> assets = LoadConfigAssets(i_ConfigDir, error);
    if (!assets)
    {
        return error;
    }
    GameConfig::SetInstance(std::move(assets->Config));
    GameSettings::SetInstance(std::move(assets->Settings));
    return std::nullopt;
}

// Returns null after logging if the built-in text is refused, so callers must be ready for that.
std::unique_ptr<GameConfig> GameConfig::LoadBuiltIn()
{
    std::string error;
    auto asset = ParseGameConfig(BuiltInGameConfigText(), error);
    if (!asset)
    {
        LOG_ERROR("GameConfig", "LoadBuiltIn", error);
    }
    return asset;
}

std::unique_ptr<GameSettings> GameSettings::LoadBuiltIn()
{
    std::string error;
    auto asset = ParseGameSettings(BuiltInGameSettingsText(), error);
    if (!asset)
    {
        LOG_ERROR("GameSettings", "LoadBuiltIn", error);
    }
    return asset;
}
}  // namespace TorvinSDKSlim
