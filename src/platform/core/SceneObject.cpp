/*
 * Gives components their identity when they join an object, and passes state changes on to the
 * engine. The active and enabled setters store the new flag first and notify afterwards, so the
 * engine finds the new state in place. Routine calls go to the engine's scheduler with the
 * component as owner.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

namespace engine
{
namespace
{
int s_NextComponentInstanceId = -1;  // components count down, objects count up: never equal
}

SceneObject::SceneObject(Engine& i_Engine, std::string i_Name)
    : m_Engine(&i_Engine), m_Name(std::move(i_Name)), m_Transform(*this)
{
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Parent() const
{
    Transform* parent = m_Transform.Parent();
    return parent != nullptr ? &parent->Object() : nullptr;
}

void SceneObject::SetActive(bool i_Active)
{
    // Repeating the current value notifies nobody, and a destroyed object keeps its flag.
    if (m_ActiveSelf == i_Active || m_Destroyed)
    {
        return;
    }
    m_ActiveSelf = i_Active;
    m_Engine->OnActiveChanged(*this);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> i_Component, const ComponentType& i_Type)
{
    // Taken before the move below empties i_Component; the component itself stays at its address.
    Component& component = *i_Component;
    component.m_Object = this;
    component.m_Type = &i_Type;
    component.m_Handle = HandleTable::Instance().Register(&component);
    component.m_InstanceId = s_NextComponentInstanceId--;
    m_Components.push_back(std::move(i_Component));
    // Comes last because hooks may run from here, and they may use the object, type and handle set
    // above.
    m_Engine->OnComponentAttached(component);
}

void Component::SetEnabled(bool i_Enabled)
{
    if (m_Enabled == i_Enabled)
    {
        return;
    }
    m_Enabled = i_Enabled;
    m_Object->GetEngine().OnEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine i_Routine)
{
    return m_Object->GetEngine().Routines().Start(*this, std::move(i_Routine));
}

void Component::StopRoutine(RoutineHandle& i_Handle)
{
    m_Object->GetEngine().Routines().Stop(i_Handle);
    // Clears the caller's own handle too, so it no longer names the stopped routine.
    i_Handle = {};
}

void Component::StopAllRoutines()
{
    m_Object->GetEngine().Routines().StopAllOf(*this);
}
}  // namespace engine
