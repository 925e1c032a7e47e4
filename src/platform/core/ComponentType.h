#pragma once
// Per-class facts about a component type: its full name, its execution order and which hooks it
// overrides. A class declares its execution order with
//     static constexpr int k_ExecutionOrder = -300;
// (lower runs earlier; classes without it run at 0). Hooks a class does not override are never
// called, so a component without an Update costs nothing per frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine
{
class Component;
class Collider;

enum eHookBits : uint32_t
{
    k_HookUpdate = 1u << 0u,
    k_HookFixedUpdate = 1u << 1u,
    k_HookLateUpdate = 1u << 2u,
    k_HookStart = 1u << 3u,
};

struct ComponentType
{
    std::string fullName;  // namespaces joined with '.', e.g. "TorvinSDKSlim.StorageManager"
    int executionOrder = 0;
    uint32_t hooks = 0;
};

namespace detail
{
std::string ParseTypeName(std::string_view i_PrettyFunction);

template <class T>
std::string TypeNameOf()
{
    return ParseTypeName(__PRETTY_FUNCTION__);
}

template <class T>
constexpr int ExecutionOrderOf()
{
    if constexpr (requires { T::k_ExecutionOrder; })
    {
        return T::k_ExecutionOrder;
    }
    else
    {
        return 0;
    }
}
}  // namespace detail

// Full type name of T with namespaces joined by '.'.
template <class T>
const std::string& TypeName()
{
    static const std::string s_Name = detail::TypeNameOf<T>();
    return s_Name;
}

template <class T>
const ComponentType& ComponentTypeOf()
{
    static const ComponentType s_Type = []
    {
        ComponentType type;
        type.fullName = TypeName<T>();
        type.executionOrder = detail::ExecutionOrderOf<T>();
        uint32_t hooks = 0;
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        {
            hooks |= k_HookUpdate;
        }
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        {
            hooks |= k_HookFixedUpdate;
        }
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        {
            hooks |= k_HookLateUpdate;
        }
        if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>)
        {
            hooks |= k_HookStart;
        }
        type.hooks = hooks;
        return type;
    }();
    return s_Type;
}
}  // namespace engine
