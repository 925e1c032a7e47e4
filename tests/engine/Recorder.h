#pragma once
// Test fixture pieces: components that write every hook they receive into one shared log.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace enginetest
{
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

class Recorder : public engine::Component
{
  public:
    std::string label = "?";
    void Awake() override { Log().push_back(label + ".Awake"); }
    void OnEnable() override { Log().push_back(label + ".OnEnable"); }
    void Start() override { Log().push_back(label + ".Start"); }
    void Update() override { Log().push_back(label + ".Update"); }
    void FixedUpdate() override { Log().push_back(label + ".FixedUpdate"); }
    void LateUpdate() override { Log().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Log().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Log().push_back(label + ".OnDestroy"); }
};

template <int Order>
class OrderedRecorder : public Recorder
{
  public:
    static constexpr int k_ExecutionOrder = Order;
};

inline engine::SceneObject& MakeRecorded(engine::Engine& i_Engine, const std::string& i_Name,
                                         engine::Transform* i_Parent = nullptr)
{
    // Built inactive so the label is in place before the first hook runs.
    engine::SceneObject& object = i_Engine.CreateObject(i_Name, i_Parent);
    object.SetActive(false);
    object.AddComponent<Recorder>().label = i_Name;
    object.SetActive(true);
    return object;
}

inline std::vector<std::string> Take()
{
    std::vector<std::string> out;
    out.swap(Log());
    return out;
}

// Only the entries whose hook name is one of those given.
inline std::vector<std::string> Only(const std::vector<std::string>& i_Log,
                                     std::initializer_list<std::string> i_Hooks)
{
    std::vector<std::string> out;
    for (const std::string& entry : i_Log)
    {
        const std::string hook = entry.substr(entry.find('.') + 1);
        for (const std::string& h : i_Hooks)
        {
            if (hook == h)
            {
                out.push_back(entry);
            }
        }
    }
    return out;
}
}  // namespace enginetest
