#pragma once
// Generational handles: users hold (index, generation) pairs, never raw pointers. A slot's
// generation grows when its object dies, so every handle to a dead object reads as dead and
// nothing dangles. Index 0 is never handed out, so a default handle is always dead.
#include <concepts>
#include <cstdint>
#include <vector>

namespace engine
{
struct HandleId
{
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
    bool IsNull() const { return index == 0; }
};

// Things that carry a handle (scene objects and components): Id() gives their HandleId.
template <class C>
concept HasHandle = requires(const C& i_Object)
{
    {
        i_Object.Id()
        } -> std::same_as<HandleId>;
};

class HandleTable
{
  public:
    static HandleTable& Instance();

    HandleId Register(void* i_Pointer);
    void Unregister(HandleId i_Id);
    void* Resolve(HandleId i_Id) const
    {
        if (i_Id.index == 0 || i_Id.index >= m_Slots.size())
        {
            return nullptr;
        }
        const Slot& slot = m_Slots[i_Id.index];
        return slot.generation == i_Id.generation ? slot.pointer : nullptr;
    }
    std::size_t LiveCount() const { return m_Live; }

  private:
    HandleTable();
    struct Slot
    {
        void* pointer = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    std::vector<Slot> m_Slots;
    uint32_t m_FreeHead = 0;
    std::size_t m_Live = 0;
};
}  // namespace engine
