#pragma once
// Tweens: a value driven from a start to an end over a duration through an ease, sequences of
// tweens, intervals and callbacks on one time line, and the global operations on them.
//
// A Tween is a small generational handle into the current TweenEngine's pool: a handle to a
// finished or killed tween reads as inactive and every operation on it does nothing. Timing rules:
//  - the start value is read when the tween begins, after its delay; relative: end = start + end;
//  - the delay comes before the first loop only; loops: Restart jumps back, Yoyo reverses (two
//    loops are there and back), Incremental continues each loop by end - start; -1 is endless;
//  - defaults: ease OutQuad (a sequence: Linear), auto-kill on completion, playing at once; the
//    first advance happens in the next tween phase of its update kind;
//  - Kill(false) runs on-kill only; Kill(true) and Complete() jump to the end and run on-complete
//    (never for endless loops; a sequence's inner callbacks are skipped), Kill(true) then on-kill;
//  - a tween whose target object is destroyed is killed (on-kill runs); killing from inside any
//    callback is safe: the tween is removed after the pass;
//  - time is carried in seconds: one large step runs every callback it crosses exactly once, in
//    time order, and time left when one item ends is carried into the next; zero duration jumps
//    to the end at the first advance.
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"

namespace engine
{
class SceneObject;
class Transform;
class TweenStore;
struct TweenSlot;

enum class eLoopType
{
    Restart = 0,
    Yoyo = 1,
    Incremental = 2,
};

enum class eUpdateType
{
    Normal = 0,  // after Update
    Late = 1,    // after LateUpdate
    Fixed = 2,   // in each physics step, before the world step
    Manual = 3,  // only through TweenEngine::ManualUpdate
};

// A tween id: nothing, an int, a string or an object. Ids of different kinds never match (the int
// 57 is not the string "57"). Strings are interned, so an id is a small value. An object with a
// handle (a scene object or a component) is identified by its handle, so an object made later at
// a freed object's address never matches the freed one's tweens; any other object by address.
class TweenId
{
  public:
    enum class eKind : uint8_t
    {
        None,
        Int,
        String,
        Object,  // by address
        Handle,  // an object by its handle
    };

    TweenId() = default;
    TweenId(std::nullptr_t) {}            // NOLINT: implicit by design
    TweenId(int i_Value);                 // NOLINT
    TweenId(const char* i_Value);         // NOLINT
    TweenId(std::string_view i_Value);    // NOLINT
    TweenId(const std::string& i_Value);  // NOLINT
    TweenId(const void* i_Object);        // NOLINT
    template <class C>
    requires HasHandle<C> TweenId(const C* i_Object)  // NOLINT
        : m_Kind(i_Object != nullptr ? eKind::Handle : eKind::None),
          m_Value(i_Object != nullptr
                      ? (static_cast<uint64_t>(i_Object->Id().generation) << 32) | i_Object->Id().index
                      : 0)
    {
    }

    eKind Kind() const { return m_Kind; }
    bool IsNone() const { return m_Kind == eKind::None; }
    int AsInt() const { return m_Kind == eKind::Int ? static_cast<int>(static_cast<int64_t>(m_Value)) : 0; }
    std::string_view AsString() const;
    const void* AsObject() const
    {
        return m_Kind == eKind::Object ? reinterpret_cast<const void*>(static_cast<uintptr_t>(m_Value))
                                       : nullptr;
    }
    // The packed value (interned string index, int, or address); with Kind() it identifies the id.
    uint64_t Bits() const { return m_Value; }
    std::string ToString() const;

    bool operator==(const TweenId&) const = default;

  private:
    eKind m_Kind = eKind::None;
    uint64_t m_Value = 0;
};

namespace tween_detail
{
enum class eValueKind : uint8_t
{
    None = 0,  // intervals, delayed calls, sequences
    Float = 1,
    Vector2 = 2,
    Vector3 = 3,
    Vector4 = 4,
    Quaternion = 5,  // interpolated by slerp
};

// How a value tween reads and writes its value: a getter and a setter stored inline (larger
// callables go to the heap), reached through two function pointers.
struct Accessor
{
    static constexpr std::size_t k_Size = 48;
    void (*set)(void* i_Storage, const float* i_Value) = nullptr;
    void (*get)(void* i_Storage, float* o_Value) = nullptr;
    alignas(std::max_align_t) unsigned char storage[k_Size];
    void (*destroy)(void* i_Storage) = nullptr;

    void Reset()
    {
        if (destroy != nullptr)
        {
            destroy(storage);
        }
        get = nullptr;
        set = nullptr;
        destroy = nullptr;
    }
};

template <class T>
struct ValueTraits;
template <>
struct ValueTraits<float>
{
    static constexpr eValueKind k_Kind = eValueKind::Float;
    static void Write(const float& i_Value, float* o_Out) { o_Out[0] = i_Value; }
    static float Read(const float* i_In) { return i_In[0]; }
};
template <>
struct ValueTraits<Vector2>
{
    static constexpr eValueKind k_Kind = eValueKind::Vector2;
    static void Write(const Vector2& i_Value, float* o_Out)
    {
        o_Out[0] = i_Value.x;
        o_Out[1] = i_Value.y;
    }
    static Vector2 Read(const float* i_In) { return Vector2(i_In[0], i_In[1]); }
};
template <>
struct ValueTraits<Vector3>
{
    static constexpr eValueKind k_Kind = eValueKind::Vector3;
    static void Write(const Vector3& i_Value, float* o_Out)
    {
        o_Out[0] = i_Value.x;
        o_Out[1] = i_Value.y;
        o_Out[2] = i_Value.z;
    }
    static Vector3 Read(const float* i_In) { return Vector3(i_In[0], i_In[1], i_In[2]); }
};
template <>
struct ValueTraits<Vector4>
{
    static constexpr eValueKind k_Kind = eValueKind::Vector4;
    static void Write(const Vector4& i_Value, float* o_Out)
    {
        o_Out[0] = i_Value.x;
        o_Out[1] = i_Value.y;
        o_Out[2] = i_Value.z;
        o_Out[3] = i_Value.w;
    }
    static Vector4 Read(const float* i_In) { return Vector4(i_In[0], i_In[1], i_In[2], i_In[3]); }
};
template <>
struct ValueTraits<Quaternion>
{
    static constexpr eValueKind k_Kind = eValueKind::Quaternion;
    static void Write(const Quaternion& i_Value, float* o_Out)
    {
        o_Out[0] = i_Value.w;
        o_Out[1] = i_Value.x;
        o_Out[2] = i_Value.y;
        o_Out[3] = i_Value.z;
    }
    static Quaternion Read(const float* i_In) { return Quaternion(i_In[0], i_In[1], i_In[2], i_In[3]); }
};

template <class T, class G, class S>
void Bind(Accessor& o_Accessor, G&& i_Getter, S&& i_Setter)
{
    struct Pair
    {
        std::decay_t<G> get;
        std::decay_t<S> set;
    };
    using Traits = ValueTraits<T>;
    if constexpr (sizeof(Pair) <= Accessor::k_Size && alignof(Pair) <= alignof(std::max_align_t))
    {
        ::new (o_Accessor.storage) Pair{std::forward<G>(i_Getter), std::forward<S>(i_Setter)};
        o_Accessor.get = [](void* i_Storage, float* o_Value)
        { Traits::Write(static_cast<T>(static_cast<Pair*>(i_Storage)->get()), o_Value); };
        o_Accessor.set = [](void* i_Storage, const float* i_Value)
        { static_cast<Pair*>(i_Storage)->set(Traits::Read(i_Value)); };
        o_Accessor.destroy = [](void* i_Storage) { static_cast<Pair*>(i_Storage)->~Pair(); };
    }
    else
    {
        *reinterpret_cast<Pair**>(o_Accessor.storage) =
            new Pair{std::forward<G>(i_Getter), std::forward<S>(i_Setter)};
        o_Accessor.get = [](void* i_Storage, float* o_Value)
        { Traits::Write(static_cast<T>((*static_cast<Pair**>(i_Storage))->get()), o_Value); };
        o_Accessor.set = [](void* i_Storage, const float* i_Value)
        { (*static_cast<Pair**>(i_Storage))->set(Traits::Read(i_Value)); };
        o_Accessor.destroy = [](void* i_Storage) { delete *static_cast<Pair**>(i_Storage); };
    }
}
}  // namespace tween_detail

class Tween
{
  public:
    Tween() = default;

    // Settings. Delay, loops and relative are refused (with a log line) once the tween has begun
    // or belongs to a sequence; a sequence's own ease, once the sequence has begun. Items at the
    // same time on a sequence run in the order they were added.
    Tween& SetEase(eEase i_Ease);
    Tween& SetDelay(float i_Seconds);
    Tween& SetLoops(int i_Loops, eLoopType i_Type = eLoopType::Restart);
    Tween& SetId(TweenId i_Id);
    // The object whose value the tween drives: the tween is killed when it is destroyed, and
    // KillTarget finds it by i_Key (by default the object's address).
    Tween& SetTarget(SceneObject& i_Object, const void* i_Key = nullptr);
    Tween& SetUpdate(eUpdateType i_Type, bool i_IndependentOfTimeScale = false);
    Tween& SetRelative(bool i_Relative = true);
    Tween& SetAutoKill(bool i_AutoKill);

    template <class F>
    Tween& OnComplete(F&& i_Function)
    {
        return SetCallback(eCallback::Complete, TweenCallback(std::forward<F>(i_Function)));
    }
    template <class F>
    Tween& OnKill(F&& i_Function)
    {
        return SetCallback(eCallback::Kill, TweenCallback(std::forward<F>(i_Function)));
    }
    // Runs after every advance that moved the value.
    template <class F>
    Tween& OnUpdate(F&& i_Function)
    {
        return SetCallback(eCallback::Update, TweenCallback(std::forward<F>(i_Function)));
    }
    // Runs once, when the tween begins (after its delay).
    template <class F>
    Tween& OnStart(F&& i_Function)
    {
        return SetCallback(eCallback::Start, TweenCallback(std::forward<F>(i_Function)));
    }

    // Control. Items of a sequence are controlled through their sequence.
    void Kill(bool i_Complete = false);
    void Complete();
    void Pause();
    void Play();
    // Jumps to i_Seconds after the delay (loops included) and pauses unless i_AndPlay; a jump
    // runs no callback of what it skips, but on-complete when it lands on the end.
    void Goto(float i_Seconds, bool i_AndPlay = false);

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, loops included (or of the current loop only).
    float Elapsed(bool i_IncludeLoops = true) const;
    // Length after the delay, loops included (or of one loop); endless loops read as -1.
    float Duration(bool i_IncludeLoops = true) const;
    int CompletedLoops() const;
    TweenId Id() const;

    bool operator==(const Tween&) const = default;

  protected:
    friend class TweenEngine;
    enum class eCallback : uint8_t
    {
        Complete,
        Kill,
        Update,
        Start,
    };
    Tween(uint32_t i_Engine, uint32_t i_Index, uint32_t i_Generation)
        : m_Engine(i_Engine), m_Index(i_Index), m_Generation(i_Generation)
    {
    }
    Tween& SetCallback(eCallback i_Which, TweenCallback&& i_Function);
    // The live slot of this handle in the current engine, or nullptr.
    TweenSlot* Resolve(TweenStore** o_Store = nullptr) const;

    uint32_t m_Engine = 0;
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

// A time line of tweens, intervals and callbacks. Append puts an item at the current end and
// moves the end behind it; Insert puts it at a time (overlap allowed); anything placed beyond the
// end moves the end there. Items are owned by the sequence from then on. A sequence cannot be
// changed once it has begun; attempts are refused with a log line.
class Sequence : public Tween
{
  public:
    Sequence() = default;

    Sequence& Append(Tween i_Tween);
    Sequence& AppendInterval(float i_Seconds);
    template <class F>
    Sequence& AppendCallback(F&& i_Function)
    {
        return AddCallback(-1.0f, TweenCallback(std::forward<F>(i_Function)));
    }
    Sequence& Insert(float i_Time, Tween i_Tween);
    template <class F>
    Sequence& InsertCallback(float i_Time, F&& i_Function)
    {
        return AddCallback(i_Time < 0.0f ? 0.0f : i_Time, TweenCallback(std::forward<F>(i_Function)));
    }
    // Starts with the last appended or inserted item.
    Sequence& Join(Tween i_Tween);
    // Puts the item at 0 and moves everything already there behind it.
    Sequence& Prepend(Tween i_Tween);
    Sequence& PrependInterval(float i_Seconds);

  private:
    friend class TweenEngine;
    Sequence(uint32_t i_Engine, uint32_t i_Index, uint32_t i_Generation)
        : Tween(i_Engine, i_Index, i_Generation)
    {
    }
    Sequence& AddCallback(float i_Time, TweenCallback&& i_Function);
};

namespace tween_detail
{
// Creates a value tween on the current engine; o_Accessor receives the slot's accessor to bind
// (nullptr when there is no current engine; the returned handle is then inactive).
Tween CreateValueTween(eValueKind i_Kind, const float* i_End, float i_Duration, Accessor** o_Accessor);
}  // namespace tween_detail

namespace Tweens
{
// A value through a getter and a setter. The getter is read when the tween begins, the setter
// is called on every advance. Give a target object (or SetTarget) so that the tween dies with it.
// The value type follows the getter's return type: float, Vector2, Vector3, Vector4 (Color) or
// Quaternion (interpolated by slerp).
template <class G, class S, class T = std::decay_t<std::invoke_result_t<G&>>>
Tween To(G&& i_Getter, S&& i_Setter, const std::type_identity_t<T>& i_End, float i_Duration)
{
    using Traits = tween_detail::ValueTraits<T>;
    float end[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Traits::Write(i_End, end);
    tween_detail::Accessor* accessor = nullptr;
    Tween tween = tween_detail::CreateValueTween(Traits::k_Kind, end, i_Duration, &accessor);
    if (accessor != nullptr)
    {
        tween_detail::Bind<T>(*accessor, std::forward<G>(i_Getter), std::forward<S>(i_Setter));
    }
    return tween;
}

// The same with its target set (i_Key: what KillTarget finds it by; the object by default).
template <class G, class S, class T = std::decay_t<std::invoke_result_t<G&>>>
Tween To(SceneObject& i_Target, G&& i_Getter, S&& i_Setter, const std::type_identity_t<T>& i_End,
         float i_Duration, const void* i_Key = nullptr)
{
    return To<G, S, T>(std::forward<G>(i_Getter), std::forward<S>(i_Setter), i_End, i_Duration)
        .SetTarget(i_Target, i_Key);
}

// Transform helpers: the target is the transform's object, the kill key the transform itself.
Tween Move(Transform& i_Transform, const Vector3& i_End, float i_Duration);  // world position
Tween MoveX(Transform& i_Transform, float i_End, float i_Duration);
Tween MoveY(Transform& i_Transform, float i_End, float i_Duration);
Tween MoveZ(Transform& i_Transform, float i_End, float i_Duration);
Tween LocalMove(Transform& i_Transform, const Vector3& i_End, float i_Duration);
Tween LocalMoveX(Transform& i_Transform, float i_End, float i_Duration);
Tween LocalMoveY(Transform& i_Transform, float i_End, float i_Duration);
Tween LocalMoveZ(Transform& i_Transform, float i_End, float i_Duration);
Tween Scale(Transform& i_Transform, const Vector3& i_End, float i_Duration);            // local scale
Tween Scale(Transform& i_Transform, float i_End, float i_Duration);                     // uniform local scale
Tween Rotate(Transform& i_Transform, const Vector3& i_EulerDegrees, float i_Duration);  // world
Tween LocalRotate(Transform& i_Transform, const Vector3& i_EulerDegrees, float i_Duration);  // local
Tween LocalRotateQuaternion(Transform& i_Transform, const Quaternion& i_End, float i_Duration);

// Calls i_Function after i_Delay seconds of scaled time (or of real time).
Tween DelayedCall(float i_Delay, TweenCallback i_Function, bool i_IgnoreTimeScale = false);
Sequence NewSequence();

// Global operations on the current engine's top-level tweens; each returns how many it touched.
int Kill(TweenId i_Id, bool i_Complete = false);
int KillTarget(const SceneObject& i_Target, bool i_Complete = false);  // its own key and its transform's
int KillTarget(const Transform& i_Target, bool i_Complete = false);
int KillTarget(const void* i_Key, bool i_Complete = false);
int KillAll(bool i_Complete = false);
int KillAll(bool i_Complete, std::span<const TweenId> i_Exclusions);
int Complete(TweenId i_Id);
int Pause(TweenId i_Id);
int Play(TweenId i_Id);
int Goto(TweenId i_Id, float i_Seconds, bool i_AndPlay = false);
bool IsTweening(TweenId i_Id);
bool IsTweening(const SceneObject& i_Target);
bool IsTweeningTarget(const void* i_Key);  // by the key given to SetTarget
// Top-level tweens alive (playing or paused), and those playing.
int ActiveCount();
int PlayingCount();
}  // namespace Tweens
}  // namespace engine
