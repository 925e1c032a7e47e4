#pragma once
// A perspective camera. Position and rotation come from its object's transform; it looks along
// the transform's forward (+z) with the transform's up. The background is a solid colour or a
// vertical gradient (top colour at the top of the screen). With several live cameras the one with
// the lowest depth draws first; Main() is the first live camera tagged "MainCamera", else the
// first live camera.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine
{
enum class eCameraClear
{
    SolidColor,
    Gradient,
    DepthOnly,  // keeps what earlier cameras drew
};

struct Ray
{
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component
{
  public:
    ~Camera() override;

    static Camera* Main();

    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float i_VerticalDegrees) { m_FieldOfView = i_VerticalDegrees; }
    float NearClip() const { return m_Near; }
    float FarClip() const { return m_Far; }
    void SetClipPlanes(float i_Near, float i_Far)
    {
        m_Near = i_Near;
        m_Far = i_Far;
    }
    int Depth() const { return m_Depth; }
    void SetDepth(int i_Depth) { m_Depth = i_Depth; }

    eCameraClear ClearMode() const { return m_Clear; }
    void SetClearMode(eCameraClear i_Mode) { m_Clear = i_Mode; }
    const Color& BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(const Color& i_Color) { m_Background = i_Color; }
    const Color& GradientTop() const { return m_GradientTop; }
    const Color& GradientBottom() const { return m_GradientBottom; }
    // Also switches the clear mode to Gradient.
    void SetGradient(const Color& i_Top, const Color& i_Bottom);

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float i_Aspect) const;

    // Screen pixels: origin top-left, y down (as Input). z of the result is the distance in front
    // of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& i_World, int i_ScreenWidth, int i_ScreenHeight) const;
    Ray ScreenPointToRay(const Vector2& i_Screen, int i_ScreenWidth, int i_ScreenHeight) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    int m_Depth = 0;
    eCameraClear m_Clear = eCameraClear::SolidColor;
    Color m_Background{0.19f, 0.30f, 0.47f, 1.0f};
    Color m_GradientTop{0.45f, 0.70f, 0.95f, 1.0f};
    Color m_GradientBottom{0.95f, 0.85f, 0.75f, 1.0f};
    int32_t m_RegistryIndex = -1;
};
}  // namespace engine
