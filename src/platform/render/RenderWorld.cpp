// Registration lists with swap-removal; each component keeps its own index in its list.
#include "platform/render/RenderWorld.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace engine
{
// The index stored in the component says where it sits in its list, with -1 meaning unregistered.
// That makes a repeated add harmless and lets RemoveFrom find the entry without a search.
template <class T>
void RenderWorld::AddTo(std::vector<T*>& io_List, T& i_Item)
{
    int32_t& io_Index = i_Item.m_RegistryIndex;
    if (io_Index >= 0)
    {
        return;
    }
    io_Index = static_cast<int32_t>(io_List.size());
    io_List.push_back(&i_Item);
}

template <class T>
void RenderWorld::RemoveFrom(std::vector<T*>& io_List, T& i_Item)
{
    int32_t& io_Index = i_Item.m_RegistryIndex;
    // A component removed by its disable hook can be removed again by its destructor.
    if (io_Index < 0)
    {
        return;
    }
    const auto index = static_cast<std::size_t>(io_Index);
    // Removing A from [A, B, C] moves C into slot 0 and gives it index 0, leaving [C, B]. If the
    // item is itself the last entry, these writes change nothing, and its index must be reset
    // after them.
    T* last = io_List.back();
    io_List[index] = last;
    last->m_RegistryIndex = io_Index;
    io_List.pop_back();
    io_Index = -1;
}

RenderWorld::RenderWorld()
{
    m_Renderers.reserve(1024);
    m_Cameras.reserve(4);
    m_Lights.reserve(4);
}

RenderWorld& RenderWorld::Instance()
{
    static RenderWorld s_World;
    return s_World;
}

void RenderWorld::Add(MeshRenderer& i_Renderer)
{
    AddTo(m_Renderers, i_Renderer);
}
void RenderWorld::Remove(MeshRenderer& i_Renderer)
{
    RemoveFrom(m_Renderers, i_Renderer);
}
void RenderWorld::Add(Camera& i_Camera)
{
    AddTo(m_Cameras, i_Camera);
}
void RenderWorld::Remove(Camera& i_Camera)
{
    RemoveFrom(m_Cameras, i_Camera);
}
void RenderWorld::Add(Light& i_Light)
{
    AddTo(m_Lights, i_Light);
}
void RenderWorld::Remove(Light& i_Light)
{
    RemoveFrom(m_Lights, i_Light);
}
}  // namespace engine
