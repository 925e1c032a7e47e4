// Pooled tween storage, the id and target indexes, and the timing of tweens and sequences.
#include "platform/tween/TweenStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace engine
{
namespace
{
// Tolerance in seconds when comparing carried time with a boundary: float durations summed in
// double land a few ulps short of the value written in configuration.
constexpr double k_TimeEpsilon = 1e-6;
constexpr double k_Infinity = std::numeric_limits<double>::infinity();
constexpr const char* k_LogName = "TweenEngine";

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

uint8_t IdSpace(const TweenId& i_Id)
{
    return static_cast<uint8_t>(i_Id.Kind());
}
uint64_t KeyBits(const void* i_Key)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(i_Key));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// SlotIndex

SlotIndex::SlotIndex(std::size_t i_Capacity)
{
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

uint32_t& SlotIndex::Acquire(uint8_t i_Space, uint64_t i_Bits)
{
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
    for (std::size_t j = (hole + 1) & mask; m_Entries[j].space != 0; j = (j + 1) & mask)
    {
        const std::size_t home = Home(m_Entries[j].space, m_Entries[j].bits);
        const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable)
        {
            m_Entries[hole] = m_Entries[j];
            hole = j;
        }
    }
    m_Entries[hole] = Entry{};
    --m_Count;
}

void SlotIndex::Grow()
{
    std::vector<Entry> old = std::move(m_Entries);
    m_Entries.assign(old.size() * 2, Entry{});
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
    if (i_Kind == eSlotKind::Sequence && !m_SpareItems.empty())
    {
        slot.items = std::move(m_SpareItems.back());
        m_SpareItems.pop_back();
        slot.boundaries = std::move(m_SpareBoundaries.back());
        m_SpareBoundaries.pop_back();
    }
    slot.listed = true;
    m_Lists[static_cast<std::size_t>(eUpdateType::Normal)].push_back(index);
    ++m_ActiveTopLevel;
    return index;
}

TweenSlot* TweenStore::Resolve(uint32_t i_Index, uint32_t i_Generation)
{
    if (i_Index >= m_SlotCount)
    {
        return nullptr;
    }
    TweenSlot& slot = At(i_Index);
    return slot.kind != eSlotKind::Free && slot.generation == i_Generation && !slot.killed ? &slot : nullptr;
}

const TweenSlot* TweenStore::ResolveAny(uint32_t i_Index, uint32_t i_Generation) const
{
    if (i_Index >= m_SlotCount)
    {
        return nullptr;
    }
    const TweenSlot& slot = At(i_Index);
    return slot.kind != eSlotKind::Free && slot.generation == i_Generation ? &slot : nullptr;
}

void TweenStore::FreeSlot(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    if (slot.kind == eSlotKind::Free)
    {
        return;
    }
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
    ++slot.generation;
    slot.nextFree = m_FreeHead;
    m_FreeHead = i_Index;
}

void TweenStore::Flush()
{
    ++m_PassDepth;  // callbacks run while freeing must not re-enter the flush
    for (std::size_t i = 0; i < m_PendingFree.size(); ++i)
    {
        FreeSlot(m_PendingFree[i]);
    }
    m_PendingFree.clear();
    --m_PassDepth;
    if (m_ListsDirty)
    {
        CompactLists();
    }
}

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
                slot.listed = slot.listed && slot.kind != eSlotKind::Free && !slot.nested;
                continue;
            }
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
    std::vector<uint32_t>& scratch = m_Scratch[m_ScratchDepth++];
    scratch.clear();
    return scratch;
}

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
            slot.playing = !slot.complete;
            break;
        case eOperation::Goto:
            Goto(i_Index, i_Seconds, i_AndPlay);
            break;
    }
}

int TweenStore::ApplyById(TweenId i_Id, eOperation i_Operation, double i_Seconds, bool i_AndPlay)
{
    if (i_Id.IsNone())
    {
        return 0;
    }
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

// ---------------------------------------------------------------------------------------------
// Sequence building

double TweenStore::LoopDuration(const TweenSlot& i_Slot)
{
    return i_Slot.kind == eSlotKind::Sequence ? i_Slot.sequenceEnd : static_cast<double>(i_Slot.duration);
}

double TweenStore::TotalDuration(const TweenSlot& i_Slot)
{
    return i_Slot.loops < 0 ? k_Infinity : LoopDuration(i_Slot) * i_Slot.loops;
}

double TweenStore::Length(const TweenSlot& i_Slot)
{
    return i_Slot.delay + LoopDuration(i_Slot) * std::max(i_Slot.loops, 1);
}

bool TweenStore::AddItem(uint32_t i_Sequence, double i_Start, uint32_t i_Child, bool i_Prepend)
{
    TweenSlot& sequence = At(i_Sequence);
    TweenSlot& child = At(i_Child);
    if (sequence.locked)
    {
        LOG_WARNING(k_LogName, "Sequence.Append", "the sequence has begun and cannot be changed");
        return false;
    }
    if (i_Child == i_Sequence || child.nested || child.begun || child.delayElapsed > 0.0)
    {
        LOG_WARNING(k_LogName, "Sequence.Append",
                    "the tween is already in a sequence or has begun; only fresh tweens can be added");
        return false;
    }
    if (child.loops < 0)
    {
        LOG_WARNING(k_LogName, "Sequence.Append", "endless loops inside a sequence play once");
        child.loops = 1;
    }
    child.nested = true;
    child.parent = i_Sequence;
    child.playing = false;
    --m_ActiveTopLevel;
    m_ListsDirty = true;
    if (m_PassDepth == 0)
    {
        CompactLists();
    }
    const double length = Length(child);
    SequenceItem item;
    item.slot = i_Child;
    item.length = length;
    if (i_Prepend)
    {
        for (SequenceItem& other : sequence.items)
        {
            other.start += length;
        }
        sequence.lastItemStart = 0.0;
        sequence.sequenceEnd += length;
        item.start = 0.0;
        sequence.items.insert(sequence.items.begin(), std::move(item));
        return true;
    }
    item.start = i_Start;
    sequence.lastItemStart = i_Start;
    sequence.sequenceEnd = std::max(sequence.sequenceEnd, i_Start + length);
    sequence.items.push_back(std::move(item));
    return true;
}

bool TweenStore::AddCallbackItem(uint32_t i_Sequence, double i_Time, TweenCallback&& i_Callback)
{
    TweenSlot& sequence = At(i_Sequence);
    if (sequence.locked)
    {
        LOG_WARNING(k_LogName, "Sequence.InsertCallback", "the sequence has begun and cannot be changed");
        return false;
    }
    SequenceItem item;
    item.start = i_Time < 0.0 ? sequence.sequenceEnd : i_Time;
    item.callback = std::move(i_Callback);
    sequence.sequenceEnd = std::max(sequence.sequenceEnd, item.start);
    sequence.items.push_back(std::move(item));
    return true;
}

bool TweenStore::AddInterval(uint32_t i_Sequence, double i_Seconds, bool i_Prepend)
{
    TweenSlot& sequence = At(i_Sequence);
    if (sequence.locked)
    {
        LOG_WARNING(k_LogName, "Sequence.AppendInterval", "the sequence has begun and cannot be changed");
        return false;
    }
    const double seconds = std::max(i_Seconds, 0.0);
    if (i_Prepend)
    {
        for (SequenceItem& item : sequence.items)
        {
            item.start += seconds;
        }
    }
    sequence.sequenceEnd += seconds;
    return true;
}

void TweenStore::LockSequence(TweenSlot& io_Slot)
{
    io_Slot.locked = true;
    // Stable insertion sort by start: sequences are short, and std::stable_sort would allocate.
    auto& items = io_Slot.items;
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        for (std::size_t j = i; j > 0 && items[j].start < items[j - 1].start; --j)
        {
            std::swap(items[j], items[j - 1]);
        }
    }
    io_Slot.boundaries.clear();
    for (const SequenceItem& item : io_Slot.items)
    {
        io_Slot.boundaries.push_back(item.start);
        if (item.slot != k_NoSlot)
        {
            io_Slot.boundaries.push_back(item.start + At(item.slot).delay);
            io_Slot.boundaries.push_back(item.start + item.length);
        }
    }
    std::sort(io_Slot.boundaries.begin(), io_Slot.boundaries.end());
    io_Slot.boundaries.erase(std::unique(io_Slot.boundaries.begin(), io_Slot.boundaries.end()),
                             io_Slot.boundaries.end());
}

// ---------------------------------------------------------------------------------------------
// Timing

void TweenStore::UpdateList(eUpdateType i_Type, float i_Scaled, float i_Unscaled)
{
    PassScope pass(*this);
    const std::size_t list = static_cast<std::size_t>(i_Type);
    // Tweens created during the pass are appended behind `count` and wait for the next pass.
    const std::size_t count = m_Lists[list].size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint32_t index = m_Lists[list][i];
        const TweenSlot& slot = At(index);
        if (!slot.playing || slot.killed || slot.nested || slot.updateType != i_Type)
        {
            continue;
        }
        const double delta = slot.independent ? i_Unscaled : i_Scaled;
        if (AdvanceMidFlight(index, delta))
        {
            continue;
        }
        Advance(index, delta);
    }
}

// The common case inline: a value tween of one loop, begun, not reaching its end in this step.
// Everything else (delays, loops, ends, sequences, dead targets) takes the general path.
inline bool TweenStore::AdvanceMidFlight(uint32_t i_Index, double i_Delta)
{
    TweenSlot& slot = At(i_Index);
    if (!slot.begun || slot.kind != eSlotKind::Value || slot.loops != 1 || i_Delta <= 0.0 ||
        slot.valueKind == tween_detail::eValueKind::Quaternion || slot.accessor.set == nullptr)
    {
        return false;
    }
    const double elapsed = slot.elapsed + i_Delta;
    if (elapsed >= slot.duration - k_TimeEpsilon || (slot.hasTarget && !slot.target.IsAlive()))
    {
        return false;
    }
    slot.elapsed = elapsed;
    const float eased = Evaluate(slot.ease, static_cast<float>(elapsed / slot.duration));
    float value[4];
    for (int i = 0; i < 4; ++i)
    {
        value[i] = slot.start[i] + slot.change[i] * eased;
    }
    slot.accessor.set(slot.accessor.storage, value);
    if (slot.hasOnUpdate && !slot.killed)
    {
        slot.onUpdate();
    }
    return true;
}

void TweenStore::Advance(uint32_t i_Index, double i_Delta)
{
    TweenSlot& slot = At(i_Index);
    if (slot.hasTarget && !slot.target.IsAlive())
    {
        Kill(i_Index, false);
        return;
    }
    double delta = i_Delta;
    if (!slot.begun)
    {
        slot.delayElapsed += delta;
        if (slot.delayElapsed < slot.delay - k_TimeEpsilon)
        {
            return;
        }
        delta = std::max(slot.delayElapsed - slot.delay, 0.0);
        slot.delayElapsed = slot.delay;
        Begin(i_Index, true);
        if (slot.killed)
        {
            return;
        }
    }
    else if (delta <= 0.0)
    {
        return;
    }
    Step(i_Index, slot.elapsed + delta, true);
}

void TweenStore::Begin(uint32_t i_Index, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    slot.begun = true;
    if (slot.kind == eSlotKind::Value && slot.accessor.get != nullptr && TargetAlive(slot))
    {
        slot.accessor.get(slot.accessor.storage, slot.start);
        const bool quaternion = slot.valueKind == tween_detail::eValueKind::Quaternion;
        if (quaternion)
        {
            Quaternion end = tween_detail::ValueTraits<Quaternion>::Read(slot.endSetting);
            if (slot.relative)
            {
                end = tween_detail::ValueTraits<Quaternion>::Read(slot.start) * end;
            }
            tween_detail::ValueTraits<Quaternion>::Write(end, slot.to);
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!quaternion)
            {
                slot.to[i] = slot.relative ? slot.start[i] + slot.endSetting[i] : slot.endSetting[i];
            }
            slot.change[i] = slot.to[i] - slot.start[i];
        }
    }
    if (slot.kind == eSlotKind::Sequence && !slot.locked)
    {
        LockSequence(slot);
    }
    if (slot.kind == eSlotKind::Value && slot.duration <= 0.0f && slot.loops < 0)
    {
        slot.loops = 1;  // an endless loop of zero length would never advance
    }
    if (i_Fire && slot.onStart)
    {
        slot.onStart();
    }
}

void TweenStore::Step(uint32_t i_Index, double i_Elapsed, bool i_Fire)
{
    if (Render(i_Index, i_Elapsed, i_Fire))
    {
        FinishCompletion(i_Index, i_Fire);
    }
}

bool TweenStore::Render(uint32_t i_Index, double i_Elapsed, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    const double total = TotalDuration(slot);
    slot.elapsed = std::clamp(i_Elapsed, 0.0, total);
    const bool atEnd = slot.elapsed >= total - k_TimeEpsilon;
    if (atEnd)
    {
        slot.elapsed = total;
    }
    switch (slot.kind)
    {
        case eSlotKind::Value:
            ApplyValue(slot);
            if (i_Fire && slot.hasOnUpdate && !slot.killed)
            {
                slot.onUpdate();
            }
            break;
        case eSlotKind::Sequence:
            RenderSequence(i_Index, i_Fire);
            if (i_Fire && slot.onUpdate && !slot.killed)
            {
                slot.onUpdate();
            }
            break;
        case eSlotKind::Empty:
        case eSlotKind::Free:
            break;
    }
    return atEnd && !slot.killed;
}

void TweenStore::FinishCompletion(uint32_t i_Index, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    if (slot.complete || slot.killed)
    {
        return;
    }
    slot.complete = true;
    if (slot.nested)
    {
        if (i_Fire && slot.onComplete)
        {
            slot.onComplete();
        }
        return;
    }
    slot.playing = false;
    if (i_Fire && slot.onComplete)
    {
        slot.onComplete();
    }
    if (slot.autoKill && !slot.killed)
    {
        Kill(i_Index, false);
    }
}

void TweenStore::ApplyValue(TweenSlot& io_Slot)
{
    if (io_Slot.accessor.set == nullptr || !TargetAlive(io_Slot))
    {
        return;
    }
    const double duration = io_Slot.duration;
    const double total = TotalDuration(io_Slot);
    int loop = 0;
    double fraction = 1.0;
    if (duration <= 0.0 || io_Slot.elapsed >= total)
    {
        loop = std::max(io_Slot.loops, 1) - 1;
    }
    else
    {
        const double loops = std::floor(io_Slot.elapsed / duration);
        loop = static_cast<int>(loops);
        fraction = (io_Slot.elapsed - loops * duration) / duration;
    }
    if (io_Slot.loopType == eLoopType::Yoyo && (loop & 1) != 0)
    {
        fraction = 1.0 - fraction;
    }
    const float eased = Evaluate(io_Slot.ease, static_cast<float>(fraction));
    float value[4];
    if (io_Slot.valueKind == tween_detail::eValueKind::Quaternion)
    {
        const Quaternion q = glm::slerp(tween_detail::ValueTraits<Quaternion>::Read(io_Slot.start),
                                        tween_detail::ValueTraits<Quaternion>::Read(io_Slot.to), eased);
        tween_detail::ValueTraits<Quaternion>::Write(q, value);
    }
    else
    {
        const float base = io_Slot.loopType == eLoopType::Incremental ? static_cast<float>(loop) : 0.0f;
        const float factor = base + eased;
        for (int i = 0; i < 4; ++i)
        {
            value[i] = io_Slot.start[i] + io_Slot.change[i] * factor;
        }
    }
    io_Slot.accessor.set(io_Slot.accessor.storage, value);
}

void TweenStore::RenderSequence(uint32_t i_Index, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    const double duration = slot.sequenceEnd;
    if (duration <= 0.0)
    {
        SetItems(i_Index, 0.0, i_Fire);
        return;
    }
    const double total = TotalDuration(slot);
    int loop = 0;
    double local = 0.0;
    if (slot.elapsed >= total)
    {
        loop = slot.loops - 1;
        local = duration;
    }
    else
    {
        const double loops = std::floor(slot.elapsed / duration);
        loop = static_cast<int>(loops);
        local = slot.elapsed - loops * duration;
    }
    if (loop < slot.renderedLoop)
    {
        // Going back to an earlier loop (Goto): restart the time line from its beginning.
        slot.renderedLoop = 0;
        Rewind(i_Index);
    }
    while (slot.renderedLoop < loop && !slot.killed)
    {
        RenderLoop(i_Index, slot.renderedLoop, duration, i_Fire);
        ++slot.renderedLoop;
        const bool backward = slot.loopType == eLoopType::Yoyo && (slot.renderedLoop & 1) != 0;
        if (!backward)
        {
            Rewind(i_Index);
        }
    }
    if (!slot.killed)
    {
        RenderLoop(i_Index, loop, local, i_Fire);
    }
}

void TweenStore::Rewind(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    for (SequenceItem& item : slot.items)
    {
        item.fired = false;
    }
    // Latest first, so that where items share a value the earliest one's start wins.
    for (std::size_t i = slot.items.size(); i-- > 0;)
    {
        const uint32_t child = slot.items[i].slot;
        if (child != k_NoSlot && At(child).begun)
        {
            Render(child, 0.0, false);
            At(child).complete = false;
            RewindNested(child);
        }
    }
    slot.renderedLocal = 0.0;
}

void TweenStore::RewindNested(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    if (slot.kind == eSlotKind::Sequence)
    {
        slot.renderedLoop = 0;
        Rewind(i_Index);
    }
}

void TweenStore::RenderLoop(uint32_t i_Index, int i_Loop, double i_Local, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    const double duration = slot.sequenceEnd;
    const bool backward = slot.loopType == eLoopType::Yoyo && (i_Loop & 1) != 0;
    double x = i_Local / duration;
    if (backward)
    {
        x = 1.0 - x;
    }
    const double target =
        slot.ease == eEase::Linear ? x * duration : Evaluate(slot.ease, static_cast<float>(x)) * duration;
    // Callbacks run on forward play only.
    RenderTimeline(i_Index, slot.renderedLocal, target, i_Fire && !backward);
    slot.renderedLocal = target;
}

void TweenStore::RenderTimeline(uint32_t i_Index, double i_From, double i_To, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    if (i_To >= i_From)
    {
        for (std::size_t b = 0; b < slot.boundaries.size() && !slot.killed; ++b)
        {
            const double boundary = slot.boundaries[b];
            if (boundary > i_From + k_TimeEpsilon && boundary < i_To - k_TimeEpsilon)
            {
                SetItems(i_Index, boundary, i_Fire);
            }
        }
    }
    else
    {
        for (std::size_t b = slot.boundaries.size(); b-- > 0 && !slot.killed;)
        {
            const double boundary = slot.boundaries[b];
            if (boundary < i_From - k_TimeEpsilon && boundary > i_To + k_TimeEpsilon)
            {
                SetItems(i_Index, boundary, false);
            }
        }
    }
    if (!slot.killed)
    {
        SetItems(i_Index, i_To, i_Fire);
    }
}

void TweenStore::SetItems(uint32_t i_Index, double i_Time, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    for (std::size_t i = 0; i < slot.items.size() && !slot.killed; ++i)
    {
        SequenceItem& item = slot.items[i];
        if (item.slot == k_NoSlot)
        {
            if (i_Time >= item.start - k_TimeEpsilon)
            {
                if (!item.fired)
                {
                    item.fired = true;
                    if (i_Fire && item.callback)
                    {
                        item.callback();
                    }
                }
            }
            else
            {
                item.fired = false;
            }
            continue;
        }
        TweenSlot& child = At(item.slot);
        const double local = std::min(i_Time - item.start, item.length);
        const double childElapsed = local - child.delay;
        if (childElapsed < -k_TimeEpsilon)
        {
            if (child.begun && (child.elapsed > 0.0 || child.complete))
            {
                Render(item.slot, 0.0, false);
                child.complete = false;
            }
            continue;
        }
        if (child.complete && local >= item.length - k_TimeEpsilon)
        {
            continue;
        }
        if (!child.begun)
        {
            child.delayElapsed = child.delay;
            Begin(item.slot, i_Fire);
            if (slot.killed)
            {
                break;
            }
        }
        if (Render(item.slot, std::max(childElapsed, 0.0), i_Fire))
        {
            FinishCompletion(item.slot, i_Fire);
        }
        else
        {
            child.complete = false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenStore::MarkKilled(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    slot.killed = true;
    slot.playing = false;
    --m_ActiveTopLevel;
    m_ListsDirty = true;
    m_PendingFree.push_back(i_Index);
}

void TweenStore::Kill(uint32_t i_Index, bool i_Complete)
{
    PassScope pass(*this);
    TweenSlot& slot = At(i_Index);
    if (slot.killed || slot.kind == eSlotKind::Free || slot.nested)
    {
        return;
    }
    if (i_Complete && slot.loops >= 0 && !slot.complete)
    {
        if (!slot.begun)
        {
            slot.delayElapsed = slot.delay;
            Begin(i_Index, false);
        }
        if (!slot.killed && Render(i_Index, TotalDuration(slot), false))
        {
            slot.complete = true;
            slot.playing = false;
            if (slot.onComplete)
            {
                slot.onComplete();
            }
        }
    }
    if (slot.killed)
    {
        return;
    }
    MarkKilled(i_Index);
    if (slot.onKill)
    {
        slot.onKill();
    }
}

void TweenStore::Complete(uint32_t i_Index)
{
    PassScope pass(*this);
    TweenSlot& slot = At(i_Index);
    if (slot.killed || slot.kind == eSlotKind::Free || slot.nested || slot.loops < 0 || slot.complete)
    {
        return;
    }
    if (!slot.begun)
    {
        slot.delayElapsed = slot.delay;
        Begin(i_Index, false);
    }
    if (!slot.killed && Render(i_Index, TotalDuration(slot), false))
    {
        FinishCompletion(i_Index, true);
    }
}

void TweenStore::Goto(uint32_t i_Index, double i_Seconds, bool i_AndPlay)
{
    PassScope pass(*this);
    TweenSlot& slot = At(i_Index);
    if (slot.killed || slot.kind == eSlotKind::Free || slot.nested)
    {
        return;
    }
    if (!slot.begun)
    {
        slot.delayElapsed = slot.delay;
        Begin(i_Index, false);
        if (slot.killed)
        {
            return;
        }
    }
    slot.complete = false;
    if (Render(i_Index, std::max(i_Seconds, 0.0), false))
    {
        FinishCompletion(i_Index, true);
    }
    if (!slot.killed)
    {
        slot.playing = i_AndPlay && !slot.complete;
    }
}
}  // namespace engine
