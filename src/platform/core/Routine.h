#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; Toggle(); } }
//   m_Handle = StartRoutine(Blink());
//
// Starting a routine runs its body at once, up to its first wait. Waits end on frame boundaries
// only (checked once per frame after the every-frame pass), except WaitForFixedUpdate, which
// resumes inside the next physics step. A routine stops when its object is deactivated or
// destroyed, through its handle, or through StopAllRoutines() of its component; disabling only
// the component does not stop it. Stopping destroys the coroutine frame; a routine that stops
// itself is destroyed at its next wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine
{
class RoutineScheduler;

// Handle of a started routine; reads as not running once the routine ended or was stopped.
struct RoutineHandle
{
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsRunning() const;
    bool IsNull() const { return index == 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine
{
  public:
    struct promise_type
    {
        uint32_t entry = 0;  // scheduler slot, set when started

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> i_Handle) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t i_Size);
        static void operator delete(void* i_Pointer, std::size_t i_Size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& i_Other) noexcept : m_Handle(std::exchange(i_Other.m_Handle, {})) {}
    Routine& operator=(Routine&& i_Other) noexcept
    {
        if (this != &i_Other)
        {
            Reset();
            m_Handle = std::exchange(i_Other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine to the scheduler; the Routine object is empty afterwards.
    Handle Release() { return std::exchange(m_Handle, {}); }

  private:
    explicit Routine(Handle i_Handle) : m_Handle(i_Handle) {}
    void Reset()
    {
        if (m_Handle)
        {
            m_Handle.destroy();
            m_Handle = {};
        }
    }
    Handle m_Handle;
};

namespace detail
{
enum class eWaitKind : uint8_t
{
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    FixedStep,
    Condition,
    OtherRoutine,
};

void SuspendOn(uint32_t i_Entry, eWaitKind i_Kind, double i_Seconds, bool (*i_Check)(void*), void* i_Context,
               RoutineHandle i_Other);
}  // namespace detail

// Resume in the routine phase of the next frame.
struct WaitForNextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle i_Handle) const
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::NextFrame, 0.0, nullptr, nullptr, {});
    }
    void await_resume() const noexcept {}
};

// Scaled seconds: frozen while the time scale is 0.
struct WaitForSeconds
{
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle i_Handle) const
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::ScaledSeconds, seconds, nullptr,
                          nullptr, {});
    }
    void await_resume() const noexcept {}
};

// Real seconds, whatever the time scale.
struct WaitForSecondsRealtime
{
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle i_Handle) const
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::RealSeconds, seconds, nullptr, nullptr,
                          {});
    }
    void await_resume() const noexcept {}
};

// Resume inside the next physics step, after the physics-step hooks.
struct WaitForFixedUpdate
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle i_Handle) const
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::FixedStep, 0.0, nullptr, nullptr, {});
    }
    void await_resume() const noexcept {}
};

// Resume at the first frame boundary where the predicate holds. The predicate lives in the
// coroutine frame; nothing is allocated.
template <class Pred>
struct WaitUntil
{
    Pred predicate;
    explicit WaitUntil(Pred i_Predicate) : predicate(std::move(i_Predicate)) {}
    bool await_ready() { return false; }
    void await_suspend(Routine::Handle i_Handle)
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::Condition, 0.0,
                          [](void* i_Self) -> bool { return static_cast<WaitUntil*>(i_Self)->predicate(); },
                          this, {});
    }
    void await_resume() const noexcept {}
};

template <class Pred>
struct WaitWhile
{
    Pred predicate;
    explicit WaitWhile(Pred i_Predicate) : predicate(std::move(i_Predicate)) {}
    bool await_ready() { return false; }
    void await_suspend(Routine::Handle i_Handle)
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::Condition, 0.0,
                          [](void* i_Self) -> bool { return !static_cast<WaitWhile*>(i_Self)->predicate(); },
                          this, {});
    }
    void await_resume() const noexcept {}
};

// Resume when another routine has finished or was stopped.
struct WaitForRoutine
{
    RoutineHandle other;
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle i_Handle) const
    {
        detail::SuspendOn(i_Handle.promise().entry, detail::eWaitKind::OtherRoutine, 0.0, nullptr, nullptr,
                          other);
    }
    void await_resume() const noexcept {}
};
}  // namespace engine
