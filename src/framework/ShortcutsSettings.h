#pragma once
// Keyboard bindings of the debug actions, authored in GameSettings.Shortcuts: groups of key
// combinations, each naming one action. A combination holds when every one of its keys is in
// its state in the current frame; it fires in the frame it holds only if at least one of its
// keys is an edge (OnDown or OnUp), so a held combination fires once, not every frame.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ConfigEnum.h"

namespace TorvinSDKSlim
{
enum class eShortcutKeyState : int
{
    OnDown = 0,
    OnUp = 1,
    Pressing = 2,
    NotPressing = 3,
};

template <>
struct ConfigEnumNames<eShortcutKeyState>
{
    static constexpr std::array<std::string_view, 4> k_Names = {"OnDown", "OnUp", "Pressing", "NotPressing"};
};

struct ShortcutKey
{
    std::string Key;  // the platform's key name, e.g. "F1", "Left Shift"
    eShortcutKeyState State = eShortcutKeyState::OnDown;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Key", Key);
        i_Visitor("State", State);
    }
};

struct ShortcutsKeysCombination
{
    static constexpr std::string_view k_Undefined = "Undefined";

    std::vector<ShortcutKey> Keys;
    std::string Action{k_Undefined};

    // True when every key is in its state this frame and one of them is an edge.
    bool IsTriggered() const;
    // "Left Shift (Pressing) + F7 (OnDown)".
    std::string Describe() const;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Keys", Keys);
        i_Visitor("Action", Action);
    }
};

struct ShortcutsGroup
{
    std::string GroupName;
    std::vector<ShortcutsKeysCombination> Shortcuts;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("GroupName", GroupName);
        i_Visitor("Shortcuts", Shortcuts);
    }
};

// The bindings as lines for a help text: "  F1  Level Complete", one per combination, grouped.
std::string DescribeShortcuts(const std::vector<ShortcutsGroup>& i_Groups);
}  // namespace TorvinSDKSlim
