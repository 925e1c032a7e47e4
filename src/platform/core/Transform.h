#pragma once
// Position, rotation and scale of a scene object, local to its parent, and the hierarchy itself.
// World values are derived through the parents and cached; a change marks the subtree dirty
// (a dirty node's descendants are always dirty, so marking stops early).
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
class SceneObject;

class Transform
{
  public:
    explicit Transform(SceneObject& i_Owner) : m_Object(&i_Owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *m_Object; }

    // Local values.
    const Vector3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& i_Position);
    const Quaternion& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& i_Rotation);
    Vector3 LocalEulerAngles() const { return ToEulerDegrees(m_LocalRotation); }
    void SetLocalEulerAngles(const Vector3& i_Degrees) { SetLocalRotation(EulerDegrees(i_Degrees)); }
    const Vector3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& i_Scale);

    // World values.
    Vector3 Position() const;
    void SetPosition(const Vector3& i_Position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& i_Rotation);
    Vector3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    Vector3 LossyScale() const;
    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vector3 TransformPoint(const Vector3& i_Local) const;
    Vector3 InverseTransformPoint(const Vector3& i_World) const;
    Vector3 TransformDirection(const Vector3& i_Local) const { return Rotation() * i_Local; }

    Vector3 Forward() const { return Rotation() * Axis::Forward; }
    Vector3 Right() const { return Rotation() * Axis::Right; }
    Vector3 Up() const { return Rotation() * Axis::Up; }

    void Translate(const Vector3& i_Delta) { SetPosition(Position() + i_Delta); }
    // Rotates about the object's own axes by Euler degrees.
    void Rotate(const Vector3& i_Degrees) { SetLocalRotation(m_LocalRotation * EulerDegrees(i_Degrees)); }

    // Hierarchy.
    Transform* Parent() const { return m_Parent; }
    // Re-parents; with i_WorldPositionStays the world position, rotation and scale are kept.
    // Activation hooks run when the move changes whether the object is active in the hierarchy.
    void SetParent(Transform* i_Parent, bool i_WorldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int i_Index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int i_Index);
    Transform* Root();
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view i_Name) const;
    bool IsChildOf(const Transform& i_Other) const;

  private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty() const;
    void DetachFromParent();
    void AttachTo(Transform* i_Parent, int i_Index);

    SceneObject* m_Object;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vector3 m_LocalPosition{0.0f};
    Quaternion m_LocalRotation = IdentityRotation();
    Vector3 m_LocalScale{1.0f};
    mutable Matrix4 m_World{1.0f};
    mutable bool m_WorldDirty = true;
};
}  // namespace engine
