// Camera matrices and screen conversions. The world is y-up, z-forward, x-right (left-handed):
// the view matrix is the inverse of the camera's placement followed by a flip of z, so the
// camera's right is the screen's right and its forward goes into the screen as GL expects. The
// flip mirrors winding, which is why the renderer treats clockwise triangles as front faces.
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace engine
{
// Drops the camera from the world's list even when OnDisable did not run first, since Main()
// follows the raw pointers in that list.
Camera::~Camera()
{
    RenderWorld::Instance().Remove(*this);
}

// Picks in one pass: a tagged camera beats an untagged one, and among equals the lower depth wins.
// The comparison is strict, so on equal depths the earlier one in the list stays. With untagged
// depth -5, then tagged 3, then tagged 1, the choice moves along all three and ends on tagged 1.
// Null when no camera is registered.
Camera* Camera::Main()
{
    Camera* first = nullptr;
    for (Camera* camera : RenderWorld::Instance().Cameras())
    {
        if (camera->Object().CompareTag("MainCamera"))
        {
            if (first == nullptr || !first->Object().CompareTag("MainCamera") ||
                camera->m_Depth < first->m_Depth)
            {
                first = camera;
            }
        }
        else if (first == nullptr ||
                 (!first->Object().CompareTag("MainCamera") && camera->m_Depth < first->m_Depth))
        {
            first = camera;
        }
    }
    return first;
}

void Camera::SetGradient(const Color& i_Top, const Color& i_Bottom)
{
    m_GradientTop = i_Top;
    m_GradientBottom = i_Bottom;
    m_Clear = eCameraClear::Gradient;
}

Matrix4 Camera::ViewMatrix() const
{
    const Transform& t = GetTransform();
    // Position and rotation only: the object's scale must not stretch the view.
    const Matrix4 placement = glm::translate(Matrix4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

Matrix4 Camera::ProjectionMatrix(float i_Aspect) const
{
    return glm::perspective(glm::radians(m_FieldOfView), i_Aspect > 0.0f ? i_Aspect : 1.0f, m_Near, m_Far);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& i_World, int i_ScreenWidth, int i_ScreenHeight) const
{
    const float w = static_cast<float>(i_ScreenWidth);
    const float h = static_cast<float>(i_ScreenHeight);
    const Vector4 clip = ProjectionMatrix(w / h) * ViewMatrix() * Vector4(i_World, 1.0f);
    const float depth = glm::dot(i_World - GetTransform().Position(), GetTransform().Forward());
    // A w near zero means the point lies in the camera's own plane, where the divide would blow
    // up; the screen centre stands in.
    if (std::abs(clip.w) < 1e-6f)
    {
        return Vector3(w * 0.5f, h * 0.5f, depth);
    }
    const Vector3 ndc = Vector3(clip) / clip.w;
    // Half the range plus a half, with y turned over: ndc (0.5, 0.5) on 800x600 gives pixel (600,
    // 150). Behind the camera w is negative and x and y come out mirrored, so callers need to look
    // at the sign of z.
    return Vector3((ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, depth);
}

Ray Camera::ScreenPointToRay(const Vector2& i_Screen, int i_ScreenWidth, int i_ScreenHeight) const
{
    const float w = static_cast<float>(i_ScreenWidth);
    const float h = static_cast<float>(i_ScreenHeight);
    const Vector2 ndc(i_Screen.x / w * 2.0f - 1.0f, 1.0f - i_Screen.y / h * 2.0f);
    const Matrix4 inverse = glm::inverse(ProjectionMatrix(w / h) * ViewMatrix());
    // The pixel is taken back to the world at both ends of GL's depth range; each point needs its
    // own divide by w before the two can be subtracted.
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{GetTransform().Position(), glm::normalize(Vector3(farPoint - nearPoint))};
}

void Camera::OnEnable()
{
    RenderWorld::Instance().Add(*this);
}
void Camera::OnDisable()
{
    RenderWorld::Instance().Remove(*this);
}

Light::~Light()
{
    RenderWorld::Instance().Remove(*this);
}
Vector3 Light::Direction() const
{
    return GetTransform().Forward();
}
void Light::OnEnable()
{
    RenderWorld::Instance().Add(*this);
}
void Light::OnDisable()
{
    RenderWorld::Instance().Remove(*this);
}
}  // namespace engine
