// The tween store: advancing tweens and sequences in time (delays, loops, carried time, callbacks
// that run once) and the global controls (kill, complete, pause, play, goto).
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
// Timing

void TweenStore::UpdateList(eUpdateType i_Type, float i_Scaled, float i_Unscaled)
{
    PassScope pass(*this);
    const std::size_t list = static_cast<std::size_t>(i_Type);
    // Tweens created during the pass are appended behind `count` and wait for the next pass.
    const std::size_t count = m_Lists[list].size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Read by index on each turn because callbacks may append to the list while it is walked.
        const uint32_t index = m_Lists[list][i];
        const TweenSlot& slot = At(index);
        // The update type is compared again although it chose the list, so an entry whose slot now
        // has another type is skipped.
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
    // This reference is used again after outside code has run, here and in the methods below, so
    // creating a tween inside a callback must not move existing slots.
    TweenSlot& slot = At(i_Index);
    if (!slot.begun || slot.kind != eSlotKind::Value || slot.loops != 1 || i_Delta <= 0.0 ||
        slot.valueKind == tween_detail::eValueKind::Quaternion || slot.accessor.set == nullptr)
    {
        return false;
    }
    const double elapsed = slot.elapsed + i_Delta;
    // Both early returns leave the slot untouched, so Advance can take the same step from the
    // start. A step ending within the tolerance of the duration goes there too, since this path
    // never completes a tween. That also keeps a zero duration away from the division below.
    if (elapsed >= slot.duration - k_TimeEpsilon || (slot.hasTarget && !slot.target.IsAlive()))
    {
        return false;
    }
    slot.elapsed = elapsed;
    // With a single loop the loop index is 0, so neither yoyo nor incremental looping can alter
    // the result. Start 10, change 20 and an eased fraction of 0.25 give 15.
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

// A dead target kills the tween without completing it. Otherwise the delay is used up first, and
// what remains of the step carries over into play.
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
        // With a delay of 0.5, 0.45 already waited and a step of 0.1, play starts 0.05 in. The max
        // removes the tiny negative rest that the tolerance lets through.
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
        // Only a tween that has already begun ignores an empty step. One that begins in this step
        // is rendered even at 0, so its start value is written.
        return;
    }
    Step(i_Index, slot.elapsed + delta, true);
}

// Reads the start value when play begins, not when the tween is created, and derives the end and
// the change from it. Rewind leaves begun set, so later loops reuse this start.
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
                // The order matters: start * end applies the offset in the start's own frame,
                // while end * start would turn about the outer axes.
                end = tween_detail::ValueTraits<Quaternion>::Read(slot.start) * end;
            }
            tween_detail::ValueTraits<Quaternion>::Write(end, slot.to);
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!quaternion)
            {
                // With start 10 and setting 5, a relative tween ends at 15 (change 5) and an
                // absolute one at 5 (change -5).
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
    // Complete, Goto and a completing Kill begin silently. As begun is then set, a later Advance
    // does not run onStart either.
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

// Places the slot at an absolute time, clamped to its total, and returns true when that is the end
// and nothing killed it on the way. It does not set the complete flag: callers do, because
// rewinding and killing treat the end differently.
bool TweenStore::Render(uint32_t i_Index, double i_Elapsed, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    const double total = TotalDuration(slot);
    slot.elapsed = std::clamp(i_Elapsed, 0.0, total);
    const bool atEnd = slot.elapsed >= total - k_TimeEpsilon;
    if (atEnd)
    {
        // ApplyValue and RenderSequence test for the end without a tolerance, so the time must be
        // exactly the total for them to take their end branch.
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

// The complete flag lets this run once until Goto or a rewind clears it. A nested tween is only
// marked and reported, never stopped or killed, because its sequence may play it again.
void TweenStore::FinishCompletion(uint32_t i_Index, bool i_Fire)
{
    TweenSlot& slot = At(i_Index);
    if (slot.complete || slot.killed)
    {
        return;
    }
    // Set before the callback, so Complete called from inside it returns at once.
    slot.complete = true;
    if (slot.nested)
    {
        if (i_Fire && slot.onComplete)
        {
            slot.onComplete();
        }
        return;
    }
    // Cleared before onComplete, so a Goto from inside the callback can set the tween playing
    // again when autoKill is off.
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
        // The end belongs to the last loop at fraction 1. With duration 2 and 3 loops, the floor
        // below would turn 6 into loop 3 at fraction 0, one loop too far. Zero durations come here
        // too, which avoids dividing by them.
        loop = std::max(io_Slot.loops, 1) - 1;
    }
    else
    {
        const double loops = std::floor(io_Slot.elapsed / duration);
        loop = static_cast<int>(loops);
        fraction = (io_Slot.elapsed - loops * duration) / duration;
    }
    // Odd loops run backward, so a yoyo of 2 loops ends on its start value. Mirroring before the
    // ease makes the way back retrace the same curve.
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
        // Incremental adds the whole change once per finished loop: start 10, change 4, loop 2 and
        // eased 0.5 give 10 + 4 * 2.5 = 20. Quaternions have no such base and restart from the
        // same rotation.
        const float base = io_Slot.loopType == eLoopType::Incremental ? static_cast<float>(loop) : 0.0f;
        const float factor = base + eased;
        for (int i = 0; i < 4; ++i)
        {
            value[i] = io_Slot.start[i] + io_Slot.change[i] * factor;
        }
    }
    io_Slot.accessor.set(io_Slot.accessor.storage, value);
}

// Finds the loop and the local time for the elapsed time, then plays forward from the last
// rendered position, so a long step skips no loop.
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
    // With a length of 1, going from 0.8 to 2.3 finishes loop 0, rewinds, plays all of loop 1,
    // rewinds, and then renders loop 2 up to 0.3.
    while (slot.renderedLoop < loop && !slot.killed)
    {
        RenderLoop(i_Index, slot.renderedLoop, duration, i_Fire);
        ++slot.renderedLoop;
        // A backward loop starts where the forward one stopped, so there is no rewind before it.
        // After it the rewind is still needed: time never drops below a callback at 0, so only
        // Rewind arms that one again.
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
        // A child that has not begun has no start value to restore.
        if (child != k_NoSlot && At(child).begun)
        {
            Render(child, 0.0, false);
            // Left set, this would make FinishCompletion return early and drop the child's
            // onComplete in the next loop.
            At(child).complete = false;
            RewindNested(child);
        }
    }
    slot.renderedLocal = 0.0;
}

// Must follow the render at 0, which marks a nested sequence's callbacks at time 0 as fired;
// rewinding arms them again.
void TweenStore::RewindNested(uint32_t i_Index)
{
    TweenSlot& slot = At(i_Index);
    if (slot.kind == eSlotKind::Sequence)
    {
        slot.renderedLoop = 0;
        Rewind(i_Index);
    }
}

// The ease bends the time of the whole loop, not of single items, so an ease that turns back makes
// the time line run backward for a while. In a backward loop of length 4, local time 1 becomes x =
// 0.75 and target 3. RenderSequence has already ruled out a zero length.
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

// Stops at each boundary strictly between the two times, so that in a long step an item reaches
// its end before a later one starts. From 0 to 3 with boundaries 1 and 2, items are set at 1, 2
// and 3. This relies on boundaries being in ascending order.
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
                    // Marked even when silent, so a callback jumped over by Goto does not run on
                    // the next step.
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
        // For an item at 1 with length 2 and child delay 0.5, time 1.75 gives local 0.75 and child
        // time 0.25. At time 5 the cap holds them at 2 and 1.5.
        const double local = std::min(i_Time - item.start, item.length);
        const double childElapsed = local - child.delay;
        if (childElapsed < -k_TimeEpsilon)
        {
            // Only a child that has moved is put back. Rendering an untouched one would overwrite
            // a value that an earlier item may be driving.
            if (child.begun && (child.elapsed > 0.0 || child.complete))
            {
                Render(item.slot, 0.0, false);
                child.complete = false;
            }
            continue;
        }
        // A finished child is not written again, so a later item can take over the same value.
        if (child.complete && local >= item.length - k_TimeEpsilon)
        {
            continue;
        }
        if (!child.begun)
        {
            // The delay was already subtracted from childElapsed, so it is marked as used up.
            child.delayElapsed = child.delay;
            Begin(item.slot, i_Fire);
            // The child's onStart may have killed the whole sequence.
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
            // Moved off its end, the child may complete again later.
            child.complete = false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenStore::MarkKilled(uint32_t i_Index)
{
    // The slot is queued rather than freed, so callers up the stack can still read its killed
    // flag. Call this once per top-level slot, or the active count drops twice.
    TweenSlot& slot = At(i_Index);
    slot.killed = true;
    slot.playing = false;
    --m_ActiveTopLevel;
    m_ListsDirty = true;
    m_PendingFree.push_back(i_Index);
}

// With i_Complete the tween first jumps to its end, running onComplete but neither onStart nor
// onUpdate. Endless tweens have no end and are just killed. Nested ones are refused, since their
// sequence controls them.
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
    // onComplete may itself have killed the tween; going on would queue the slot twice.
    if (slot.killed)
    {
        return;
    }
    // Marked before onKill, so a Kill from inside that callback returns at once.
    MarkKilled(i_Index);
    if (slot.onKill)
    {
        slot.onKill();
    }
}

// Jumps to the end without onStart or onUpdate but runs onComplete. The tween outlives this when
// autoKill is off.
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

// Seconds count from the end of the delay, which is skipped. A time beyond the end is clamped and
// completes the tween.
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
    // Cleared first, so going to the end of a completed tween runs onComplete again.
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
