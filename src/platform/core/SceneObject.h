/*
 * Ties an object to its components and implements the searches over them and over the tree.
 * Components enter through AddComponent, which hands ownership to AttachComponent; the searches
 * then walk m_Components in list order and follow the Transform links to children and parents. The
 * inline members of Component and Ref stand at the end because they need the complete SceneObject.
 * A Ref stores only a handle id and resolves it through the HandleTable on each Get.
 */
#pragma once
// A scene object: name, active flag, tag, physics layer, a unique id, a transform and the
// components it owns. The engine owns scene objects; everyone else holds Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine
{
class Scene;
class Engine;

class SceneObject
{
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_Name; }
    // Assigns in place: a name of the same length or shorter reuses the old storage.
    void SetName(std::string_view i_Name) { m_Name.assign(i_Name); }
    int InstanceId() const { return m_InstanceId; }
    HandleId Id() const { return m_Handle; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs the enable/disable (and first-time creation) hooks of everything whose
    // active-in-hierarchy state changes, synchronously, parents before children.
    void SetActive(bool i_Active);

    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string i_Tag) { m_Tag = std::move(i_Tag); }
    bool CompareTag(std::string_view i_Tag) const { return m_Tag == i_Tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int i_Layer) { m_Layer = i_Layer; }

    bool IsPendingDestroy() const { return m_PendingDestroy; }
    Scene* GetScene() const { return m_Scene; }
    Engine& GetEngine() const { return *m_Engine; }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }
    SceneObject* Parent() const;

    // Adds a component; on an object active in the hierarchy its creation and enable hooks run
    // before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... i_Args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(i_Args)...);
        // The reference outlives the move: m_Components holds pointers, so its growth does not
        // relocate the component.
        T& ref = *component;
        // The type record is fetched here, where T is known; AttachComponent sees only the
        // Component base.
        AttachComponent(std::move(component), ComponentTypeOf<T>());
        return ref;
    }

    // Returns the first match in list order, or nullptr. The dynamic_cast also accepts classes
    // derived from T, so a search for a base class finds them.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_Components)
        {
            // A component marked destroyed can still sit in the list, so it has to be passed over.
            if (!c->m_Destroyed)
            {
                if (T* t = dynamic_cast<T*>(c.get()))
                {
                    return t;
                }
            }
        }
        return nullptr;
    }

    // Appends to o_Out without clearing it; GetComponentsInChildren relies on this to gather a
    // whole tree in one vector.
    template <class T>
    void GetComponents(std::vector<T*>& o_Out) const
    {
        for (const auto& c : m_Components)
        {
            if (!c->m_Destroyed)
            {
                if (T* t = dynamic_cast<T*>(c.get()))
                {
                    o_Out.push_back(t);
                }
            }
        }
    }

    // Depth-first, this object first; inactive objects only on request.
    template <class T>
    T* GetComponentInChildren(bool i_IncludeInactive = false) const
    {
        // An inactive object ends the search of its entire branch, so its children are not looked
        // at either.
        if (!i_IncludeInactive && !m_ActiveInHierarchy)
        {
            return nullptr;
        }
        if (T* t = GetComponent<T>())
        {
            return t;
        }
        for (Transform* child : m_Transform.Children())
        {
            // The first hit wins in depth-first order: a match deep below the first child is
            // returned before one on the second child itself.
            if (T* t = child->Object().GetComponentInChildren<T>(i_IncludeInactive))
            {
                return t;
            }
        }
        return nullptr;
    }

    // Takes the same walk as GetComponentInChildren but does not stop at a hit, so matches on an
    // object come before those of its children.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& o_Out, bool i_IncludeInactive = false) const
    {
        if (!i_IncludeInactive && !m_ActiveInHierarchy)
        {
            return;
        }
        GetComponents<T>(o_Out);
        for (Transform* child : m_Transform.Children())
        {
            child->Object().GetComponentsInChildren<T>(o_Out, i_IncludeInactive);
        }
    }

    // This object, then its parents upward.
    template <class T>
    T* GetComponentInParent(bool i_IncludeInactive = false) const
    {
        for (const SceneObject* o = this; o != nullptr; o = o->Parent())
        {
            // An inactive object is skipped but the walk goes on, unlike in the downward search:
            // from an inactive child, a component on its active parent is still found.
            if (i_IncludeInactive || o->m_ActiveInHierarchy)
            {
                if (T* t = o->GetComponent<T>())
                {
                    return t;
                }
            }
        }
        return nullptr;
    }

    // The list as stored; unlike the searches, it can include components marked destroyed.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    // Private, so outside code can neither create nor delete an object; that is left to the
    // friends above.
    SceneObject(Engine& i_Engine, std::string i_Name);
    ~SceneObject();
    void AttachComponent(std::unique_ptr<Component> i_Component, const ComponentType& i_Type);

    Engine* m_Engine;
    Scene* m_Scene = nullptr;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    int m_InstanceId = 0;
    HandleId m_Handle;
    // A new object is active by its own flag but not yet in the hierarchy, so searches downward
    // that skip inactive objects return nothing from it until the flag below is set.
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    // SetActive tests m_Destroyed and not this flag, so an object that is only pending can still
    // be switched.
    bool m_PendingDestroy = false;
    bool m_Destroyed = false;
    bool m_Building = false;  // created inside a template or scene build; hooks wait for its end
    // Declared before m_Components and therefore destroyed after it: the transform still exists
    // while the components' destructors run.
    Transform m_Transform;
    std::vector<std::unique_ptr<Component>> m_Components;
};

inline Transform& Component::GetTransform() const
{
    return m_Object->GetTransform();
}
inline const std::string& Component::Name() const
{
    return m_Object->Name();
}
inline bool Component::IsPendingDestroy() const
{
    // A pending object makes all its components count as pending, without a flag being set on each
    // of them.
    return m_Destroyed || m_Object->IsPendingDestroy();
}

// Searches the component's own object, so the result can be this very component if it matches T.
template <class T>
T* Component::GetComponent() const
{
    return m_Object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool i_IncludeInactive) const
{
    return m_Object->GetComponentInChildren<T>(i_IncludeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool i_IncludeInactive) const
{
    return m_Object->GetComponentInParent<T>(i_IncludeInactive);
}

template <class T>
Ref<T>::Ref(T* i_Target)
{
    // A null target leaves m_Id at its default value.
    if (i_Target != nullptr)
    {
        // A transform is referenced by the id of its object, and Get takes the same way back
        // through GetTransform.
        if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>)
        {
            m_Id = i_Target->Object().Id();
        }
        else if constexpr (std::is_base_of_v<Component, std::remove_const_t<T>>)
        {
            // Through the base: a component class may have a member of its own named Id.
            m_Id = static_cast<const Component*>(i_Target)->Id();
        }
        else
        {
            m_Id = i_Target->Id();
        }
    }
}

template <class T>
T* Ref<T>::Get() const
{
    // Looked up on every call with no pointer cached here, so callers should test each result for
    // nullptr.
    void* p = HandleTable::Instance().Resolve(m_Id);
    if (p == nullptr)
    {
        return nullptr;
    }
    if constexpr (std::is_same_v<std::remove_const_t<T>, SceneObject>)
    {
        return static_cast<SceneObject*>(p);
    }
    else if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>)
    {
        return &static_cast<SceneObject*>(p)->GetTransform();
    }
    else
    {
        static_assert(std::is_base_of_v<Component, T>,
                      "Ref<T> needs a scene object, a transform or a component");
        // The table hands back a void pointer, so the first cast must name the type that was
        // registered, which AttachComponent makes Component*. Casting straight to T* could give a
        // wrong address when Component is not at the start of T.
        return static_cast<T*>(static_cast<Component*>(p));
    }
}
}  // namespace engine
