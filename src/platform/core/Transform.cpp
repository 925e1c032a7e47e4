/*
 * Keeps parent links, child lists and cached world matrices consistent. Setters write local values
 * and mark the subtree dirty, and LocalToWorld recomputes on the next read. World setters convert
 * into the parent's space and then go through the local ones. Re-parenting records the world
 * values, changes the links, restores the values if asked and only then tells the engine. A
 * transform without a parent is a root, which the scene lists instead.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace engine
{
void Transform::MarkDirty() const
{
    if (m_WorldDirty)
    {
        return;  // descendants of a dirty node are dirty already
    }
    m_WorldDirty = true;
    for (const Transform* child : m_Children)
    {
        child->MarkDirty();
    }
}

void Transform::SetLocalPosition(const Vector3& i_Position)
{
    m_LocalPosition = i_Position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& i_Rotation)
{
    // Kept at unit length, so that multiplying rotations down the parent chain brings in no
    // scaling.
    m_LocalRotation = glm::normalize(i_Rotation);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& i_Scale)
{
    m_LocalScale = i_Scale;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorld() const
{
    if (m_WorldDirty)
    {
        // Applied from right to left: scale, rotation, translation. Without rotation, the point
        // (1,0,0) under scale 2 and position (5,0,0) lands at (7,0,0).
        Matrix4 local = glm::translate(Matrix4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                        glm::scale(Matrix4(1.0f), m_LocalScale);
        // Asking the parent first also cleans the chain above, which upholds the rule behind the
        // early stop in MarkDirty: nothing below a dirty node is clean.
        m_World = m_Parent != nullptr ? m_Parent->LocalToWorld() * local : local;
        m_WorldDirty = false;
    }
    return m_World;
}

Vector3 Transform::Position() const
{
    if (m_Parent == nullptr)
    {
        return m_LocalPosition;
    }
    // The fourth column of the matrix holds the translation; glm indexes by column.
    return Vector3(LocalToWorld()[3]);
}

void Transform::SetPosition(const Vector3& i_Position)
{
    if (m_Parent == nullptr)
    {
        SetLocalPosition(i_Position);
        return;
    }
    // The 1 in w makes the parent's translation count: under an unrotated, unscaled parent at
    // (10,0,0), a target of (12,0,0) becomes local (2,0,0).
    SetLocalPosition(Vector3(glm::inverse(m_Parent->LocalToWorld()) * Vector4(i_Position, 1.0f)));
}

Quaternion Transform::Rotation() const
{
    // Combines the rotations alone instead of reading them from the matrix, where scale would be
    // mixed in.
    return m_Parent == nullptr ? m_LocalRotation : m_Parent->Rotation() * m_LocalRotation;
}

void Transform::SetRotation(const Quaternion& i_Rotation)
{
    // Solves parent * local = world for local. The inverse has to stand on the left, since
    // quaternion products do not commute.
    SetLocalRotation(m_Parent == nullptr ? i_Rotation : glm::inverse(m_Parent->Rotation()) * i_Rotation);
}

Vector3 Transform::LossyScale() const
{
    // Multiplies axis by axis and ignores rotation, so it is only an approximation for a rotated
    // child under an uneven parent scale.
    return m_Parent == nullptr ? m_LocalScale : m_Parent->LossyScale() * m_LocalScale;
}

Vector3 Transform::TransformPoint(const Vector3& i_Local) const
{
    return Vector3(LocalToWorld() * Vector4(i_Local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& i_World) const
{
    return Vector3(glm::inverse(LocalToWorld()) * Vector4(i_World, 1.0f));
}

Transform* Transform::GetChild(int i_Index) const
{
    if (i_Index < 0 || i_Index >= static_cast<int>(m_Children.size()))
    {
        return nullptr;
    }
    return m_Children[static_cast<std::size_t>(i_Index)];
}

int Transform::SiblingIndex() const
{
    if (m_Parent != nullptr)
    {
        const auto& siblings = m_Parent->m_Children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    if (const Scene* scene = m_Object->GetScene())
    {
        const auto& roots = scene->Roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), m_Object) - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int i_Index)
{
    if (m_Parent == nullptr)
    {
        return;
    }
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, when the list is one shorter: with three siblings two remain, so
    // an index of 5 becomes 2 and puts this one last.
    const auto index = static_cast<std::size_t>(std::clamp(i_Index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->m_Parent != nullptr)
    {
        t = t->m_Parent;
    }
    return t;
}

Transform* Transform::Find(std::string_view i_Name) const
{
    for (Transform* child : m_Children)
    {
        if (child->Object().Name() == i_Name)
        {
            return child;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself, so SetParent can refuse both itself and its descendants
// with one test.
bool Transform::IsChildOf(const Transform& i_Other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Parent)
    {
        if (t == &i_Other)
        {
            return true;
        }
    }
    return false;
}

// Undoes the link on both sides; entering the object among the scene's roots is left to the
// caller.
void Transform::DetachFromParent()
{
    if (m_Parent == nullptr)
    {
        return;
    }
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
    MarkDirty();
}

void Transform::AttachTo(Transform* i_Parent, int i_Index)
{
    // Expects a transform already taken out of its old list. Nothing is removed here, so skipping
    // DetachFromParent would leave it listed under two parents.
    m_Parent = i_Parent;
    if (i_Parent != nullptr)
    {
        const auto index = static_cast<std::size_t>(std::clamp(i_Index, 0, i_Parent->ChildCount()));
        i_Parent->m_Children.insert(i_Parent->m_Children.begin() + static_cast<std::ptrdiff_t>(index), this);
    }
    MarkDirty();
}

void Transform::SetParent(Transform* i_Parent, bool i_WorldPositionStays)
{
    if (i_Parent == m_Parent)
    {
        return;
    }
    if (i_Parent != nullptr && i_Parent->IsChildOf(*this))
    {
        return;  // a parent cannot move below its own descendant
    }
    // Read before the links change, because these values come from the old parent chain.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = m_Object->ActiveInHierarchy();
    Scene* scene = m_Object->m_Scene;

    if (m_Parent != nullptr)
    {
        DetachFromParent();
    }
    else if (scene != nullptr)
    {
        auto& roots = scene->m_Roots;
        roots.erase(std::remove(roots.begin(), roots.end(), m_Object), roots.end());
    }

    if (i_Parent != nullptr)
    {
        AttachTo(i_Parent, i_Parent->ChildCount());
        Scene* newScene = i_Parent->Object().m_Scene;
        if (newScene != scene)
        {
            // Every object carries its own scene pointer, so a move to another scene must update
            // the whole subtree. The stack takes the place of recursion.
            std::vector<Transform*> stack{this};
            while (!stack.empty())
            {
                Transform* t = stack.back();
                stack.pop_back();
                t->m_Object->m_Scene = newScene;
                stack.insert(stack.end(), t->m_Children.begin(), t->m_Children.end());
            }
        }
    }
    else if (scene != nullptr)
    {
        // An object that loses its parent stays in its scene and becomes the last root.
        scene->m_Roots.push_back(m_Object);
        MarkDirty();
    }

    if (i_WorldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = m_Parent != nullptr ? m_Parent->LossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale per axis: world scale 6 under a parent scale of 2
        // gives local 3. Where the parent's scale is zero, the world value is taken undivided to
        // avoid a division by zero.
        SetLocalScale(Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Called last, so hooks that run from here see the final parent, scene and local values.
    m_Object->GetEngine().OnParentChanged(*m_Object, wasActive);
}
}  // namespace engine
