/*
 * Stores one callable of any matching type as raw bytes, next to a pointer to a static table of
 * functions that invoke, move and destroy that type. Assign picks the table when the object is
 * built; calls, moves and destruction then go through it without knowing the type. The bytes hold
 * either the callable or a pointer to a heap copy, and the table alone knows which. A null table
 * pointer means empty.
 */
#pragma once
// A move-only callable with inline storage, used for tween callbacks so that starting a tween
// does not allocate. Callables up to k_InlineSize bytes (a lambda capturing a few pointers, a
// std::function) live inside the object; larger ones fall back to the heap.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine
{
template <class Signature, std::size_t InlineSize = 48>
class InlineFunction;

template <class R, class... Args, std::size_t InlineSize>
class InlineFunction<R(Args...), InlineSize>
{
  public:
    static constexpr std::size_t k_InlineSize = InlineSize;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}  // NOLINT: reads like an empty std::function

    // Excluding InlineFunction itself keeps a move from wrapping one object inside another.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>>
    InlineFunction(F&& i_Function)  // NOLINT: implicit, like std::function
    {
        Assign(std::forward<F>(i_Function));
    }

    InlineFunction(InlineFunction&& i_Other) noexcept { MoveFrom(i_Other); }
    InlineFunction& operator=(InlineFunction&& i_Other) noexcept
    {
        // On self-assignment Reset would destroy the callable before it could be moved.
        if (this != &i_Other)
        {
            Reset();
            MoveFrom(i_Other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return m_Ops != nullptr; }

    // Must not be called while empty, since m_Ops is then null; test with operator bool first.
    R operator()(Args... i_Args) const { return m_Ops->invoke(Storage(), std::forward<Args>(i_Args)...); }

    void Reset()
    {
        if (m_Ops != nullptr)
        {
            m_Ops->destroy(Storage());
            m_Ops = nullptr;
        }
    }

  private:
    template <class T>
    struct IsStdFunction : std::false_type
    {
    };
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type
    {
    };

    struct Ops
    {
        R (*invoke)(void*, Args...);
        void (*move)(void* i_From, void* i_To);
        void (*destroy)(void*);
    };

    // The move operations are noexcept, so a type whose move may throw goes to the heap even when
    // it is small enough.
    template <class F>
    static constexpr bool k_FitsInline =
        sizeof(F) <= InlineSize &&
        alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    template <class F>
    static const Ops* InlineOps()
    {
        // One table per stored type. Its move also destroys the source, so the old bytes must not
        // be used or destroyed again.
        static const Ops s_Ops{[](void* i_Storage, Args... i_Args) -> R
                               { return (*static_cast<F*>(i_Storage))(std::forward<Args>(i_Args)...); },
                               [](void* i_From, void* i_To)
                               {
                                   ::new (i_To) F(std::move(*static_cast<F*>(i_From)));
                                   static_cast<F*>(i_From)->~F();
                               },
                               [](void* i_Storage) { static_cast<F*>(i_Storage)->~F(); }};
        return &s_Ops;
    }

    template <class F>
    static const Ops* HeapOps()
    {
        // Moving hands over the pointer, so the callable stays where it is and nothing is
        // allocated.
        static const Ops s_Ops{[](void* i_Storage, Args... i_Args) -> R
                               { return (**static_cast<F**>(i_Storage))(std::forward<Args>(i_Args)...); },
                               [](void* i_From, void* i_To)
                               { *static_cast<F**>(i_To) = *static_cast<F**>(i_From); },
                               [](void* i_Storage) { delete *static_cast<F**>(i_Storage); }};
        return &s_Ops;
    }

    template <class F>
    void Assign(F&& i_Function)
    {
        using Stored = std::decay_t<F>;
        // A null pointer or empty std::function leaves this object empty, so operator bool reports
        // false.
        if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored> ||
                      IsStdFunction<Stored>::value)
        {
            if (!i_Function)
            {
                return;
            }
        }
        if constexpr (k_FitsInline<Stored>)
        {
            ::new (Storage()) Stored(std::forward<F>(i_Function));
            // Set after construction: if the constructor throws, the object is still empty and
            // nothing is destroyed.
            m_Ops = InlineOps<Stored>();
        }
        else
        {
            *static_cast<Stored**>(Storage()) = new Stored(std::forward<F>(i_Function));
            m_Ops = HeapOps<Stored>();
        }
    }

    // The target must already be empty, as after Reset, or its callable would be overwritten
    // without being destroyed.
    void MoveFrom(InlineFunction& i_Other)
    {
        if (i_Other.m_Ops != nullptr)
        {
            i_Other.m_Ops->move(i_Other.Storage(), Storage());
            m_Ops = i_Other.m_Ops;
            i_Other.m_Ops = nullptr;
        }
    }

    void* Storage() const { return const_cast<unsigned char*>(m_Storage); }

    // The heap case keeps a pointer here, so InlineSize must be at least the size of a pointer.
    alignas(std::max_align_t) unsigned char m_Storage[InlineSize];
    const Ops* m_Ops = nullptr;
};

using TweenCallback = InlineFunction<void()>;
}  // namespace engine
