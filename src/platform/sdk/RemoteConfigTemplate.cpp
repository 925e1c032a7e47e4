/*
 * Turns the text of a configuration document into the parameter values for one device. Evaluate
 * parses the JSON, runs the conditions through EvaluateCondition, which hands each expression to a
 * ConditionReader, and then gives a parameter the value of the first holding condition it lists,
 * or else its default. The reader computes the result while it parses, with one method for each
 * level of precedence, all moving the same position forward. Failure travels up as an empty
 * optional, with the first error text kept aside. Percentile and CompareVersions are pure
 * functions that the reader calls for percent and version terms.
 */
#include "platform/sdk/RemoteConfigTemplate.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine::sdk
{
namespace
{
// A small recursive-descent reader of condition expressions.
class ConditionReader
{
  public:
    // Keeps a view and a reference, not copies, so the expression and the context must outlive the
    // reader. A reader serves one expression, since the position and the error are not reset.
    ConditionReader(std::string_view i_Text, const RemoteConfigContext& i_Context)
        : m_Text(i_Text), m_Context(i_Context)
    {
    }

    std::optional<bool> Read(std::string& o_Error)
    {
        const std::optional<bool> value = Or();
        Skip();
        // Text left over after a whole expression is an error: 'true false' reads true, then fails
        // at 'false'.
        if (value && m_Pos != m_Text.size())
        {
            Fail("unexpected '" + std::string(m_Text.substr(m_Pos, 12)) + "'");
        }
        if (!m_Error.empty())
        {
            o_Error = m_Error;
            return std::nullopt;
        }
        return value;
    }

  private:
    struct Literal
    {
        bool isNumber = false;
        double number = 0.0;
        std::string text;
    };

    void Fail(std::string i_Why)
    {
        // The first reason is the closest to the cause, so the broader ones that callers add while
        // they unwind are ignored.
        if (m_Error.empty())
        {
            m_Error = std::move(i_Why);
        }
    }
    void Skip()
    {
        while (m_Pos < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_Pos])))
        {
            ++m_Pos;
        }
    }
    bool Eat(std::string_view i_Token)
    {
        // Blanks are passed in either case, but the token only on a match, so callers can try one
        // token after another.
        Skip();
        if (m_Text.substr(m_Pos, i_Token.size()) == i_Token)
        {
            m_Pos += i_Token.size();
            return true;
        }
        return false;
    }
    bool EatWord(std::string_view i_Word)
    {
        Skip();
        const std::size_t end = m_Pos + i_Word.size();
        // The word must end here: 'in' does not match the start of 'index', nor 'true' that of
        // 'true_value'. At the end of the text there is no next character to test.
        if (m_Text.substr(m_Pos, i_Word.size()) == i_Word &&
            (end >= m_Text.size() ||
             !(std::isalnum(static_cast<unsigned char>(m_Text[end])) || m_Text[end] == '_')))
        {
            m_Pos = end;
            return true;
        }
        return false;
    }

    std::optional<bool> Or()
    {
        std::optional<bool> value = And();
        while (value && Eat("||"))
        {
            // The right side is read even when the left is already true, because the position has
            // to pass it and its errors have to show: 'true || bogus' fails instead of holding.
            const std::optional<bool> right = And();
            if (!right)
            {
                return std::nullopt;
            }
            value = *value || *right;
        }
        return value;
    }
    std::optional<bool> And()
    {
        std::optional<bool> value = Unary();
        while (value && Eat("&&"))
        {
            // Joining terms at this level makes && bind tighter than ||: 'true || false && false'
            // is true, since the right pair is joined first.
            const std::optional<bool> right = Unary();
            if (!right)
            {
                return std::nullopt;
            }
            value = *value && *right;
        }
        return value;
    }
    std::optional<bool> Unary()
    {
        // Bounds the recursion, and so the stack use. The count falls again on the way out, so it
        // measures nesting and not length: 31 pairs of brackets around 'true' pass, 32 fail.
        if (++m_Depth > 32)
        {
            Fail("the expression nests too deeply");
            return std::nullopt;
        }
        std::optional<bool> value;
        if (Eat("!"))
        {
            // Negates the next unary term alone: '!false && false' is false, because only the
            // first 'false' is turned.
            value = Unary();
            if (value)
            {
                value = !*value;
            }
        }
        else if (Eat("("))
        {
            value = Or();
            if (value && !Eat(")"))
            {
                Fail("a ')' is missing");
                value.reset();
            }
        }
        else if (EatWord("true"))
        {
            value = true;
        }
        else if (EatWord("false"))
        {
            value = false;
        }
        else
        {
            value = Comparison();
        }
        --m_Depth;
        return value;
    }

    std::optional<Literal> ReadLiteral()
    {
        Skip();
        if (m_Pos >= m_Text.size())
        {
            Fail("a value is missing");
            return std::nullopt;
        }
        const char quote = m_Text[m_Pos];
        Literal literal;
        if (quote == '\'' || quote == '"')
        {
            // The closing quote has to be the same character as the opening one, so the other kind
            // may stand inside; there are no escapes.
            const std::size_t end = m_Text.find(quote, m_Pos + 1);
            if (end == std::string_view::npos)
            {
                Fail("a quote is not closed");
                return std::nullopt;
            }
            literal.text = std::string(m_Text.substr(m_Pos + 1, end - m_Pos - 1));
            m_Pos = end + 1;
            return literal;
        }
        const std::size_t start = m_Pos;
        // Takes versions as well as numbers. For 1.2.3 strtod stops at the second dot, so isNumber
        // comes out false while the text keeps the whole version.
        while (m_Pos < m_Text.size() && (std::isdigit(static_cast<unsigned char>(m_Text[m_Pos])) ||
                                         m_Text[m_Pos] == '.' || m_Text[m_Pos] == '-'))
        {
            ++m_Pos;
        }
        if (start == m_Pos)
        {
            Fail("a value is expected at '" + std::string(m_Text.substr(m_Pos, 12)) + "'");
            return std::nullopt;
        }
        literal.text = std::string(m_Text.substr(start, m_Pos - start));
        char* end = nullptr;
        literal.number = std::strtod(literal.text.c_str(), &end);
        literal.isNumber = end != nullptr && *end == '\0';
        return literal;
    }

    std::optional<std::vector<Literal>> ReadList()
    {
        if (!Eat("["))
        {
            Fail("'in' takes a list in [ ]");
            return std::nullopt;
        }
        std::vector<Literal> items;
        do
        {
            std::optional<Literal> item = ReadLiteral();
            if (!item)
            {
                return std::nullopt;
            }
            items.push_back(std::move(*item));
        } while (Eat(","));
        if (!Eat("]"))
        {
            Fail("a ']' is missing");
            return std::nullopt;
        }
        return items;
    }

    static bool Compare(int i_Order, std::string_view i_Op)
    {
        if (i_Op == "==")
            return i_Order == 0;
        if (i_Op == "!=")
            return i_Order != 0;
        if (i_Op == "<")
            return i_Order < 0;
        if (i_Op == "<=")
            return i_Order <= 0;
        if (i_Op == ">")
            return i_Order > 0;
        return i_Order >= 0;
    }

    std::optional<std::string_view> ReadOperator()
    {
        // The longer operators come first, because '<' would also match the start of '<=' and
        // leave '=' to be read as a value. The returned view points at a string literal, so it
        // stays valid.
        for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">"})
        {
            if (Eat(op))
            {
                return op;
            }
        }
        Fail("a comparison is expected at '" + std::string(m_Text.substr(m_Pos, 12)) + "'");
        return std::nullopt;
    }

    // A text subject (device.os) or a version subject (app.version) against a literal or a list.
    std::optional<bool> Subject(const std::string& i_Value, bool i_IsVersion)
    {
        // Reduces both kinds of subject to one sign, which the list test and Compare share. As
        // versions 1.2 and 1.2.0 are equal; as text they are not.
        auto order = [&](const Literal& i_L)
        {
            if (i_IsVersion)
            {
                return RemoteConfigTemplate::CompareVersions(i_Value, i_L.text);
            }
            return i_Value == i_L.text ? 0 : (i_Value < i_L.text ? -1 : 1);
        };
        if (EatWord("in"))
        {
            const std::optional<std::vector<Literal>> items = ReadList();
            if (!items)
            {
                return std::nullopt;
            }
            for (const Literal& item : *items)
            {
                if (order(item) == 0)
                {
                    return true;
                }
            }
            return false;
        }
        const std::optional<std::string_view> op = ReadOperator();
        const std::optional<Literal> literal = op ? ReadLiteral() : std::nullopt;
        if (!literal)
        {
            return std::nullopt;
        }
        if (!i_IsVersion && *op != "==" && *op != "!=")
        {
            Fail("device.os compares with == or != only");
            return std::nullopt;
        }
        return Compare(order(*literal), *op);
    }

    std::optional<bool> Comparison()
    {
        if (EatWord("device.os"))
        {
            return Subject(m_Context.Platform, false);
        }
        if (EatWord("app.version"))
        {
            return Subject(m_Context.AppVersion, true);
        }
        if (EatWord("percent"))
        {
            std::string seed;
            if (Eat("("))
            {
                const std::optional<Literal> literal = ReadLiteral();
                if (!literal || !Eat(")"))
                {
                    Fail("percent takes one seed in quotes");
                    return std::nullopt;
                }
                seed = literal->text;
            }
            // The same seed and device id give the same place, so a device stays on its side of a
            // fixed threshold from one fetch to the next; another seed places the devices anew.
            const double place = RemoteConfigTemplate::Percentile(seed, m_Context.DeviceId);
            if (EatWord("between"))
            {
                const std::optional<Literal> low = ReadLiteral();
                const bool hasAnd = low && EatWord("and");
                const std::optional<Literal> high = hasAnd ? ReadLiteral() : std::nullopt;
                if (!high || !low->isNumber || !high->isNumber)
                {
                    Fail("percent between takes two numbers joined by 'and'");
                    return std::nullopt;
                }
                // The lower bound belongs to the range and the upper does not, so 0 to 25 and 25
                // to 50 share no device: a place of 25.0 falls in the second only.
                return place >= low->number && place < high->number;
            }
            const std::optional<std::string_view> op = ReadOperator();
            const std::optional<Literal> literal = op ? ReadLiteral() : std::nullopt;
            if (!literal || !literal->isNumber)
            {
                Fail("percent compares with a number");
                return std::nullopt;
            }
            return Compare(place < literal->number ? -1 : (place > literal->number ? 1 : 0), *op);
        }
        Fail("unknown term at '" + std::string(m_Text.substr(m_Pos, 16)) + "'");
        return std::nullopt;
    }

    std::string_view m_Text;
    const RemoteConfigContext& m_Context;
    std::size_t m_Pos = 0;
    int m_Depth = 0;
    std::string m_Error;
};

// The outer optional is empty for a value of the wrong shape; the inner one is empty when the
// document leaves the choice to the app's own default. Evaluate rejects the document for the first
// and passes the second on.
std::optional<std::optional<std::string>> ReadValue(const nlohmann::json& i_Value)
{
    if (!i_Value.is_object())
    {
        return std::nullopt;
    }
    if (i_Value.contains("useInAppDefault") && i_Value["useInAppDefault"] == true)
    {
        return std::optional<std::string>{};
    }
    if (i_Value.contains("value") && i_Value["value"].is_string())
    {
        return std::optional<std::string>{i_Value["value"].get<std::string>()};
    }
    return std::nullopt;
}
}  // namespace

double RemoteConfigTemplate::Percentile(std::string_view i_Seed, std::string_view i_DeviceId)
{
    // FNV-1a over seed, a separator and the id, then a final mix so close ids spread apart.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](std::string_view i_Part)
    {
        for (const char c : i_Part)
        {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    mix(i_Seed);
    // The separator keeps pairs apart that would otherwise join to the same bytes, such as 'ab'
    // with 'c' and 'a' with 'bc'.
    mix(".");
    mix(i_DeviceId);
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    // A remainder of 253499 gives 25.3499. The result runs from 0 to 99.9999, so 'percent < 100'
    // holds for every device.
    return static_cast<double>(hash % 1000000ull) / 10000.0;
}

int RemoteConfigTemplate::CompareVersions(std::string_view i_A, std::string_view i_B)
{
    // Cuts the first dotted part off io_Text and returns its number. A text that has run out gives
    // 0, and strtol stops at the first character that is no digit, so '3-beta' counts as 3.
    auto next = [](std::string_view& io_Text) -> long
    {
        if (io_Text.empty())
        {
            return 0;
        }
        const std::size_t dot = io_Text.find('.');
        const std::string part(io_Text.substr(0, dot));
        io_Text = dot == std::string_view::npos ? std::string_view{} : io_Text.substr(dot + 1);
        return std::strtol(part.c_str(), nullptr, 10);
    };
    // Runs until both texts are used up: 1.10 is above 1.9, since 10 is more than 9, and 1.2
    // equals 1.2.0, since the missing part counts as 0.
    while (!i_A.empty() || !i_B.empty())
    {
        const long a = next(i_A);
        const long b = next(i_B);
        if (a != b)
        {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

std::optional<bool> RemoteConfigTemplate::EvaluateCondition(std::string_view i_Expression,
                                                            const RemoteConfigContext& i_Context,
                                                            std::string& o_Error)
{
    return ConditionReader(i_Expression, i_Context).Read(o_Error);
}

std::optional<RemoteConfigDocument> RemoteConfigTemplate::Evaluate(std::string_view i_Text,
                                                                   const RemoteConfigContext& i_Context,
                                                                   std::string& o_Error)
{
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // rejects.
    const nlohmann::json root = nlohmann::json::parse(i_Text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        o_Error = "the document is not a JSON object";
        return std::nullopt;
    }
    if (!root.contains("parameters") || !root["parameters"].is_object())
    {
        o_Error = "the document has no \"parameters\" object";
        return std::nullopt;
    }
    RemoteConfigDocument document;
    if (root.contains("version") && root["version"].is_object() && root["version"].contains("versionNumber"))
    {
        const nlohmann::json& number = root["version"]["versionNumber"];
        document.Version = number.is_string() ? number.get<std::string>() : number.dump();
    }

    // Conditions that hold, in the document's order.
    std::vector<std::string> holding;
    if (root.contains("conditions"))
    {
        if (!root["conditions"].is_array())
        {
            o_Error = "\"conditions\" is not a list";
            return std::nullopt;
        }
        for (const nlohmann::json& condition : root["conditions"])
        {
            if (!condition.is_object() || !condition.contains("name") || !condition["name"].is_string() ||
                !condition.contains("expression") || !condition["expression"].is_string())
            {
                o_Error = "a condition needs a \"name\" and an \"expression\"";
                return std::nullopt;
            }
            const std::string name = condition["name"].get<std::string>();
            std::string why;
            const std::optional<bool> holds =
                EvaluateCondition(condition["expression"].get<std::string>(), i_Context, why);
            if (!holds)
            {
                // A condition whose expression cannot be read counts as not holding and is noted,
                // while an entry of the wrong shape refuses the whole document.
                document.Problems.push_back("condition '" + name + "': " + why);
            }
            else if (*holds)
            {
                holding.push_back(name);
            }
        }
    }

    for (const auto& [key, parameter] : root["parameters"].items())
    {
        if (!parameter.is_object())
        {
            o_Error = "the parameter '" + key + "' is not an object";
            return std::nullopt;
        }
        std::optional<std::optional<std::string>> chosen;
        if (parameter.contains("conditionalValues") && parameter["conditionalValues"].is_object())
        {
            const nlohmann::json& conditional = parameter["conditionalValues"];
            // Priority comes from the order of the conditions list, not from the order inside
            // conditionalValues: if the list has 'beta' before 'tablet' and both hold, the value
            // for 'beta' is taken.
            for (const std::string& name : holding)
            {
                if (conditional.contains(name))
                {
                    chosen = ReadValue(conditional[name]);
                    if (!chosen)
                    {
                        o_Error = "the value of '" + key + "' for '" + name + "' is not {\"value\": text}";
                        return std::nullopt;
                    }
                    break;
                }
            }
        }
        // A useInAppDefault picked by a condition also counts as chosen, so the parameter's
        // defaultValue does not replace it.
        if (!chosen)
        {
            if (!parameter.contains("defaultValue"))
            {
                continue;  // no value for this device: the local one stays
            }
            chosen = ReadValue(parameter["defaultValue"]);
            if (!chosen)
            {
                o_Error = "the default of '" + key + "' is not {\"value\": text}";
                return std::nullopt;
            }
        }
        document.Values.push_back(RemoteConfigValue{key, *chosen});
    }
    return document;
}
}  // namespace engine::sdk
