#pragma once
// A template (prefab) is a function that builds an object tree under a fresh root. Instantiate
// runs it with hooks held back, then activates the new tree as one piece, so components see
// their fully built children when their creation hooks run. Templates are cheap to copy.
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine
{
class SceneObject;

class Template
{
  public:
    using Builder = std::function<void(SceneObject& i_Root)>;

    Template() = default;
    Template(std::string i_Name, Builder i_Builder)
        : m_Data(std::make_shared<const Data>(Data{std::move(i_Name), std::move(i_Builder)}))
    {
    }

    explicit operator bool() const { return m_Data != nullptr && static_cast<bool>(m_Data->builder); }
    const std::string& Name() const
    {
        static const std::string s_Empty;
        return m_Data ? m_Data->name : s_Empty;
    }
    void Build(SceneObject& i_Root) const { m_Data->builder(i_Root); }
    bool operator==(const Template& i_Other) const { return m_Data == i_Other.m_Data; }

  private:
    struct Data
    {
        std::string name;
        Builder builder;
    };
    std::shared_ptr<const Data> m_Data;
};
}  // namespace engine
