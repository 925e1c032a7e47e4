#pragma once
// The live cameras, lights and mesh renderers, kept current by the components' enable and
// disable hooks so the renderer never walks the scene tree. Removal swaps with the last entry,
// so registering and unregistering are O(1) and order inside a list is not meaningful.
#include <cstdint>
#include <vector>

namespace engine
{
class Camera;
class Light;
class MeshRenderer;

class RenderWorld
{
  public:
    static RenderWorld& Instance();

    const std::vector<MeshRenderer*>& Renderers() const { return m_Renderers; }
    const std::vector<Camera*>& Cameras() const { return m_Cameras; }
    const std::vector<Light*>& Lights() const { return m_Lights; }

    void Add(MeshRenderer& i_Renderer);
    void Remove(MeshRenderer& i_Renderer);
    void Add(Camera& i_Camera);
    void Remove(Camera& i_Camera);
    void Add(Light& i_Light);
    void Remove(Light& i_Light);

  private:
    RenderWorld();
    template <class T>
    static void AddTo(std::vector<T*>& io_List, T& i_Item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& io_List, T& i_Item);
    std::vector<MeshRenderer*> m_Renderers;
    std::vector<Camera*> m_Cameras;
    std::vector<Light*> m_Lights;
};
}  // namespace engine
