/*
 * Evaluates key combinations against the current keyboard state and formats them as help text.
 * IsTriggered decides for one combination; DescribeShortcuts walks the groups and relies on
 * Describe for the key column of each line.
 */
#include "framework/ShortcutsSettings.h"

#include "platform/input/Keyboard.h"

namespace TorvinSDKSlim
{
namespace
{
// A state value outside the four names gives "?" instead of reading past the array.
constexpr std::string_view StateName(eShortcutKeyState i_State)
{
    const auto& names = ConfigEnumNames<eShortcutKeyState>::k_Names;
    const auto index = static_cast<std::size_t>(i_State);
    return index < names.size() ? names[index] : std::string_view("?");
}
}  // namespace

bool ShortcutsKeysCombination::IsTriggered() const
{
    const engine::Keyboard& keyboard = engine::Keyboard::Instance();
    // Stays false for an empty key list or one made only of Pressing and NotPressing keys, so
    // neither fires. With Left Shift Pressing and F7 OnDown, holding both returns true only in the
    // frame F7 goes down.
    bool edge = false;
    for (const ShortcutKey& key : Keys)
    {
        bool holds = false;
        switch (key.State)
        {
            case eShortcutKeyState::OnDown:
                holds = keyboard.WentDown(key.Key);
                edge = true;
                break;
            case eShortcutKeyState::OnUp:
                holds = keyboard.WentUp(key.Key);
                edge = true;
                break;
            case eShortcutKeyState::Pressing:
                holds = keyboard.IsPressed(key.Key);
                break;
            case eShortcutKeyState::NotPressing:
                holds = !keyboard.IsPressed(key.Key);
                break;
        }
        if (!holds)
        {
            return false;
        }
    }
    return edge;
}

std::string ShortcutsKeysCombination::Describe() const
{
    std::string text;
    for (const ShortcutKey& key : Keys)
    {
        if (!text.empty())
        {
            text += " + ";
        }
        text += key.Key;
        // OnDown is left unmarked, so that pair reads "Left Shift (Pressing) + F7".
        if (key.State != eShortcutKeyState::OnDown)
        {
            text += " (";
            text += StateName(key.State);
            text += ")";
        }
    }
    return text;
}

std::string DescribeShortcuts(const std::vector<ShortcutsGroup>& i_Groups)
{
    std::string text;
    for (const ShortcutsGroup& group : i_Groups)
    {
        text += "  " + group.GroupName + ":\n";
        for (const ShortcutsKeysCombination& combination : group.Shortcuts)
        {
            std::string keys = combination.Describe();
            // Pads so the actions line up: "F1" gains 20 spaces. Longer text is kept whole and
            // pushes its action right.
            if (keys.size() < 22)
            {
                keys.resize(22, ' ');
            }
            text += "    " + keys + " " + combination.Action + "\n";
        }
    }
    return text;
}
}  // namespace TorvinSDKSlim
