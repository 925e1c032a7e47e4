/*
 * Keeps live pointers in one growing vector of slots and recycles dead slots through a free list
 * linked by index inside the slots themselves.
 */
#include "platform/core/Handle.h"

namespace engine
{
HandleTable& HandleTable::Instance()
{
    static HandleTable s_Table;
    return s_Table;
}

HandleTable::HandleTable()
{
    m_Slots.reserve(4096);
    // Slot 0 is a placeholder, so index 0 can also mark the end of the free list.
    m_Slots.push_back(Slot{});
}

HandleId HandleTable::Register(void* i_Pointer)
{
    uint32_t index = m_FreeHead;
    if (index != 0)
    {
        m_FreeHead = m_Slots[index].nextFree;
    }
    else
    {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.push_back(Slot{});
    }
    Slot& slot = m_Slots[index];
    slot.pointer = i_Pointer;
    slot.nextFree = 0;
    ++m_Live;
    return HandleId{index, slot.generation};
}

void HandleTable::Unregister(HandleId i_Id)
{
    if (Resolve(i_Id) == nullptr)
    {
        return;
    }
    Slot& slot = m_Slots[i_Id.index];
    slot.pointer = nullptr;
    // Slot 5 at generation 1 comes back as (5, 2), so the old (5, 1) no longer resolves.
    ++slot.generation;
    slot.nextFree = m_FreeHead;
    m_FreeHead = i_Id.index;
    --m_Live;
}
}  // namespace engine
