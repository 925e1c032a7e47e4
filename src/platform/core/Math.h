#pragma once
// Vector, quaternion and colour types shared by every layer.
#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine
{
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace Colors
{
inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Clear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace Colors

namespace Axis
{
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Axis

inline Quaternion IdentityRotation()
{
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual order for a
// y-up, z-forward world).
Quaternion EulerDegrees(const Vector3& i_Degrees);
Vector3 ToEulerDegrees(const Quaternion& i_Rotation);

inline float Clamp01(float i_Value)
{
    return i_Value < 0.0f ? 0.0f : (i_Value > 1.0f ? 1.0f : i_Value);
}
inline float Lerp(float i_A, float i_B, float i_T)
{
    return i_A + (i_B - i_A) * i_T;
}
}  // namespace engine
