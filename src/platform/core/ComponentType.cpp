/*
 * Extracts a type name from the signature text the compiler supplies for a template function, so
 * "[with T = ns::Type; ...]" yields "ns.Type". Text without "T = " comes back unchanged.
 */
#include "platform/core/ComponentType.h"

namespace engine::detail
{
std::string ParseTypeName(std::string_view i_PrettyFunction)
{
    // "... TypeNameOf() [with T = ns::Type; std::string = ...]"
    std::string_view name = i_PrettyFunction;
    const std::size_t start = name.find("T = ");
    if (start == std::string_view::npos)
    {
        return std::string(name);
    }
    name.remove_prefix(start + 4);
    // The name ends at ';' when more template facts follow, otherwise at ']'.
    const std::size_t end = name.find_first_of(";]");
    name = name.substr(0, end);
    std::string result;
    result.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
        {
            result.push_back('.');
            ++i;
        }
        else
        {
            result.push_back(name[i]);
        }
    }
    return result;
}
}  // namespace engine::detail
