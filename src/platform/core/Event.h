#pragma once
// Multicast event. Handlers run in subscription order. A raise runs the list as it was when the
// raise began: a handler added or removed during a raise takes effect from the next raise. The
// list is copied on change only while a raise holds it; otherwise it changes in place, so steady
// subscribe/unsubscribe cycles allocate nothing once the list has its capacity.
//
// A handler is identified for removal either by (object, member function) or by a token:
//   event.Subscribe<&Foo::OnReset>(this);   event.Unsubscribe<&Foo::OnReset>(this);
//   event.Subscribe(token, [](int) {...});  event.Unsubscribe(token);
// Subscribing the same handler twice adds it twice; unsubscribing removes the latest one.
//
// A subscriber with a handle (a component: anything whose Id() is a HandleId) is kept by that
// handle: a raise skips it once it is destroyed, even when the raise began while it was alive, so
// a handler that destroys another subscriber never leads to a call into freed memory. Other
// subscribers are kept by address and must unsubscribe before they go.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace engine
{

// A named subscription key for handlers that are not member functions.
struct EventToken
{
    uintptr_t value = 0;
    bool operator==(const EventToken&) const = default;
    static EventToken Make()
    {
        static uintptr_t s_Next = 1;
        return EventToken{s_Next++};
    }
};

template <class... Args>
class Event
{
  public:
    using Function = std::function<void(Args...)>;

    template <auto Method, class C>
    void Subscribe(C* i_Object)
    {
        Handler handler;
        handler.object = i_Object;
        if constexpr (HasHandle<C>)
        {
            handler.handle = i_Object->Id();
        }
        handler.method = &MethodKey<Method>;
        handler.thunk = [](void* i_Self, Args... i_Args)
        { (static_cast<C*>(i_Self)->*Method)(std::forward<Args>(i_Args)...); };
        Add(std::move(handler));
    }

    template <auto Method, class C>
    void Unsubscribe(C* i_Object)
    {
        RemoveLast([&](const Handler& h) { return h.object == i_Object && h.method == &MethodKey<Method>; });
    }

    void Subscribe(EventToken i_Token, Function i_Function)
    {
        Handler handler;
        handler.token = i_Token;
        handler.function = std::move(i_Function);
        Add(std::move(handler));
    }

    void Unsubscribe(EventToken i_Token)
    {
        RemoveLast([&](const Handler& h) { return h.token.value != 0 && h.token == i_Token; });
    }

    void Clear()
    {
        if (m_Handlers)
        {
            Writable().clear();
        }
    }
    std::size_t Count() const { return m_Handlers ? m_Handlers->size() : 0; }

    void Raise(Args... i_Args) const
    {
        const std::shared_ptr<std::vector<Handler>> list = m_Handlers;  // the list of this raise
        if (!list)
        {
            return;
        }
        for (const Handler& h : *list)
        {
            if (!h.handle.IsNull() && HandleTable::Instance().Resolve(h.handle) == nullptr)
            {
                continue;  // destroyed since it subscribed
            }
            if (h.thunk != nullptr)
            {
                h.thunk(h.object, i_Args...);
            }
            else if (h.function)
            {
                h.function(i_Args...);
            }
        }
    }
    void operator()(Args... i_Args) const { Raise(i_Args...); }

  private:
    struct Handler
    {
        void* object = nullptr;
        HandleId handle;  // null for subscribers without a handle
        const void* method = nullptr;
        void (*thunk)(void*, Args...) = nullptr;
        EventToken token;
        Function function;
    };

    // One distinct address per member function, used as its identity.
    template <auto Method>
    static inline const char MethodKey = 0;

    // The list to change: the current one when no raise holds it, else a fresh copy.
    std::vector<Handler>& Writable()
    {
        if (!m_Handlers)
        {
            m_Handlers = std::make_shared<std::vector<Handler>>();
        }
        else if (m_Handlers.use_count() > 1)
        {
            m_Handlers = std::make_shared<std::vector<Handler>>(*m_Handlers);
        }
        return *m_Handlers;
    }

    void Add(Handler i_Handler) { Writable().push_back(std::move(i_Handler)); }

    template <class Pred>
    void RemoveLast(Pred i_Match)
    {
        if (!m_Handlers)
        {
            return;
        }
        for (std::size_t i = m_Handlers->size(); i-- > 0;)
        {
            if (i_Match((*m_Handlers)[i]))
            {
                std::vector<Handler>& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<std::vector<Handler>> m_Handlers;
};
}  // namespace engine
