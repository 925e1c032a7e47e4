#pragma once
// Ref<T>: a non-owning generational handle to a scene object, a component or a transform (held
// through its object). A Ref to something destroyed reads as dead (Get() returns nullptr).
#include <type_traits>

#include "platform/core/Handle.h"

namespace engine
{
class SceneObject;
class Component;
class Transform;

template <class T>
class Ref
{
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                // NOLINT: a null Ref reads naturally as nullptr
    Ref(T* i_Target);                     // NOLINT: implicit, like a pointer
    Ref(T& i_Target) : Ref(&i_Target) {}  // NOLINT

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    HandleId Id() const { return m_Id; }
    bool operator==(const Ref& i_Other) const { return m_Id == i_Other.m_Id; }
    bool operator==(const T* i_Other) const { return Get() == i_Other; }

  private:
    HandleId m_Id;
};
}  // namespace engine
