/*
 * Turns JSON text into a validated AdScenario or into a single error message. ParseAdScenario
 * parses the text, then Apply walks the top-level keys and passes the values to small checking
 * helpers that know the accepted type and range. The first check that fails throws a Refusal
 * through Fail, which ParseAdScenario catches and turns into an empty optional plus o_Error.
 * LoadAdScenarioFile only reads the file and then takes the same path. Nothing is kept between
 * calls.
 */
#include "platform/sdk/AdScenario.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine::sdk
{
namespace
{
using nlohmann::json;

// These values repeat the member initialisers of AdScenario. A key left out of a file falls back
// to the initialiser and not to this text, so a changed default has to be changed in both places.
// There is no seed here, so parsing this text leaves the seed empty.
constexpr std::string_view k_DefaultScenario = R"({
  "initLatency": [0.2, 0.5],
  "consentDialogState": 2,
  "fillRate": 1.0,
  "loadLatency": [0.5, 1.5],
  "loadFailCode": 204,
  "showFailRate": 0.0,
  "showFailCodes": [500],
  "displayLatency": [0.05, 0.15],
  "interstitialCloseDelay": 3.0,
  "rewardedDuration": 5.0,
  "rewardTiming": "beforeClose",
  "rewardAfterCloseDelay": 0.02,
  "closeNeverComesRate": 0.0,
  "duplicateCallbackRate": 0.0,
  "bannerFillRate": 1.0,
  "bannerRefreshSeconds": 30.0,
  "viewer": "person"
})";

// Carries the message from a failed check up to ParseAdScenario. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Refusal
{
    std::string message;
};

// Strings and containers are named by type only, which keeps a long array out of the message,
// while numbers fall to the default branch and are printed: 1.5 given for an integer key reads
// "expected an integer, got 1.5".
std::string Describe(const json& i_Node)
{
    switch (i_Node.type())
    {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return i_Node.dump();
    }
}

// Being noreturn lets Choice end in a call to Fail without a return statement.
[[noreturn]] void Fail(std::string_view i_Key, const std::string& i_What)
{
    throw Refusal{std::string(i_Key) + ": " + i_What};
}

double Number(const json& i_Node, std::string_view i_Key, double i_Min, double i_Max)
{
    if (!i_Node.is_number())
    {
        Fail(i_Key, "expected a number, got " + Describe(i_Node));
    }
    const double value = i_Node.get<double>();
    // Both bounds are inclusive. The condition is written as a negated "inside" test so that a
    // NaN, which compares false with everything, would be refused as well.
    if (!(value >= i_Min && value <= i_Max))
    {
        std::ostringstream expected;
        expected << "expected a number in [" << i_Min << ", " << i_Max << "], got " << i_Node.dump();
        Fail(i_Key, expected.str());
    }
    return value;
}

int Integer(const json& i_Node, std::string_view i_Key, int i_Min, int i_Max)
{
    // The test is on how the number was written: 2 passes, while 2.0 is a floating-point value in
    // JSON terms and is refused.
    if (!i_Node.is_number_integer())
    {
        Fail(i_Key, "expected an integer, got " + Describe(i_Node));
    }
    // The value is read as 64 bits and checked before it is narrowed. Narrowed first, 4294967298
    // would become 2 and pass as a valid consentDialogState.
    const int64_t value = i_Node.get<int64_t>();
    if (value < i_Min || value > i_Max)
    {
        Fail(i_Key, "expected an integer in [" + std::to_string(i_Min) + ", " + std::to_string(i_Max) +
                        "], got " + i_Node.dump());
    }
    return static_cast<int>(value);
}

// Accepts exactly two numbers, each between 0 and i_Max. Equal ends are allowed and give a fixed
// latency, so [0.5, 0.5] passes and [0.5, 0.2] is refused.
SecondsRange Range(const json& i_Node, std::string_view i_Key, float i_Max)
{
    if (!i_Node.is_array() || i_Node.size() != 2)
    {
        Fail(i_Key, "expected [min, max] seconds, got " + Describe(i_Node));
    }
    SecondsRange range;
    range.min = static_cast<float>(Number(i_Node[0], i_Key, 0.0, i_Max));
    range.max = static_cast<float>(Number(i_Node[1], i_Key, 0.0, i_Max));
    if (range.min > range.max)
    {
        Fail(i_Key, "expected min <= max, got " + i_Node.dump());
    }
    return range;
}

// Maps a string to an enum value through a name table whose length is deduced from the array. The
// match is exact, including case. The list of names for the error message grows while searching
// and is simply dropped when a match returns early.
template <class E, std::size_t N>
E Choice(const json& i_Node, std::string_view i_Key, const std::pair<const char*, E> (&i_Names)[N])
{
    std::string list;
    for (const auto& [name, value] : i_Names)
    {
        if (i_Node.is_string() && i_Node.get<std::string>() == name)
        {
            return value;
        }
        list += list.empty() ? "" : ", ";
        list += '"' + std::string(name) + '"';
    }
    // A wrong string is shown with its text, since the likely mistake is a misspelling; any other
    // type is only described.
    Fail(i_Key,
         "expected one of " + list + ", got " + (i_Node.is_string() ? i_Node.dump() : Describe(i_Node)));
}

// Writes each value as soon as it is checked, so a throw can leave o_Scenario partly changed; the
// caller must then discard it. The JSON library keeps object keys sorted, so with several mistakes
// the one reported is the first by key name, not by place in the file.
void Apply(const json& i_Root, AdScenario& o_Scenario)
{
    if (!i_Root.is_object())
    {
        Fail("(root)", "expected an object, got " + Describe(i_Root));
    }
    for (const auto& [key, node] : i_Root.items())
    {
        if (key == "seed")
        {
            // The seed takes the full unsigned 64-bit range, which is why it does not go through
            // Integer. Negative numbers and values with a fraction part, even 1.0, are refused.
            if (!node.is_number_unsigned() && !(node.is_number_integer() && node.get<int64_t>() >= 0))
            {
                Fail(key, "expected a whole number >= 0, got " + Describe(node));
            }
            o_Scenario.seed = node.get<uint64_t>();
        }
        else if (key == "initLatency")
            o_Scenario.initLatency = Range(node, key, 60.0f);
        else if (key == "consentDialogState")
            o_Scenario.consentDialogState = Integer(node, key, 0, 2);
        else if (key == "fillRate")
            o_Scenario.fillRate = static_cast<float>(Number(node, key, 0.0, 1.0));
        else if (key == "loadLatency")
            o_Scenario.loadLatency = Range(node, key, 600.0f);
        else if (key == "loadFailCode")
            o_Scenario.loadFailCode = Integer(node, key, -100000, 100000);
        else if (key == "showFailRate")
            o_Scenario.showFailRate = static_cast<float>(Number(node, key, 0.0, 1.0));
        else if (key == "showFailCodes")
        {
            // An empty list is refused, so showFailCodes holds at least one code after a
            // successful parse.
            if (!node.is_array() || node.empty())
            {
                Fail(key, "expected a non-empty array of integers, got " + Describe(node));
            }
            // The vector already holds the default code 500. Without clearing it, [1, 2] would end
            // up as 500, 1, 2.
            o_Scenario.showFailCodes.clear();
            for (const json& code : node)
            {
                o_Scenario.showFailCodes.push_back(Integer(code, key, -100000, 100000));
            }
        }
        else if (key == "displayLatency")
            o_Scenario.displayLatency = Range(node, key, 10.0f);
        else if (key == "interstitialCloseDelay")
            o_Scenario.interstitialCloseDelay = static_cast<float>(Number(node, key, 0.0, 60.0));
        else if (key == "rewardedDuration")
            o_Scenario.rewardedDuration = static_cast<float>(Number(node, key, 0.1, 120.0));
        else if (key == "rewardTiming")
        {
            static constexpr std::pair<const char*, eRewardTiming> k_Names[] = {
                {"beforeClose", eRewardTiming::BeforeClose}, {"afterClose", eRewardTiming::AfterClose}};
            o_Scenario.rewardTiming = Choice(node, key, k_Names);
        }
        else if (key == "rewardAfterCloseDelay")
            o_Scenario.rewardAfterCloseDelay = static_cast<float>(Number(node, key, 0.0, 0.5));
        else if (key == "closeNeverComesRate")
            o_Scenario.closeNeverComesRate = static_cast<float>(Number(node, key, 0.0, 1.0));
        else if (key == "duplicateCallbackRate")
            o_Scenario.duplicateCallbackRate = static_cast<float>(Number(node, key, 0.0, 1.0));
        else if (key == "bannerFillRate")
            o_Scenario.bannerFillRate = static_cast<float>(Number(node, key, 0.0, 1.0));
        else if (key == "bannerRefreshSeconds")
            o_Scenario.bannerRefreshSeconds = static_cast<float>(Number(node, key, 1.0, 3600.0));
        else if (key == "viewer")
        {
            static constexpr std::pair<const char*, eAdViewer> k_Names[] = {
                {"person", eAdViewer::Person}, {"watch", eAdViewer::Watch}, {"skip", eAdViewer::Skip}};
            o_Scenario.viewer = Choice(node, key, k_Names);
        }
        else
        {
            // A misspelled key such as "fillrate" must not pass silently and leave the default in
            // force. The list is written by hand, so a new key needs both a branch above and an
            // entry here.
            Fail(
                key,
                "unknown key; expected one of: seed, initLatency, consentDialogState, fillRate, loadLatency, "
                "loadFailCode, showFailRate, showFailCodes, displayLatency, interstitialCloseDelay, "
                "rewardedDuration, rewardTiming, rewardAfterCloseDelay, closeNeverComesRate, "
                "duplicateCallbackRate, bannerFillRate, bannerRefreshSeconds, viewer");
        }
    }
}
}  // namespace

std::string_view DefaultAdScenarioText()
{
    return k_DefaultScenario;
}

std::optional<AdScenario> ParseAdScenario(std::string_view i_Text, std::string_view i_FileName,
                                          std::string& o_Error)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value to
    // test for instead of a throw.
    const json root = json::parse(i_Text, nullptr, false);
    if (root.is_discarded())
    {
        o_Error = std::string(i_FileName) + ": not valid JSON";
        return std::nullopt;
    }
    // Starts from the defaults, which is how keys missing from the text get their values.
    AdScenario scenario;
    try
    {
        Apply(root, scenario);
    }
    catch (const Refusal& refusal)
    {
        o_Error = std::string(i_FileName) + ": " + refusal.message;
        return std::nullopt;
    }
    return scenario;
}

std::optional<AdScenario> LoadAdScenarioFile(const std::string& i_Path, std::string& o_Error)
{
    std::ifstream file(i_Path, std::ios::binary);
    if (!file)
    {
        o_Error = i_Path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and ParseAdScenario then refuses it as invalid JSON.
    text << file.rdbuf();
    return ParseAdScenario(text.str(), i_Path, o_Error);
}
}  // namespace engine::sdk
