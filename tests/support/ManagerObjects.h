#pragma once
// The framework's managers laid out as the game's scene lays them out: an object "Managers" that
// holds the registry, and one child object a manager.
#include "framework/Managers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace testsupport
{
class ManagerObjects
{
  public:
    explicit ManagerObjects(engine::Engine& i_Engine)
        : m_Engine(i_Engine),
          m_Root(i_Engine.CreateObject("Managers")),
          m_Registry(m_Root.AddComponent<TorvinSDKSlim::Managers>())
    {
    }

    TorvinSDKSlim::Managers& Registry() { return m_Registry; }
    // A child object of "Managers".
    engine::SceneObject& Child(const char* i_Name)
    {
        return m_Engine.CreateObject(i_Name, &m_Root.GetTransform());
    }
    // Manager T on a child object of its own.
    template <class T>
    T& Add(const char* i_Name)
    {
        return Child(i_Name).AddComponent<T>();
    }

  private:
    engine::Engine& m_Engine;
    engine::SceneObject& m_Root;
    TorvinSDKSlim::Managers& m_Registry;
};
}  // namespace testsupport
