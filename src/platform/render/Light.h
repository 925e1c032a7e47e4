#pragma once
// The scene's directional light: it shines along its transform's forward (+z). The first live
// light is used; with none, objects get a default light from above and in front. The ambient
// colour is added to every lit surface whatever its orientation.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine
{
class Light : public Component
{
  public:
    ~Light() override;

    const Color& LightColor() const { return m_Color; }
    void SetLightColor(const Color& i_Color) { m_Color = i_Color; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float i_Intensity) { m_Intensity = i_Intensity; }
    const Color& Ambient() const { return m_Ambient; }
    void SetAmbient(const Color& i_Ambient) { m_Ambient = i_Ambient; }
    // Direction the light travels, in world space.
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderWorld;
    Color m_Color{1.0f, 0.97f, 0.92f, 1.0f};
    float m_Intensity = 1.0f;
    Color m_Ambient{0.35f, 0.37f, 0.42f, 1.0f};
    int32_t m_RegistryIndex = -1;
};
}  // namespace engine
