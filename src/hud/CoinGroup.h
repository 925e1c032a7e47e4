#pragma once
// A coin amount shown with an icon. SetCoins writes the amount and, when asked, pops the icon
// (its Scaler restarted). CoinUpdater is the coin group that follows the stored coin total: it
// shows the total at once when enabled and every new total as it is written, popping each time
// when AutoPopAnimation is on — so each landing coin pops the HUD counter.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine
{
class RectTransform;
class Text;
}  // namespace engine

namespace TorvinSDKSlim
{
class Scaler;

class CoinGroup : public engine::Component
{
  public:
    static constexpr const char* k_CoinChild = "Coin";

    // The icon: where granted coins start, or land.
    engine::RectTransform* CoinTarget() const { return m_CoinTarget.Get(); }

    virtual void SetRefs();
    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override {}
    virtual void SetCoins(int i_Value, bool i_PopAnim);
    void SetCoinText(int i_Value);
    void Pop();

    const engine::Text* CoinText() const { return m_CoinText.Get(); }

  protected:
    engine::Ref<engine::Text> m_CoinText;
    engine::Ref<Scaler> m_TextScaler;
    engine::Ref<engine::RectTransform> m_CoinTarget;
    engine::Ref<Scaler> m_IconScaler;
};

class CoinUpdater : public CoinGroup
{
  public:
    bool AutoPopAnimation = true;

    void OnEnable() override;
    void OnDisable() override;
    virtual void CoinsChanged(int i_Value);
};
}  // namespace TorvinSDKSlim
