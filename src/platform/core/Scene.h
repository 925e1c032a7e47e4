#pragma once
// Scenes: named sets of root objects built by registered builder functions. One scene is
// active; a second, "KeepAlive", holds objects that survive scene loads. An asynchronous load
// builds the new scene with its hooks held back, reports progress 0.9 when ready, and replaces
// the current scene once activation is allowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class SceneObject;

class Scene
{
  public:
    explicit Scene(std::string i_Name) : m_Name(std::move(i_Name)) {}
    const std::string& Name() const { return m_Name; }
    const std::vector<SceneObject*>& Roots() const { return m_Roots; }
    bool IsLoaded() const { return m_Loaded; }

  private:
    friend class Engine;
    friend class Transform;
    std::string m_Name;
    std::vector<SceneObject*> m_Roots;
    bool m_Loaded = false;
};

class AsyncSceneLoad
{
  public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool i_Allow) { m_AllowActivation = i_Allow; }
    const std::string& SceneName() const { return m_SceneName; }

  private:
    friend class Engine;
    std::string m_SceneName;
    float m_Progress = 0.0f;
    bool m_Done = false;
    bool m_AllowActivation = true;
    Scene* m_Staged = nullptr;
};

using SceneBuilder = std::function<void(Scene& i_Scene)>;
}  // namespace engine
