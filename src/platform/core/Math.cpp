/*
 * Converts between Euler angles in degrees and quaternions, with the same rotation order both
 * ways.
 */
#include "platform/core/Math.h"

namespace engine
{
Quaternion EulerDegrees(const Vector3& i_Degrees)
{
    const Vector3 r = glm::radians(i_Degrees);
    const Quaternion qx = glm::angleAxis(r.x, Axis::Right);
    const Quaternion qy = glm::angleAxis(r.y, Axis::Up);
    const Quaternion qz = glm::angleAxis(r.z, Axis::Forward);
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& i_Rotation)
{
    // Inverse of EulerDegrees (y * x * z order).
    const glm::mat3 m = glm::mat3_cast(i_Rotation);
    const float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin would return NaN.
    float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // With x near 90 degrees either way, y and z turn about the same axis, so z stays 0 and y
        // carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(Vector3(x, y, z));
}
}  // namespace engine
