// The tween store: building sequences (appending, inserting, intervals and callbacks).
#include "platform/tween/TweenStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/tween/TweenStoreConstants.h"

namespace engine
{
using namespace tween_store;

// ---------------------------------------------------------------------------------------------
// Sequence building

double TweenStore::LoopDuration(const TweenSlot& i_Slot)
{
    // A sequence's own duration field is not used: its length is sequenceEnd, which the Add
    // methods extend. Other kinds have a float duration, widened here so that later sums are done
    // in double.
    return i_Slot.kind == eSlotKind::Sequence ? i_Slot.sequenceEnd : static_cast<double>(i_Slot.duration);
}

double TweenStore::TotalDuration(const TweenSlot& i_Slot)
{
    // The endless case is caught first, because multiplying by a negative loop count would give a
    // negative time.
    return i_Slot.loops < 0 ? k_Infinity : LoopDuration(i_Slot) * i_Slot.loops;
}

double TweenStore::Length(const TweenSlot& i_Slot)
{
    // Endless and zero loop counts are both taken as one loop, which keeps the result finite. A
    // delay of 0.5, a duration of 2 and 3 loops give 0.5 + 2 * 3 = 6.5.
    return i_Slot.delay + LoopDuration(i_Slot) * std::max(i_Slot.loops, 1);
}

// Turns a top-level tween into a child of the sequence. All refusals come before the first write,
// so a refused call leaves both slots unchanged. A prepended child ignores i_Start and goes to 0.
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
    // Inside a pass an update list may be in the middle of a walk, so the child is taken out
    // later, by Flush.
    if (m_PassDepth == 0)
    {
        CompactLists();
    }
    // Measured after an endless loop count was cut to 1. The item keeps a copy, so later changes
    // to the child do not reach item.length.
    const double length = Length(child);
    SequenceItem item;
    item.slot = i_Child;
    item.length = length;
    if (i_Prepend)
    {
        // Prepending a child of length 3 moves items at 0 and 2 to 3 and 5, and the end moves by 3
        // as well.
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
    // The end moves only if the child reaches past it: with an end of 5, a child of length 2
    // leaves 5 when placed at 1 and gives 6 when placed at 4.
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
    // A negative time means the current end. The item keeps slot at k_NoSlot and length at 0,
    // which marks it as a callback.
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
    // An interval stores no item. Prepended, it shifts the existing items; appended, it only moves
    // the end.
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

// Once locked is set the Add methods refuse, so the order and boundaries built here stay valid.
void TweenStore::LockSequence(TweenSlot& io_Slot)
{
    io_Slot.locked = true;
    // Stable insertion sort by start: sequences are short, and std::stable_sort would allocate.
    auto& items = io_Slot.items;
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        // The strict comparison keeps items with equal starts in the order they were added.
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
            // A tween contributes its start, the end of its delay and its end: at 1 with a delay
            // of 0.5 and a length of 2.5 that is 1, 1.5 and 3.5. A callback contributes its start
            // alone.
            io_Slot.boundaries.push_back(item.start + At(item.slot).delay);
            io_Slot.boundaries.push_back(item.start + item.length);
        }
    }
    std::sort(io_Slot.boundaries.begin(), io_Slot.boundaries.end());
    // Only exactly equal neighbours are merged, which is why the sort has to come first.
    io_Slot.boundaries.erase(std::unique(io_Slot.boundaries.begin(), io_Slot.boundaries.end()),
                             io_Slot.boundaries.end());
}

}  // namespace engine
