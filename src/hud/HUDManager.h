#pragma once
// The HUD: the level label, the stored coin total, the full-screen input surface through which
// the finger reaches the input manager, and coin grants. A grant flies a handful of pooled coin
// images from a rectangle into the HUD counter; each landing credits its share to the stored
// total, so the counter ticks up as the coins land, and the grant's callback runs once, after its
// last coin.
//
// Coins are never lost or counted twice: every grant keeps its own count, so a grant started while
// another is still landing leaves the first one's coins and callback alone; and a game or level
// reset, or the HUD going away, while coins are in the air credits what is left of every grant at
// once (their callbacks are dropped: the reset has already moved the game on).
#include <array>
#include <functional>

#include "framework/GameConfig.h"
#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine
{
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace TorvinSDKSlim
{
class CoinUpdater;
class ExtendedButton;
class SpriteLerpAnim;

class HUDManager : public Singleton<HUDManager>
{
  public:
    using GrantCallback = std::function<void()>;
    static constexpr int k_MaxGrants = 4;

    engine::Ref<ExtendedButton> m_InputButton;
    engine::Ref<CoinUpdater> m_CoinUpdater;
    engine::Ref<engine::Text> m_LevelText;
    // The newest grant's coins not yet credited, and the coins each of its images carries.
    int m_FullAmountCoinsToReceive = 0;
    int m_AmountCoinsReceivedPerAnim = 0;

    static const HUDVariablesEditor& m_HUDVars() { return GameConfig::Instance()->HUD; }

    // Grants coins flying from i_SpawnRectTransform into the HUD counter.
    void AnimateCoins(int i_CoinAmount, engine::RectTransform& i_SpawnRectTransform,
                      GrantCallback i_Callback);
    // The coins always land on the HUD counter; i_TargetRectTransform is their parent when no
    // i_Parent is given.
    void AnimateCoins(int i_CoinAmount, engine::RectTransform& i_SpawnRectTransform,
                      engine::RectTransform& i_TargetRectTransform, GrantCallback i_Callback,
                      engine::Transform* i_Parent);
    void ReceiveCoins(SpriteLerpAnim& i_CoinAnimated);

    void UpdateCurrentLevelText();
    void Init();
    void OnReset();
    void InputDown(const engine::PointerEventData& i_Event);
    void InputUp(const engine::PointerEventData& i_Event);

    // Coins granted and not yet credited, over every grant in progress.
    int PendingCoins() const;
    int ActiveGrants() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void OnCreateEvent() override;

  private:
    struct Grant
    {
        int toCredit = 0;
        int perImage = 0;
        unsigned serial = 0;
        bool active = false;
        GrantCallback callback;
    };

    engine::Routine CoinFlight(float i_Delay, unsigned i_Serial, engine::Ref<engine::RectTransform> i_Spawn,
                               engine::Ref<engine::RectTransform> i_Target,
                               engine::Ref<engine::Transform> i_Parent);
    Grant* FindGrant(unsigned i_Serial);
    // Credits one image's share of a grant; finishes the grant after its last share.
    void CreditShare(unsigned i_Serial);
    // Credits what is left of every grant at once and forgets them; returns flying coins.
    void SettleAll();
    static void AddCoins(int i_Amount);

    std::array<Grant, k_MaxGrants> m_Grants;
    unsigned m_NextSerial = 1;
};
}  // namespace TorvinSDKSlim
