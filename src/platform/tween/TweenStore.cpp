// Pooled tween storage and the id and target indexes. Sequence building is in
// TweenSequences.cpp, the timing of tweens and sequences and the global controls in TweenTiming.cpp.
#include "platform/tween/TweenStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
// Hashes a key together with its space. The space goes into the top byte so that equal bits in two
// spaces hash differently, and the shifts carry high bits down, because Home keeps only the low
// ones.
uint64_t Mix(uint8_t i_Space, uint64_t i_Bits)
{
    uint64_t x = i_Bits ^ (static_cast<uint64_t>(i_Space) << 56);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// The index relies on this being nonzero for a real id, since 0 marks an empty entry, and
// different from k_KeySpace, or id chains and key chains could meet in one entry.
uint8_t IdSpace(const TweenId& i_Id)
{
    return static_cast<uint8_t>(i_Id.Kind());
}
uint64_t KeyBits(const void* i_Key)
{
    // Only the address counts as the key; the object behind it is not read.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(i_Key));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// SlotIndex

SlotIndex::SlotIndex(std::size_t i_Capacity)
{
    // The size stays a power of two so that size - 1 works as a probe mask, and starts at no less
    // than twice the capacity. A capacity of 512 gives 1024 entries, which hold 512 keys before
    // Acquire grows the table.
    std::size_t size = 64;
    while (size < i_Capacity * 2)
    {
        size *= 2;
    }
    m_Entries.resize(size);
}

std::size_t SlotIndex::Home(uint8_t i_Space, uint64_t i_Bits) const
{
    return static_cast<std::size_t>(Mix(i_Space, i_Bits)) & (m_Entries.size() - 1);
}

// Probes from the home entry until it meets the key or an empty entry. The loop has no other exit:
// it ends because Acquire keeps at least half of the entries empty.
uint32_t SlotIndex::Find(uint8_t i_Space, uint64_t i_Bits) const
{
    const std::size_t mask = m_Entries.size() - 1;
    for (std::size_t i = Home(i_Space, i_Bits);; i = (i + 1) & mask)
    {
        const Entry& entry = m_Entries[i];
        if (entry.space == 0)
        {
            return k_NoSlot;
        }
        if (entry.space == i_Space && entry.bits == i_Bits)
        {
            return entry.head;
        }
    }
}

// Returns the chain head for a key, adding an entry with k_NoSlot if there is none. The reference
// points into m_Entries, so use it before the next Acquire or Erase, either of which can move
// entries. A caller that adds a key must store a real slot in it.
uint32_t& SlotIndex::Acquire(uint8_t i_Space, uint64_t i_Bits)
{
    // Growth is checked before probing, because it changes the mask and every home position.
    if ((m_Count + 1) * 2 > m_Entries.size())
    {
        Grow();
    }
    const std::size_t mask = m_Entries.size() - 1;
    for (std::size_t i = Home(i_Space, i_Bits);; i = (i + 1) & mask)
    {
        Entry& entry = m_Entries[i];
        if (entry.space == 0)
        {
            entry.space = i_Space;
            entry.bits = i_Bits;
            entry.head = k_NoSlot;
            ++m_Count;
            return entry.head;
        }
        if (entry.space == i_Space && entry.bits == i_Bits)
        {
            return entry.head;
        }
    }
}

void SlotIndex::Erase(uint8_t i_Space, uint64_t i_Bits)
{
    const std::size_t mask = m_Entries.size() - 1;
    std::size_t i = Home(i_Space, i_Bits);
    while (true)
    {
        if (m_Entries[i].space == 0)
        {
            return;
        }
        if (m_Entries[i].space == i_Space && m_Entries[i].bits == i_Bits)
        {
            break;
        }
        i = (i + 1) & mask;
    }
    // Backward-shift deletion keeps every probe run unbroken without tombstones.
    std::size_t hole = i;
    // Walks the rest of the run and pulls back entries that would become unreachable, since Find
    // stops at the first empty entry.
    for (std::size_t j = (hole + 1) & mask; m_Entries[j].space != 0; j = (j + 1) & mask)
    {
        const std::size_t home = Home(m_Entries[j].space, m_Entries[j].bits);
        // An entry may move only if its home does not lie after the hole and up to j, going round
        // the table. With the hole at 2 and j at 4, home 2 moves and home 3 stays. Wrapped in 64
        // entries, with the hole at 62 and j at 1, home 60 moves while homes 63 and 0 stay.
        const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable)
        {
            m_Entries[hole] = m_Entries[j];
            hole = j;
        }
    }
    // The hole is now at the last entry that was moved, whose old copy must be cleared.
    m_Entries[hole] = Entry{};
    --m_Count;
}

void SlotIndex::Grow()
{
    std::vector<Entry> old = std::move(m_Entries);
    m_Entries.assign(old.size() * 2, Entry{});
    // Acquire counts each entry again as it is put back. It cannot call Grow from inside this
    // loop, because the old keys fill no more than a quarter of the doubled table.
    m_Count = 0;
    for (const Entry& entry : old)
    {
        if (entry.space != 0)
        {
            Acquire(entry.space, entry.bits) = entry.head;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Storage

TweenStore::TweenStore(std::size_t i_Capacity) : m_Index(i_Capacity)
{
    // The scratch buffers must exist before Reserve runs, as it gives capacity only to those
    // already there.
    m_Scratch.resize(4);
    m_SpareItems.reserve(64);
    m_SpareBoundaries.reserve(64);
    Reserve(i_Capacity);
}

TweenStore::~TweenStore()
{
    // Release captured state without running any callback: the engine is going away.
    for (uint32_t i = 0; i < m_SlotCount; ++i)
    {
        TweenSlot& slot = At(i);
        slot.accessor.Reset();
    }
}

// Only ever grows, and by whole chunks: a count of 1500 makes two chunks, or 2048 slots. The lists
// and work buffers are given the same count so that filling them does not allocate.
void TweenStore::Reserve(std::size_t i_Count)
{
    while (m_SlotCount < i_Count)
    {
        AddChunk();
    }
    for (auto& list : m_Lists)
    {
        list.reserve(i_Count);
    }
    m_PendingFree.reserve(i_Count);
    m_MoveScratch.reserve(i_Count);
    for (auto& scratch : m_Scratch)
    {
        scratch.reserve(i_Count);
    }
}

// Adds a block of default slots to the front of the free list. Growing m_Chunks moves only the
// owning pointers, so references to slots stay valid.
void TweenStore::AddChunk()
{
    m_Chunks.push_back(std::make_unique<TweenSlot[]>(k_ChunkSize));
    const uint32_t first = m_SlotCount;
    m_SlotCount += k_ChunkSize;
    // Hand out low indexes first so that the update lists walk memory forward.
    for (uint32_t i = m_SlotCount; i-- > first;)
    {
        At(i).nextFree = m_FreeHead;
        m_FreeHead = i;
    }
}

// Takes a slot from the free list and registers it as a playing top-level tween. The slot may be a
// recycled one, so its settings are reset by hand; a new per-tween setting needs a line here or in
// FreeSlot. The generation is left alone, because FreeSlot has already raised it.
uint32_t TweenStore::Allocate(eSlotKind i_Kind)
{
    if (m_FreeHead == k_NoSlot)
    {
        AddChunk();
    }
    const uint32_t index = m_FreeHead;
    TweenSlot& slot = At(index);
    m_FreeHead = slot.nextFree;
    slot.nextFree = k_NoSlot;
    slot.kind = i_Kind;
    slot.valueKind = tween_detail::eValueKind::None;
    slot.ease = i_Kind == eSlotKind::Sequence ? eEase::Linear : k_DefaultEase;
    slot.loopType = eLoopType::Restart;
    slot.updateType = eUpdateType::Normal;
    slot.playing = true;
    slot.begun = false;
    slot.complete = false;
    slot.killed = false;
    slot.autoKill = true;
    slot.relative = false;
    slot.independent = false;
    slot.nested = false;
    slot.hasTarget = false;
    slot.locked = false;
    slot.loops = 1;
    slot.delay = 0.0f;
    slot.duration = 0.0f;
    slot.delayElapsed = 0.0;
    slot.elapsed = 0.0;
    slot.id = TweenId{};
    slot.key = nullptr;
    slot.parent = k_NoSlot;
    slot.sequenceEnd = 0.0;
    slot.lastItemStart = 0.0;
    slot.renderedLocal = 0.0;
    slot.renderedLoop = 0;
    slot.hasOnUpdate = false;
    // FreeSlot stores the two vectors as a pair, so checking one of the stacks is enough for both.
    if (i_Kind == eSlotKind::Sequence && !m_SpareItems.empty())
    {
        slot.items = std::move(m_SpareItems.back());
        m_SpareItems.pop_back();
        slot.boundaries = std::move(m_SpareBoundaries.back());
        m_SpareBoundaries.pop_back();
    }
    slot.listed = true;
    // Each tween starts in the Normal list, matching updateType above; SetUpdateType moves it from
    // there.
    m_Lists[static_cast<std::size_t>(eUpdateType::Normal)].push_back(index);
    ++m_ActiveTopLevel;
    return index;
}

// The generation has to match because a slot is reused: a handle taken before the slot was freed
// carries an older number and gets nullptr. A killed slot is refused even before it is freed.
TweenSlot* TweenStore::Resolve(uint32_t i_Index, uint32_t i_Generation)
{
    if (i_Index >= m_SlotCount)
    {
        return nullptr;
    }
    TweenSlot& slot = At(i_Index);
    return slot.kind != eSlotKind::Free && slot.generation == i_Generation && !slot.killed ? &slot : nullptr;
}

// Differs from Resolve in accepting killed slots, which keep their generation until Flush frees
// them.
const TweenSlot* TweenStore::ResolveAny(uint32_t i_Index, uint32_t i_Generation) const
{
    if (i_Index >= m_SlotCount)
    {
        return nullptr;
    }
    const TweenSlot& slot = At(i_Index);
    return slot.kind != eSlotKind::Free && slot.generation == i_Generation ? &slot : nullptr;
}

// Returns a slot and, through its items, all nested children to the free list. Call it only when
// no walk still needs the slot, as Flush does.
void TweenStore::FreeSlot(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    // Freeing a slot twice would put it on the free list twice and hand it to two tweens.
    if (slot.kind == eSlotKind::Free)
    {
        return;
    }
    // Unlink looks up the chain by the slot's id and key, so both must still be set here.
    if (!slot.id.IsNone())
    {
        Unlink(i_Index, true);
    }
    if (slot.key != nullptr)
    {
        Unlink(i_Index, false);
    }
    for (SequenceItem& item : slot.items)
    {
        if (item.slot != k_NoSlot)
        {
            FreeSlot(item.slot);
        }
    }
    if (slot.kind == eSlotKind::Sequence)
    {
        // Clearing destroys the stored callbacks but keeps the capacity, which is what the next
        // sequence reuses.
        slot.items.clear();
        slot.boundaries.clear();
        m_SpareItems.push_back(std::move(slot.items));
        m_SpareBoundaries.push_back(std::move(slot.boundaries));
        slot.items.clear();  // moved-from: make the state explicit
        slot.boundaries.clear();
    }
    slot.accessor.Reset();
    slot.onComplete.Reset();
    slot.onKill.Reset();
    slot.onUpdate.Reset();
    slot.onStart.Reset();
    slot.target = nullptr;
    slot.id = TweenId{};
    slot.key = nullptr;
    slot.kind = eSlotKind::Free;
    slot.listed = false;
    // Raising the generation makes every handle to the old tween fail in Resolve and ResolveAny.
    ++slot.generation;
    slot.nextFree = m_FreeHead;
    m_FreeHead = i_Index;
}

void TweenStore::Flush()
{
    ++m_PassDepth;  // callbacks run while freeing must not re-enter the flush
    // Walks by index and reads the size each time, because slots may be added to m_PendingFree
    // while others are freed.
    for (std::size_t i = 0; i < m_PendingFree.size(); ++i)
    {
        FreeSlot(m_PendingFree[i]);
    }
    m_PendingFree.clear();
    --m_PassDepth;
    // Compaction comes after freeing, so that entries of the slots just freed are dropped too.
    if (m_ListsDirty)
    {
        CompactLists();
    }
}

// Rewrites each list in place, keeping the order of the entries that stay. Must not run while a
// list is being walked, which is why callers check m_PassDepth first.
void TweenStore::CompactLists()
{
    m_ListsDirty = false;
    m_MoveScratch.clear();
    for (std::size_t l = 0; l < k_ListCount; ++l)
    {
        std::vector<uint32_t>& list = m_Lists[l];
        std::size_t kept = 0;
        for (const uint32_t index : list)
        {
            TweenSlot& slot = At(index);
            if (!slot.listed || slot.nested || slot.kind == eSlotKind::Free)
            {
                // One of the three conditions has failed to get here, so listed always ends up
                // false.
                slot.listed = slot.listed && slot.kind != eSlotKind::Free && !slot.nested;
                continue;
            }
            // The update type doubles as the list number. A slot whose type has changed is set
            // aside and added to the end of its new list below.
            if (static_cast<std::size_t>(slot.updateType) != l)
            {
                m_MoveScratch.push_back(index);
                continue;
            }
            list[kept++] = index;
        }
        list.resize(kept);
    }
    for (const uint32_t index : m_MoveScratch)
    {
        m_Lists[static_cast<std::size_t>(At(index).updateType)].push_back(index);
    }
    m_MoveScratch.clear();
}

// Changes the type at once but moves the slot between lists only outside a pass; inside one, Flush
// does it when the outermost pass closes.
void TweenStore::SetUpdateType(uint32_t i_Index, eUpdateType i_Type)
{
    TweenSlot& slot = At(i_Index);
    if (slot.updateType == i_Type)
    {
        return;
    }
    slot.updateType = i_Type;
    m_ListsDirty = true;
    if (m_PassDepth == 0)
    {
        CompactLists();
    }
}

// ---------------------------------------------------------------------------------------------
// Indexes

void TweenStore::Link(uint32_t i_Index, bool i_IdChain)
{
    // Puts the slot at the front of the chain for its id or key, which must already be set. A
    // chain therefore runs from the latest linked slot to the earliest.
    TweenSlot& slot = At(i_Index);
    uint32_t& head = i_IdChain ? m_Index.Acquire(IdSpace(slot.id), slot.id.Bits())
                               : m_Index.Acquire(k_KeySpace, KeyBits(slot.key));
    if (i_IdChain)
    {
        slot.idPrev = k_NoSlot;
        slot.idNext = head;
        if (head != k_NoSlot)
        {
            At(head).idPrev = i_Index;
        }
    }
    else
    {
        slot.keyPrev = k_NoSlot;
        slot.keyNext = head;
        if (head != k_NoSlot)
        {
            At(head).keyPrev = i_Index;
        }
    }
    head = i_Index;
}

// Takes the slot out of its chain in constant time. The id or key must still have the value it was
// linked under, as it is needed to find the head.
void TweenStore::Unlink(uint32_t i_Index, bool i_IdChain)
{
    TweenSlot& slot = At(i_Index);
    const uint32_t prev = i_IdChain ? slot.idPrev : slot.keyPrev;
    const uint32_t next = i_IdChain ? slot.idNext : slot.keyNext;
    if (next != k_NoSlot)
    {
        (i_IdChain ? At(next).idPrev : At(next).keyPrev) = prev;
    }
    if (prev != k_NoSlot)
    {
        (i_IdChain ? At(prev).idNext : At(prev).keyNext) = next;
    }
    else
    {
        const uint8_t space = i_IdChain ? IdSpace(slot.id) : k_KeySpace;
        const uint64_t bits = i_IdChain ? slot.id.Bits() : KeyBits(slot.key);
        // Removing the last slot erases the entry, so the index holds no key with an empty chain.
        if (next == k_NoSlot)
        {
            m_Index.Erase(space, bits);
        }
        else
        {
            m_Index.Acquire(space, bits) = next;
        }
    }
    (i_IdChain ? slot.idPrev : slot.keyPrev) = k_NoSlot;
    (i_IdChain ? slot.idNext : slot.keyNext) = k_NoSlot;
}

void TweenStore::SetId(uint32_t i_Index, TweenId i_Id)
{
    TweenSlot& slot = At(i_Index);
    if (slot.id == i_Id)
    {
        return;
    }
    // The old link has to go before the id is overwritten, because Unlink finds the chain through
    // it.
    if (!slot.id.IsNone())
    {
        Unlink(i_Index, true);
    }
    slot.id = i_Id;
    if (!slot.id.IsNone())
    {
        Link(i_Index, true);
    }
}

void TweenStore::SetKey(uint32_t i_Index, const void* i_Key)
{
    TweenSlot& slot = At(i_Index);
    if (slot.key == i_Key)
    {
        return;
    }
    // Same order as in SetId: unlink under the old key, then store the new one. A null key means
    // the slot is in no key chain.
    if (slot.key != nullptr)
    {
        Unlink(i_Index, false);
    }
    slot.key = i_Key;
    if (slot.key != nullptr)
    {
        Link(i_Index, false);
    }
}

std::vector<uint32_t>& TweenStore::Scratch()
{
    if (m_ScratchDepth == m_Scratch.size())
    {
        m_Scratch.emplace_back();
    }
    // The depth picks the buffer, so each call needs one matching ReleaseScratch. Clearing keeps
    // the capacity from earlier uses.
    std::vector<uint32_t>& scratch = m_Scratch[m_ScratchDepth++];
    scratch.clear();
    return scratch;
}

// Copies a chain into a list before anything is done to its slots. Killed slots stay linked until
// they are freed, and nested ones belong to their sequence, so both are left out.
void TweenStore::Collect(uint32_t i_Head, bool i_IdChain, std::vector<uint32_t>& o_Slots)
{
    for (uint32_t i = i_Head; i != k_NoSlot;)
    {
        const TweenSlot& slot = At(i);
        if (!slot.killed && !slot.nested)
        {
            o_Slots.push_back(i);
        }
        i = i_IdChain ? slot.idNext : slot.keyNext;
    }
    // Chains hold the newest first; operate in creation order.
    std::reverse(o_Slots.begin(), o_Slots.end());
}

void TweenStore::ApplyOperation(uint32_t i_Index, eOperation i_Operation, double i_Seconds, bool i_AndPlay)
{
    TweenSlot& slot = At(i_Index);
    // The slot was alive when it was gathered, but a callback of an earlier slot in the same
    // operation may have killed it.
    if (slot.killed)
    {
        return;
    }
    switch (i_Operation)
    {
        case eOperation::Kill:
            Kill(i_Index, false);
            break;
        case eOperation::KillComplete:
            Kill(i_Index, true);
            break;
        case eOperation::Complete:
            Complete(i_Index);
            break;
        case eOperation::Pause:
            slot.playing = false;
            break;
        case eOperation::Play:
            // A completed tween stays stopped; Play resumes only one that still has time to run.
            slot.playing = !slot.complete;
            break;
        case eOperation::Goto:
            Goto(i_Index, i_Seconds, i_AndPlay);
            break;
    }
}

// Gathers the slots of an id, then applies the operation to each. The list is fixed beforehand, so
// a tween that gets this id from a callback is not touched by this call.
int TweenStore::ApplyById(TweenId i_Id, eOperation i_Operation, double i_Seconds, bool i_AndPlay)
{
    if (i_Id.IsNone())
    {
        return 0;
    }
    // Holding the pass open keeps the gathered slots from being freed and reused during the loop.
    // Flush runs when it closes, after the scratch buffer has been released.
    PassScope pass(*this);
    std::vector<uint32_t>& slots = Scratch();
    Collect(m_Index.Find(IdSpace(i_Id), i_Id.Bits()), true, slots);
    for (const uint32_t index : slots)
    {
        ApplyOperation(index, i_Operation, i_Seconds, i_AndPlay);
    }
    const int count = static_cast<int>(slots.size());
    ReleaseScratch();
    return count;
}

int TweenStore::ApplyByKey(const void* i_Key, eOperation i_Operation)
{
    if (i_Key == nullptr)
    {
        return 0;
    }
    PassScope pass(*this);
    std::vector<uint32_t>& slots = Scratch();
    Collect(m_Index.Find(k_KeySpace, KeyBits(i_Key)), false, slots);
    for (const uint32_t index : slots)
    {
        ApplyOperation(index, i_Operation, 0.0, false);
    }
    const int count = static_cast<int>(slots.size());
    ReleaseScratch();
    return count;
}

// Kills top-level tweens of all update types except those whose id is excluded. Gathering comes
// first because Kill can run callbacks, and a tween started there would be added to a list during
// the walk.
int TweenStore::KillAll(bool i_Complete, std::span<const TweenId> i_Exclusions)
{
    PassScope pass(*this);
    std::vector<uint32_t>& slots = Scratch();
    for (const auto& list : m_Lists)
    {
        for (const uint32_t index : list)
        {
            const TweenSlot& slot = At(index);
            if (slot.listed && !slot.killed && !slot.nested && slot.kind != eSlotKind::Free &&
                std::find(i_Exclusions.begin(), i_Exclusions.end(), slot.id) == i_Exclusions.end())
            {
                slots.push_back(index);
            }
        }
    }
    // Sorting lets unique drop repeated indexes, so no slot is killed or counted twice. The kills
    // then run in slot order, which need not be the order of creation.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (const uint32_t index : slots)
    {
        Kill(index, i_Complete);
    }
    const int count = static_cast<int>(slots.size());
    ReleaseScratch();
    return count;
}

bool TweenStore::AnyById(TweenId i_Id) const
{
    if (i_Id.IsNone())
    {
        return false;
    }
    // Applies the same filter as Collect, so a tween killed in the current pass no longer counts
    // although it is still linked.
    for (uint32_t i = m_Index.Find(IdSpace(i_Id), i_Id.Bits()); i != k_NoSlot; i = At(i).idNext)
    {
        if (!At(i).killed && !At(i).nested)
        {
            return true;
        }
    }
    return false;
}

bool TweenStore::AnyByKey(const void* i_Key) const
{
    if (i_Key == nullptr)
    {
        return false;
    }
    for (uint32_t i = m_Index.Find(k_KeySpace, KeyBits(i_Key)); i != k_NoSlot; i = At(i).keyNext)
    {
        if (!At(i).killed && !At(i).nested)
        {
            return true;
        }
    }
    return false;
}

// Counts by walking the lists, because playing is switched directly on the slot and no running
// total exists, unlike m_ActiveTopLevel.
int TweenStore::PlayingCount() const
{
    int count = 0;
    for (std::size_t l = 0; l < k_ListCount; ++l)
    {
        for (const uint32_t index : m_Lists[l])
        {
            const TweenSlot& slot = At(index);
            count += slot.listed && !slot.nested && !slot.killed && slot.playing &&
                             static_cast<std::size_t>(slot.updateType) == l
                         ? 1
                         : 0;
        }
    }
    return count;
}

}  // namespace engine
