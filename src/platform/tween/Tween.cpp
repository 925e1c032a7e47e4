// Tween and sequence handles, tween ids, the factories and the global operations; everything
// resolves through the current TweenEngine and does nothing when the handle is dead.
#include "platform/tween/Tween.h"

#include <deque>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenStore.h"

namespace engine
{
namespace
{
constexpr const char* k_LogName = "TweenEngine";

// Interned string ids. Strings are kept for the whole run; ids are a handful of names.
struct StringIds
{
    // A deque does not relocate its elements when it grows at the end. The map's keys are views
    // into these strings, and a vector would leave them dangling when it reallocates.
    std::deque<std::string> strings;
    std::unordered_map<std::string_view, uint32_t> indexes;

    static StringIds& Instance()
    {
        static StringIds s_Ids;
        return s_Ids;
    }

    // Equal text gives the same index, so a string id is carried as a number: the first new string
    // gets 0, the next 1, and the first one again gives 0.
    uint32_t Intern(std::string_view i_Value)
    {
        const auto found = indexes.find(i_Value);
        if (found != indexes.end())
        {
            return found->second;
        }
        strings.emplace_back(i_Value);
        const auto index = static_cast<uint32_t>(strings.size() - 1);
        // The key must view the stored copy, because the caller's text may be gone after this
        // call.
        indexes.emplace(strings.back(), index);
        return index;
    }
};

// Finds the store a handle belongs to. The serial check makes handles from an earlier engine dead,
// even if their index and generation would fit a slot of the current one.
TweenStore* StoreFor(uint32_t i_Serial)
{
    if (!TweenEngine::HasCurrent())
    {
        return nullptr;
    }
    TweenEngine& engine = TweenEngine::Current();
    return engine.Serial() == i_Serial ? &engine.Store() : nullptr;
}

// For factories and global operations, which have no handle and therefore no serial to compare.
TweenStore* CurrentStore()
{
    return TweenEngine::HasCurrent() ? &TweenEngine::Current().Store() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenId

TweenId::TweenId(int i_Value)
    : m_Kind(eKind::Int), m_Value(static_cast<uint64_t>(static_cast<int64_t>(i_Value)))
{
}
// A null pointer must not reach the string_view constructor, which would read through it to find
// the length.
TweenId::TweenId(const char* i_Value) : TweenId(std::string_view(i_Value != nullptr ? i_Value : "")) {}
TweenId::TweenId(const std::string& i_Value) : TweenId(std::string_view(i_Value)) {}
TweenId::TweenId(std::string_view i_Value)
    : m_Kind(eKind::String), m_Value(StringIds::Instance().Intern(i_Value))
{
}
// A null object gives an id of kind None rather than an Object id with value 0.
TweenId::TweenId(const void* i_Object)
    : m_Kind(i_Object != nullptr ? eKind::Object : eKind::None),
      m_Value(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(i_Object)))
{
}

std::string_view TweenId::AsString() const
{
    // m_Value is an index into the interned strings here. These are never removed, so the view
    // stays valid for the run.
    return m_Kind == eKind::String ? std::string_view(StringIds::Instance().strings[m_Value])
                                   : std::string_view{};
}

std::string TweenId::ToString() const
{
    switch (m_Kind)
    {
        case eKind::None:
            return "none";
        case eKind::Int:
            return std::to_string(AsInt());
        case eKind::String:
        {
            std::string quoted(1, '"');
            quoted.append(AsString());
            quoted.push_back('"');
            return quoted;
        }
        case eKind::Object:
            return Log::Concat("object ", AsObject());
        case eKind::Handle:
            // The value packs two 32-bit numbers, low half first in the text: 0x0000000200000005
            // prints as "object #5.2".
            return Log::Concat("object #", m_Value & 0xffffffffu, ".", m_Value >> 32);
    }
    return "none";
}

// ---------------------------------------------------------------------------------------------
// Tween

TweenSlot* Tween::Resolve(TweenStore** o_Store) const
{
    // The store is handed out even when the slot turns out to be dead. A non-null slot always
    // comes with a non-null store, which is why the setters below test the slot alone.
    TweenStore* store = StoreFor(m_Engine);
    if (o_Store != nullptr)
    {
        *o_Store = store;
    }
    return store != nullptr ? store->Resolve(m_Index, m_Generation) : nullptr;
}

namespace
{
// Returns true, after a warning, when the change must be dropped. Callers resolve the slot first,
// so a dead handle is ignored silently while a late change to a live tween is logged.
bool RefuseTiming(const TweenSlot& i_Slot, const char* i_Operation)
{
    if (i_Slot.begun || i_Slot.nested || i_Slot.locked)
    {
        LOG_WARNING(k_LogName, i_Operation,
                    "refused: the tween has begun or belongs to a sequence; set timing before that");
        return true;
    }
    return false;
}
}  // namespace

Tween& Tween::SetEase(eEase i_Ease)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        // Less strict than the timing setters: an ordinary tween may change its ease while it
        // runs, and so may a nested one. A locked sequence alone is refused.
        if (slot->kind == eSlotKind::Sequence && slot->locked)
        {
            LOG_WARNING(k_LogName, "Tween.SetEase",
                        "refused: a sequence's ease cannot change once it has begun");
        }
        else
        {
            slot->ease = i_Ease;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float i_Seconds)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr && !RefuseTiming(*slot, "Tween.SetDelay"))
    {
        // A negative delay counts as none: -2 becomes 0.
        slot->delay = std::max(i_Seconds, 0.0f);
    }
    return *this;
}

Tween& Tween::SetLoops(int i_Loops, eLoopType i_Type)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr && !RefuseTiming(*slot, "Tween.SetLoops"))
    {
        // Any negative count is stored as -1, which means endless, and 0 becomes one run: -3 gives
        // -1, 0 gives 1, 5 stays 5. Duration relies on the sign to recognise an endless tween.
        slot->loops = i_Loops < 0 ? -1 : (i_Loops == 0 ? 1 : i_Loops);
        slot->loopType = i_Type;
    }
    return *this;
}

Tween& Tween::SetId(TweenId i_Id)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        // Set through the store, which also answers the lookups by id that Tweens::Kill, Pause and
        // IsTweening make.
        store->SetId(m_Index, i_Id);
    }
    return *this;
}

// Sets two things: the object the tween belongs to, and the address it is found by later. The key
// falls back to the object's own address; the transform factories pass the transform's address
// instead, and KillTarget has to look for both.
Tween& Tween::SetTarget(SceneObject& i_Object, const void* i_Key)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        slot->target = Ref<SceneObject>(i_Object);
        slot->hasTarget = true;
        store->SetKey(m_Index, i_Key != nullptr ? i_Key : &i_Object);
    }
    return *this;
}

Tween& Tween::SetUpdate(eUpdateType i_Type, bool i_IndependentOfTimeScale)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        slot->independent = i_IndependentOfTimeScale;
        // The update type goes through the store while the time scale flag is written directly.
        // Neither is refused after the tween has begun.
        store->SetUpdateType(m_Index, i_Type);
    }
    return *this;
}

Tween& Tween::SetRelative(bool i_Relative)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    // Falls under the same rule as delay and loops: once the tween has begun, or is nested or
    // locked, the flag stays as it was.
    if (slot != nullptr && !RefuseTiming(*slot, "Tween.SetRelative"))
    {
        slot->relative = i_Relative;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool i_AutoKill)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        slot->autoKill = i_AutoKill;
    }
    return *this;
}

// Replaces the earlier callback of that kind, so there is one per event; an empty function clears
// it. With a dead handle the function is not moved from and stays with the caller.
Tween& Tween::SetCallback(eCallback i_Which, TweenCallback&& i_Function)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        switch (i_Which)
        {
            case eCallback::Complete:
                slot->onComplete = std::move(i_Function);
                break;
            case eCallback::Kill:
                slot->onKill = std::move(i_Function);
                break;
            case eCallback::Update:
                slot->onUpdate = std::move(i_Function);
                // Mirrors whether onUpdate is set. The two must change together, or the flag would
                // announce a callback that is empty or hide one that is there.
                slot->hasOnUpdate = static_cast<bool>(slot->onUpdate);
                break;
            case eCallback::Start:
                slot->onStart = std::move(i_Function);
                break;
        }
    }
    return *this;
}

void Tween::Kill(bool i_Complete)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        // What the kill involves is up to the store; this handle keeps its index and generation
        // and is not reset.
        store->Kill(m_Index, i_Complete);
    }
}

void Tween::Complete()
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        store->Complete(m_Index);
    }
}

void Tween::Pause()
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    // A nested tween is ignored here and in Play: its sequence decides whether it runs, as
    // IsPlaying shows by reading the parent's flag.
    if (slot != nullptr && !slot->nested)
    {
        slot->playing = false;
    }
}

void Tween::Play()
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr && !slot->nested)
    {
        // A completed tween is not set playing again by this call.
        slot->playing = !slot->complete;
    }
}

void Tween::Goto(float i_Seconds, bool i_AndPlay)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr)
    {
        // Unlike Pause and Play, this does not filter nested tweens and passes the time on as
        // given, without clamping.
        store->Goto(m_Index, i_Seconds, i_AndPlay);
    }
}

bool Tween::IsActive() const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    return slot != nullptr;
}

// For a free tween this is its own flag. For a nested one the parent must be playing, and the
// child must have begun and not be complete, so a child still waiting for its turn in a running
// sequence reports false.
bool Tween::IsPlaying() const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot == nullptr)
    {
        return false;
    }
    if (slot->nested)
    {
        const TweenSlot& parent = store->At(slot->parent);
        return parent.playing && slot->begun && !slot->complete;
    }
    return slot->playing;
}

bool Tween::IsComplete() const
{
    TweenStore* store = StoreFor(m_Engine);
    // Looks the slot up with ResolveAny, where the other queries use Resolve. The result is false
    // when no slot is found or the engine is gone.
    const TweenSlot* slot = store != nullptr ? store->ResolveAny(m_Index, m_Generation) : nullptr;
    return slot != nullptr && slot->complete;
}

// Seconds played, either in total or within the current loop. A dead handle gives 0, the same as a
// tween that has not moved, so use IsActive to tell them apart.
float Tween::Elapsed(bool i_IncludeLoops) const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot == nullptr)
    {
        return 0.0f;
    }
    if (i_IncludeLoops)
    {
        return static_cast<float>(slot->elapsed);
    }
    const double loop = TweenStore::LoopDuration(*slot);
    // A loop without length would lead to a division by zero below.
    if (loop <= 0.0)
    {
        return 0.0f;
    }
    // Removes the whole loops already played: with a loop of 2 s and 5 s elapsed, 5 - 2 * 2 leaves
    // 1 s.
    const double within = slot->elapsed - std::floor(slot->elapsed / loop) * loop;
    // A finished tween stands exactly on a loop boundary, where the remainder is 0. With 2 s loops
    // and 6 s elapsed it reports 2, the end of the last loop, not 0.
    return static_cast<float>(slot->complete && within == 0.0 ? loop : within);
}

// One loop's length, or the total with loops included. An endless tween has no total and gives -1,
// so callers must test for that before calculating with the result.
float Tween::Duration(bool i_IncludeLoops) const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot == nullptr)
    {
        return 0.0f;
    }
    if (!i_IncludeLoops)
    {
        return static_cast<float>(TweenStore::LoopDuration(*slot));
    }
    return slot->loops < 0 ? -1.0f : static_cast<float>(TweenStore::TotalDuration(*slot));
}

int Tween::CompletedLoops() const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot == nullptr)
    {
        return 0;
    }
    if (slot->complete)
    {
        // A complete tween reports its configured count without calculating it from the elapsed
        // time. An endless one has loops = -1, which max turns into 1.
        return std::max(slot->loops, 1);
    }
    const double loop = TweenStore::LoopDuration(*slot);
    // Counts whole loops only: 5 s elapsed with 2 s loops gives 2. A loop without length gives 0
    // until the tween is complete.
    return loop <= 0.0 ? 0 : static_cast<int>(std::floor(slot->elapsed / loop));
}

TweenId Tween::Id() const
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    // A dead handle gives a default-constructed id.
    return slot != nullptr ? slot->id : TweenId{};
}

// ---------------------------------------------------------------------------------------------
// Sequence

namespace
{
// Resolves a sequence and a fresh child of the same engine, or logs why not.
bool ResolvePair(uint32_t i_Engine, uint32_t i_Index, uint32_t i_Generation, const Tween& i_Child,
                 TweenStore*& o_Store, uint32_t& o_Child, const char* i_Operation);
}  // namespace

// Adds the tween at the sequence's current end. The end is read from the store at the time of the
// call, so the order of the calls decides the timeline. When ResolvePair refuses, the sequence
// stays unchanged and the chain goes on.
Sequence& Sequence::Append(Tween i_Tween)
{
    TweenStore* store = nullptr;
    uint32_t child = k_NoSlot;
    if (ResolvePair(m_Engine, m_Index, m_Generation, i_Tween, store, child, "Sequence.Append"))
    {
        store->AddItem(m_Index, store->At(m_Index).sequenceEnd, child, false);
    }
    return *this;
}

Sequence& Sequence::Insert(float i_Time, Tween i_Tween)
{
    TweenStore* store = nullptr;
    uint32_t child = k_NoSlot;
    if (ResolvePair(m_Engine, m_Index, m_Generation, i_Tween, store, child, "Sequence.Insert"))
    {
        // Places the tween at a fixed time whatever was added before; a negative time becomes 0.
        store->AddItem(m_Index, std::max(i_Time, 0.0f), child, false);
    }
    return *this;
}

Sequence& Sequence::Join(Tween i_Tween)
{
    TweenStore* store = nullptr;
    uint32_t child = k_NoSlot;
    if (ResolvePair(m_Engine, m_Index, m_Generation, i_Tween, store, child, "Sequence.Join"))
    {
        // Starts together with the item the store recorded last, so what it joins depends on the
        // call just before it.
        store->AddItem(m_Index, store->At(m_Index).lastItemStart, child, false);
    }
    return *this;
}

Sequence& Sequence::Prepend(Tween i_Tween)
{
    TweenStore* store = nullptr;
    uint32_t child = k_NoSlot;
    if (ResolvePair(m_Engine, m_Index, m_Generation, i_Tween, store, child, "Sequence.Prepend"))
    {
        // The last argument marks this as a prepend; the other three ways of adding a tween pass
        // false.
        store->AddItem(m_Index, 0.0, child, true);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float i_Seconds)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    // The handle may resolve to a slot that is not a sequence, and such a slot must not receive
    // items. The call is then dropped without a warning.
    if (slot != nullptr && slot->kind == eSlotKind::Sequence)
    {
        store->AddInterval(m_Index, i_Seconds, false);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float i_Seconds)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr && slot->kind == eSlotKind::Sequence)
    {
        store->AddInterval(m_Index, i_Seconds, true);
    }
    return *this;
}

Sequence& Sequence::AddCallback(float i_Time, TweenCallback&& i_Function)
{
    TweenStore* store = nullptr;
    TweenSlot* slot = Resolve(&store);
    if (slot != nullptr && slot->kind == eSlotKind::Sequence)
    {
        // The time is handed on unclamped, unlike in Insert. The function is moved from only when
        // the sequence is alive.
        store->AddCallbackItem(m_Index, i_Time, std::move(i_Function));
    }
    return *this;
}

namespace
{
// Checks the sequence first, then the child, and fills o_Child only on success. A dead sequence is
// passed over silently like any dead handle, whereas a dead child is logged because a step would
// be missing from the sequence.
bool ResolvePair(uint32_t i_Engine, uint32_t i_Index, uint32_t i_Generation, const Tween& i_Child,
                 TweenStore*& o_Store, uint32_t& o_Child, const char* i_Operation)
{
    o_Store = StoreFor(i_Engine);
    if (o_Store == nullptr || o_Store->Resolve(i_Index, i_Generation) == nullptr ||
        o_Store->At(i_Index).kind != eSlotKind::Sequence)
    {
        return false;
    }
    if (!i_Child.IsActive())
    {
        LOG_WARNING(k_LogName, i_Operation, "the tween is not active and was not added");
        return false;
    }
    // The index is valid in o_Store: StoreFor has shown that the sequence belongs to the current
    // engine, and an active child resolves only against that same engine.
    o_Child = TweenEngine::Current().IndexOf(i_Child);
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Factories

namespace tween_detail
{
// Allocates the slot and fills in everything but the accessor, which the caller completes through
// *o_Accessor. That pointer is null when no engine exists, so it must be tested before use.
Tween CreateValueTween(eValueKind i_Kind, const float* i_End, float i_Duration, Accessor** o_Accessor)
{
    *o_Accessor = nullptr;
    TweenStore* store = CurrentStore();
    if (store == nullptr)
    {
        LOG_WARNING(k_LogName, "Tweens.To", "no tween engine exists; the tween was not created");
        return Tween{};
    }
    const uint32_t index = store->Allocate(eSlotKind::Value);
    TweenSlot& slot = store->At(index);
    slot.valueKind = i_Kind;
    slot.duration = std::max(i_Duration, 0.0f);
    // Copies four floats whatever the value kind, so i_End must point to at least four, even for a
    // single number.
    for (int i = 0; i < 4; ++i)
    {
        slot.endSetting[i] = i_End[i];
    }
    *o_Accessor = &slot.accessor;
    return TweenEngine::Current().Handle(index);
}
}  // namespace tween_detail

namespace Tweens
{
namespace
{
Tween OnTransform(Tween i_Tween, Transform& i_Transform)
{
    // The scene object becomes the target, but the transform's address becomes the key, so
    // KillTarget finds these tweens by either one.
    return i_Tween.SetTarget(i_Transform.Object(), &i_Transform);
}

template <int Axis>
Tween MoveAxis(Transform& i_Transform, float i_End, float i_Duration, bool i_World)
{
    // The lambdas run long after this function has returned and hold this plain pointer without
    // owning the transform. The target set by OnTransform is what ties the tween to the object.
    Transform* t = &i_Transform;
    if (i_World)
    {
        return OnTransform(To([t] { return t->Position()[Axis]; },
                              [t](float i_Value)
                              {
                                  // The position is read anew at each step and one axis replaced,
                                  // so MoveX and MoveY can run on the same transform without
                                  // undoing each other.
                                  Vector3 p = t->Position();
                                  p[Axis] = i_Value;
                                  t->SetPosition(p);
                              },
                              i_End, i_Duration),
                           i_Transform);
    }
    return OnTransform(To([t] { return t->LocalPosition()[Axis]; },
                          [t](float i_Value)
                          {
                              // Same read, change and write in the parent's space, so the other
                              // two local axes keep what was set meanwhile.
                              Vector3 p = t->LocalPosition();
                              p[Axis] = i_Value;
                              t->SetLocalPosition(p);
                          },
                          i_End, i_Duration),
                       i_Transform);
}
}  // namespace

// Writes all three axes at each step, so it overrides a MoveX, MoveY or MoveZ running on the same
// transform, or is overridden by it, depending on which updates last.
Tween Move(Transform& i_Transform, const Vector3& i_End, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(To([t] { return t->Position(); },
                          [t](const Vector3& i_Value) { t->SetPosition(i_Value); }, i_End, i_Duration),
                       i_Transform);
}
Tween MoveX(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<0>(i_Transform, i_End, i_Duration, true);
}
Tween MoveY(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<1>(i_Transform, i_End, i_Duration, true);
}
Tween MoveZ(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<2>(i_Transform, i_End, i_Duration, true);
}

Tween LocalMove(Transform& i_Transform, const Vector3& i_End, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(To([t] { return t->LocalPosition(); },
                          [t](const Vector3& i_Value) { t->SetLocalPosition(i_Value); }, i_End, i_Duration),
                       i_Transform);
}
Tween LocalMoveX(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<0>(i_Transform, i_End, i_Duration, false);
}
Tween LocalMoveY(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<1>(i_Transform, i_End, i_Duration, false);
}
Tween LocalMoveZ(Transform& i_Transform, float i_End, float i_Duration)
{
    return MoveAxis<2>(i_Transform, i_End, i_Duration, false);
}

Tween Scale(Transform& i_Transform, const Vector3& i_End, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(To([t] { return t->LocalScale(); },
                          [t](const Vector3& i_Value) { t->SetLocalScale(i_Value); }, i_End, i_Duration),
                       i_Transform);
}
Tween Scale(Transform& i_Transform, float i_End, float i_Duration)
{
    // One number for all three axes: 2 gives an end scale of (2, 2, 2).
    return Scale(i_Transform, Vector3(i_End), i_Duration);
}

// The tween sees three plain numbers, not a rotation. If the getter reads 350 degrees and the end
// is 10, the angle runs back through 180 instead of on through 360.
Tween Rotate(Transform& i_Transform, const Vector3& i_EulerDegrees, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(To([t] { return t->EulerAngles(); },
                          [t](const Vector3& i_Value) { t->SetRotation(EulerDegrees(i_Value)); },
                          i_EulerDegrees, i_Duration),
                       i_Transform);
}

Tween LocalRotate(Transform& i_Transform, const Vector3& i_EulerDegrees, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(
        To([t] { return t->LocalEulerAngles(); },
           [t](const Vector3& i_Value) { t->SetLocalEulerAngles(i_Value); }, i_EulerDegrees, i_Duration),
        i_Transform);
}

// Hands the tween quaternions instead of angles, so the value in between is not worked out angle
// by angle as in LocalRotate.
Tween LocalRotateQuaternion(Transform& i_Transform, const Quaternion& i_End, float i_Duration)
{
    Transform* t = &i_Transform;
    return OnTransform(
        To([t] { return t->LocalRotation(); },
           [t](const Quaternion& i_Value) { t->SetLocalRotation(i_Value); }, i_End, i_Duration),
        i_Transform);
}

// A tween without a value: it waits for the delay, and the function is its completion callback.
// The returned handle can cancel the call. Without an engine, the function is destroyed without
// being called.
Tween DelayedCall(float i_Delay, TweenCallback i_Function, bool i_IgnoreTimeScale)
{
    TweenStore* store = CurrentStore();
    if (store == nullptr)
    {
        LOG_WARNING(k_LogName, "Tweens.DelayedCall", "no tween engine exists; the call was not scheduled");
        return Tween{};
    }
    const uint32_t index = store->Allocate(eSlotKind::Empty);
    TweenSlot& slot = store->At(index);
    // A negative delay is treated as 0.
    slot.delay = std::max(i_Delay, 0.0f);
    slot.independent = i_IgnoreTimeScale;
    slot.onComplete = std::move(i_Function);
    return TweenEngine::Current().Handle(index);
}

Sequence NewSequence()
{
    TweenStore* store = CurrentStore();
    if (store == nullptr)
    {
        LOG_WARNING(k_LogName, "Tweens.NewSequence", "no tween engine exists; the sequence was not created");
        return Sequence{};
    }
    return TweenEngine::Current().SequenceHandle(store->Allocate(eSlotKind::Sequence));
}

// Returns the store's count of affected tweens, or 0 when no engine exists, so it can be called
// during shutdown. The other operations by id below behave the same way.
int Kill(TweenId i_Id, bool i_Complete)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->ApplyById(i_Id, i_Complete ? TweenStore::eOperation::KillComplete
                                                                : TweenStore::eOperation::Kill)
                            : 0;
}

int KillTarget(const SceneObject& i_Target, bool i_Complete)
{
    // Covers both keys a tween of this object may carry: the object's own address, the default of
    // SetTarget, and its transform's, used by the factories above. The casts select the overload
    // for raw keys; without them the first call would pick this function again and never end.
    return KillTarget(static_cast<const void*>(&i_Target), i_Complete) +
           KillTarget(static_cast<const void*>(&i_Target.GetTransform()), i_Complete);
}

int KillTarget(const Transform& i_Target, bool i_Complete)
{
    // The cast is needed here too, or the function would call itself.
    return KillTarget(static_cast<const void*>(&i_Target), i_Complete);
}

// Matches by address alone, so the pointer must be the same one that was given as key; it is not
// dereferenced here.
int KillTarget(const void* i_Key, bool i_Complete)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->ApplyByKey(i_Key, i_Complete ? TweenStore::eOperation::KillComplete
                                                                  : TweenStore::eOperation::Kill)
                            : 0;
}

int KillAll(bool i_Complete)
{
    // An empty list of exclusions, so no id is spared.
    return KillAll(i_Complete, {});
}

int KillAll(bool i_Complete, std::span<const TweenId> i_Exclusions)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->KillAll(i_Complete, i_Exclusions) : 0;
}

int Complete(TweenId i_Id)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->ApplyById(i_Id, TweenStore::eOperation::Complete) : 0;
}

int Pause(TweenId i_Id)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->ApplyById(i_Id, TweenStore::eOperation::Pause) : 0;
}

int Play(TweenId i_Id)
{
    TweenStore* store = CurrentStore();
    return store != nullptr ? store->ApplyById(i_Id, TweenStore::eOperation::Play) : 0;
}

int Goto(TweenId i_Id, float i_Seconds, bool i_AndPlay)
{
    TweenStore* store = CurrentStore();
    // The time and the play flag matter for this operation alone; the other calls by id leave them
    // at their defaults.
    return store != nullptr ? store->ApplyById(i_Id, TweenStore::eOperation::Goto, i_Seconds, i_AndPlay) : 0;
}

bool IsTweening(TweenId i_Id)
{
    const TweenStore* store = CurrentStore();
    return store != nullptr && store->AnyById(i_Id);
}

bool IsTweening(const SceneObject& i_Target)
{
    // Asks for the same two keys that KillTarget clears. The raw-key function has a name of its
    // own here, so no casts are needed.
    return IsTweeningTarget(&i_Target) || IsTweeningTarget(&i_Target.GetTransform());
}

bool IsTweeningTarget(const void* i_Key)
{
    const TweenStore* store = CurrentStore();
    return store != nullptr && store->AnyByKey(i_Key);
}

int ActiveCount()
{
    const TweenStore* store = CurrentStore();
    return store != nullptr ? store->ActiveCount() : 0;
}

int PlayingCount()
{
    const TweenStore* store = CurrentStore();
    return store != nullptr ? store->PlayingCount() : 0;
}
}  // namespace Tweens
}  // namespace engine
