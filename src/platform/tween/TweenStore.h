#pragma once
// Pooled storage and timing of tweens and sequences; private to the tween engine.
//
// Time is carried in seconds (double): a tween's elapsed time after its delay, loops included,
// is the single source of truth and every value is a pure function of it. A sequence renders
// its items at absolute times on its own time line; one large step is cut at every item
// boundary it crosses, so callbacks run once each (fired flags), in time order, and time left
// over when one item ends is already the next item's time.
//
// Re-entrancy: every entry point opens a pass; kills inside a pass only mark the slot (and run
// on-kill); slots are freed and the update lists compacted when the outermost pass closes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"

namespace engine
{
inline constexpr uint32_t k_NoSlot = 0xFFFFFFFFu;

enum class eSlotKind : uint8_t
{
    Free,
    Value,     // drives a value through its accessor
    Empty,     // no value: delayed calls
    Sequence,  // a time line of items
};

struct SequenceItem
{
    double start = 0.0;
    double length = 0.0;
    uint32_t slot = k_NoSlot;  // the tween, or k_NoSlot for a callback
    TweenCallback callback;
    bool fired = false;
};

// Laid out so that advancing a plain value tween touches the first two cache lines only.
struct alignas(64) TweenSlot
{
    // Read on every advance.
    uint32_t generation = 1;
    eSlotKind kind = eSlotKind::Free;
    tween_detail::eValueKind valueKind = tween_detail::eValueKind::None;
    eEase ease = k_DefaultEase;
    eLoopType loopType = eLoopType::Restart;
    eUpdateType updateType = eUpdateType::Normal;
    bool playing = false;
    bool begun = false;
    bool complete = false;
    bool killed = false;
    bool nested = false;
    bool hasTarget = false;
    bool hasOnUpdate = false;
    bool autoKill = true;
    bool relative = false;
    bool independent = false;
    bool listed = false;
    bool locked = false;  // a sequence that has begun
    int loops = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    double elapsed = 0.0;
    double delayElapsed = 0.0;
    float start[4] = {};
    float change[4] = {};
    tween_detail::Accessor accessor;
    Ref<SceneObject> target;

    // Read on events.
    float to[4] = {};
    float endSetting[4] = {};
    TweenCallback onComplete;
    TweenCallback onKill;
    TweenCallback onUpdate;
    TweenCallback onStart;
    TweenId id;
    const void* key = nullptr;
    uint32_t idPrev = k_NoSlot;
    uint32_t idNext = k_NoSlot;
    uint32_t keyPrev = k_NoSlot;
    uint32_t keyNext = k_NoSlot;
    uint32_t parent = k_NoSlot;
    uint32_t nextFree = k_NoSlot;

    // Sequences.
    std::vector<SequenceItem> items;
    std::vector<double> boundaries;
    double sequenceEnd = 0.0;
    double lastItemStart = 0.0;
    double renderedLocal = 0.0;
    int renderedLoop = 0;
};

// Key -> first slot of a chain linked through the slots (open addressing, linear probing).
class SlotIndex
{
  public:
    explicit SlotIndex(std::size_t i_Capacity);
    uint32_t Find(uint8_t i_Space, uint64_t i_Bits) const;
    uint32_t& Acquire(uint8_t i_Space, uint64_t i_Bits);
    void Erase(uint8_t i_Space, uint64_t i_Bits);

  private:
    struct Entry
    {
        uint64_t bits = 0;
        uint32_t head = k_NoSlot;
        uint8_t space = 0;  // 0: empty
    };
    std::size_t Home(uint8_t i_Space, uint64_t i_Bits) const;
    void Grow();
    std::vector<Entry> m_Entries;
    std::size_t m_Count = 0;
};

class TweenStore
{
  public:
    explicit TweenStore(std::size_t i_Capacity);
    ~TweenStore();

    void Reserve(std::size_t i_Count);

    TweenSlot& At(uint32_t i_Index) { return m_Chunks[i_Index >> k_ChunkShift][i_Index & k_ChunkMask]; }
    const TweenSlot& At(uint32_t i_Index) const
    {
        return m_Chunks[i_Index >> k_ChunkShift][i_Index & k_ChunkMask];
    }
    // The live slot (not killed) of a handle, or nullptr.
    TweenSlot* Resolve(uint32_t i_Index, uint32_t i_Generation);
    // The slot of a handle that is live or killed in the current pass, or nullptr.
    const TweenSlot* ResolveAny(uint32_t i_Index, uint32_t i_Generation) const;

    uint32_t Allocate(eSlotKind i_Kind);

    // Settings that touch the indexes or the lists.
    void SetId(uint32_t i_Index, TweenId i_Id);
    void SetKey(uint32_t i_Index, const void* i_Key);
    void SetUpdateType(uint32_t i_Index, eUpdateType i_Type);

    // Sequence building; false (with a log line) when refused.
    bool AddItem(uint32_t i_Sequence, double i_Start, uint32_t i_Child, bool i_Prepend);
    bool AddCallbackItem(uint32_t i_Sequence, double i_Time, TweenCallback&& i_Callback);
    bool AddInterval(uint32_t i_Sequence, double i_Seconds, bool i_Prepend);
    static double Length(const TweenSlot& i_Slot);  // delay + loops, one loop when endless
    static double LoopDuration(const TweenSlot& i_Slot);
    static double TotalDuration(const TweenSlot& i_Slot);  // after the delay; infinity when endless

    // Control of top-level tweens (each opens a pass).
    void UpdateList(eUpdateType i_Type, float i_Scaled, float i_Unscaled);
    void Kill(uint32_t i_Index, bool i_Complete);
    void Complete(uint32_t i_Index);
    void Goto(uint32_t i_Index, double i_Seconds, bool i_AndPlay);

    // Global operations; each returns the number of top-level tweens touched.
    enum class eOperation : uint8_t
    {
        Kill,
        KillComplete,
        Complete,
        Pause,
        Play,
        Goto,
    };
    int ApplyById(TweenId i_Id, eOperation i_Operation, double i_Seconds = 0.0, bool i_AndPlay = false);
    int ApplyByKey(const void* i_Key, eOperation i_Operation);
    int KillAll(bool i_Complete, std::span<const TweenId> i_Exclusions);
    bool AnyById(TweenId i_Id) const;
    bool AnyByKey(const void* i_Key) const;
    int ActiveCount() const { return m_ActiveTopLevel; }
    int PlayingCount() const;

    class PassScope
    {
      public:
        explicit PassScope(TweenStore& i_Store) : m_Store(i_Store) { ++m_Store.m_PassDepth; }
        ~PassScope()
        {
            if (--m_Store.m_PassDepth == 0)
            {
                m_Store.Flush();
            }
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

      private:
        TweenStore& m_Store;
    };

  private:
    static constexpr uint32_t k_ChunkShift = 10;
    static constexpr uint32_t k_ChunkSize = 1u << k_ChunkShift;
    static constexpr uint32_t k_ChunkMask = k_ChunkSize - 1;
    static constexpr std::size_t k_ListCount = 4;
    static constexpr uint8_t k_KeySpace = 4;

    void AddChunk();
    void FreeSlot(uint32_t i_Index);
    void Flush();
    void CompactLists();
    void Link(uint32_t i_Index, bool i_IdChain);
    void Unlink(uint32_t i_Index, bool i_IdChain);
    std::vector<uint32_t>& Scratch();
    void ReleaseScratch() { --m_ScratchDepth; }
    void Collect(uint32_t i_Head, bool i_IdChain, std::vector<uint32_t>& o_Slots);
    void ApplyOperation(uint32_t i_Index, eOperation i_Operation, double i_Seconds, bool i_AndPlay);

    // Timing.
    bool TargetAlive(const TweenSlot& i_Slot) const { return !i_Slot.hasTarget || i_Slot.target.IsAlive(); }
    bool AdvanceMidFlight(uint32_t i_Index, double i_Delta);
    void Advance(uint32_t i_Index, double i_Delta);
    void Begin(uint32_t i_Index, bool i_Fire);
    // Renders i_Index at i_Elapsed (after its delay) and handles reaching the end; false when
    // the tween was killed meanwhile.
    void Step(uint32_t i_Index, double i_Elapsed, bool i_Fire);
    bool Render(uint32_t i_Index, double i_Elapsed, bool i_Fire);
    void ApplyValue(TweenSlot& io_Slot);
    void RenderSequence(uint32_t i_Index, bool i_Fire);
    void RenderLoop(uint32_t i_Index, int i_Loop, double i_Local, bool i_Fire);
    void RenderTimeline(uint32_t i_Index, double i_From, double i_To, bool i_Fire);
    void SetItems(uint32_t i_Index, double i_Time, bool i_Fire);
    void Rewind(uint32_t i_Index);
    void RewindNested(uint32_t i_Index);
    void LockSequence(TweenSlot& io_Slot);
    void FinishCompletion(uint32_t i_Index, bool i_Fire);
    void MarkKilled(uint32_t i_Index);

    std::vector<std::unique_ptr<TweenSlot[]>> m_Chunks;
    uint32_t m_SlotCount = 0;
    uint32_t m_FreeHead = k_NoSlot;
    std::vector<uint32_t> m_Lists[k_ListCount];
    std::vector<uint32_t> m_PendingFree;
    std::vector<uint32_t> m_MoveScratch;
    std::vector<std::vector<uint32_t>> m_Scratch;
    // Item storage of freed sequences, handed to new ones so that sequences stop allocating.
    std::vector<std::vector<SequenceItem>> m_SpareItems;
    std::vector<std::vector<double>> m_SpareBoundaries;
    std::size_t m_ScratchDepth = 0;
    SlotIndex m_Index;
    int m_PassDepth = 0;
    int m_ActiveTopLevel = 0;
    bool m_ListsDirty = false;
};
}  // namespace engine
