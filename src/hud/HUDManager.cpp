/*
 * Splits each coin grant into flights of pooled images and credits the stored total as they land.
 * AnimateCoins claims a slot in a fixed array and starts one CoinFlight routine per image; the
 * landing callback goes through ReceiveCoins to CreditShare, which closes the grant when nothing
 * is left. Flights carry the grant's serial rather than a pointer, because a slot can be settled
 * and reused while images are still in the air. Resets and disabling go through SettleAll. The
 * remaining code finds the HUD's children, writes the level label and forwards presses to the
 * input manager.
 */
#include "hud/HUDManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "gameplay/InputManager.h"
#include "gameplay/PoolManager.h"
#include "hud/CoinGroup.h"
#include "hud/SpriteLerpAnim.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim
{
void HUDManager::OnCreateEvent()
{
    Singleton<HUDManager>::OnCreateEvent();
    const engine::Transform& root = GetTransform();
    // The lookups go by child name, and an empty ref is tolerated: later uses test it first.
    m_InputButton = ExtensionMethods::FindDeepChild<ExtendedButton>(root, "Input");
    m_CoinUpdater = ExtensionMethods::FindDeepChild<CoinUpdater>(root, "Top Coins");
    m_LevelText = ExtensionMethods::FindDeepChild<engine::Text>(root, "Level ID");
}

void HUDManager::Start()
{
    Singleton<HUDManager>::Start();
    Init();
}

void HUDManager::Init()
{
    UpdateCurrentLevelText();
}

void HUDManager::OnEnable()
{
    if (ExtendedButton* input = m_InputButton.Get())
    {
        input->OnDownEvent.Subscribe<&HUDManager::InputDown>(this);
        input->OnUpEvent.Subscribe<&HUDManager::InputUp>(this);
    }
    GameManager::OnGameReset.Subscribe<&HUDManager::OnReset>(this);
    GameManager::OnLevelReset.Subscribe<&HUDManager::OnReset>(this);
    UpdateCurrentLevelText();
}

void HUDManager::OnDisable()
{
    Singleton<HUDManager>::OnDisable();
    SettleAll();
    if (ExtendedButton* input = m_InputButton.Get())
    {
        input->OnDownEvent.Unsubscribe<&HUDManager::InputDown>(this);
        input->OnUpEvent.Unsubscribe<&HUDManager::InputUp>(this);
    }
    GameManager::OnGameReset.Unsubscribe<&HUDManager::OnReset>(this);
    GameManager::OnLevelReset.Unsubscribe<&HUDManager::OnReset>(this);
}

void HUDManager::UpdateCurrentLevelText()
{
    engine::Text* label = m_LevelText.Get();
    StorageManager* storage = StorageManager::Find();
    if (label == nullptr || storage == nullptr)
    {
        return;
    }
    // The prefix fills indexes 0 to 5 and the number overwrites the terminator at 6, so level 12
    // gives 8 characters. The length is passed explicitly because to_chars writes no terminator.
    char text[24] = "Level ";
    constexpr std::size_t k_Prefix = 6;
    const auto result = std::to_chars(text + k_Prefix, text + sizeof(text), storage->CurrentLevel());
    label->SetText(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void HUDManager::OnReset()
{
    SettleAll();
    UpdateCurrentLevelText();
}

void HUDManager::InputDown(const engine::PointerEventData& /*i_Event*/)
{
    InputManager::Instance().InputDown();
}

void HUDManager::InputUp(const engine::PointerEventData& /*i_Event*/)
{
    InputManager::Instance().InputUp();
}

void HUDManager::AnimateCoins(int i_CoinAmount, engine::RectTransform& i_SpawnRectTransform,
                              GrantCallback i_Callback)
{
    CoinUpdater* counter = m_CoinUpdater.Get();
    engine::RectTransform* target = counter != nullptr ? counter->CoinTarget() : nullptr;
    // Without a counter icon the spawn rectangle stands in as the target, since the overload needs
    // a reference. The null parent leaves that choice to CoinFlight.
    AnimateCoins(i_CoinAmount, i_SpawnRectTransform, target != nullptr ? *target : i_SpawnRectTransform,
                 std::move(i_Callback), nullptr);
}

void HUDManager::AnimateCoins(int i_CoinAmount, engine::RectTransform& i_SpawnRectTransform,
                              engine::RectTransform& i_TargetRectTransform, GrantCallback i_Callback,
                              engine::Transform* i_Parent)
{
    if (i_CoinAmount < 1)
    {
        LOG_WARNING(Name(), "AnimateCoins", "a grant of ", i_CoinAmount, " coins credits nothing");
        // The callback still runs, so a caller that waits for it to carry on is not left hanging.
        ExtensionMethods::InvokeSafe(i_Callback);
        return;
    }
    const CoinUIAnimData& data = m_HUDVars().CoinUIAnimData;
    // An AmountCoins of zero has to stop here, as it would become the divisor of the share below.
    if (data.AmountCoins < 1 || !Object().ActiveInHierarchy())
    {
        // No image can carry the coins (or no flight can run): credit them at once.
        AddCoins(i_CoinAmount);
        ExtensionMethods::InvokeSafe(i_Callback);
        return;
    }
    auto free =
        std::find_if(m_Grants.begin(), m_Grants.end(), [](const Grant& i_Grant) { return !i_Grant.active; });
    if (free == m_Grants.end())
    {
        // More grants at once than the HUD tracks: the oldest is settled to make room.
        auto oldest = std::min_element(m_Grants.begin(), m_Grants.end(),
                                       [](const Grant& a, const Grant& b) { return a.serial < b.serial; });
        // What the evicted grant still owes is credited now and its callback dropped. Its images
        // may land later, but their serial no longer matches an active grant, so they add nothing.
        AddCoins(std::max(oldest->toCredit, 0));
        oldest->active = false;
        oldest->callback = {};
        free = oldest;
    }
    // Shares round up, so the image count is worked out again from the share. With AmountCoins 10
    // and a grant of 25, images is 10, perImage is ceil(2.5) = 3 and imageCount is ceil(8.33) = 9:
    // eight landings credit 3 each and the last credits the remaining 1.
    const int images = std::min(data.AmountCoins, i_CoinAmount);
    const int perImage =
        static_cast<int>(std::ceil(static_cast<float>(i_CoinAmount) / static_cast<float>(images)));
    const int imageCount =
        static_cast<int>(std::ceil(static_cast<float>(i_CoinAmount) / static_cast<float>(perImage)));

    Grant& grant = *free;
    grant.active = true;
    grant.serial = m_NextSerial++;
    grant.toCredit = i_CoinAmount;
    grant.perImage = perImage;
    grant.callback = std::move(i_Callback);
    m_FullAmountCoinsToReceive = i_CoinAmount;
    m_AmountCoinsReceivedPerAnim = perImage;

    // The flights outlive this call, so they hold Refs and resolve them after their delay instead
    // of keeping raw references.
    const engine::Ref<engine::RectTransform> spawn(&i_SpawnRectTransform);
    const engine::Ref<engine::RectTransform> target(&i_TargetRectTransform);
    const engine::Ref<engine::Transform> parent(i_Parent);
    for (int i = 0; i < imageCount; ++i)
    {
        StartRoutine(
            CoinFlight(data.DelayBetweenCoins * static_cast<float>(i), grant.serial, spawn, target, parent));
    }
}

engine::Routine HUDManager::CoinFlight(float i_Delay, unsigned i_Serial,
                                       engine::Ref<engine::RectTransform> i_Spawn,
                                       engine::Ref<engine::RectTransform> i_Target,
                                       engine::Ref<engine::Transform> i_Parent)
{
    co_await engine::WaitForSeconds{i_Delay};
    if (FindGrant(i_Serial) == nullptr)
    {
        co_return;  // settled while this image waited
    }
    engine::SceneObject* coin = PoolManager::Instance().Dequeue(ePoolType::CoinUI);
    CoinLerpAnim* anim = coin != nullptr ? coin->GetComponent<CoinLerpAnim>() : nullptr;
    engine::RectTransform* spawn = i_Spawn.Get();
    CoinUpdater* counter = m_CoinUpdater.Get();
    // When a counter exists, its icon is the landing point, and if that icon is missing the share
    // is credited without a flight. i_Target serves as the landing point only when there is no
    // counter.
    engine::RectTransform* landing = counter != nullptr ? counter->CoinTarget() : i_Target.Get();
    if (anim == nullptr || spawn == nullptr || landing == nullptr)
    {
        // Nothing to fly: the share is credited as if it had landed.
        if (coin != nullptr)
        {
            PoolManager::Instance().Queue(ePoolType::CoinUI, *coin);
        }
        CreditShare(i_Serial);
        co_return;
    }
    engine::Transform* parent = i_Parent.Get();
    if (parent == nullptr)
    {
        parent = i_Target.Get() != nullptr ? &i_Target.Get()->GetTransform() : &landing->GetTransform();
    }
    coin->GetTransform().SetParent(parent, true);
    anim->GrantTag = static_cast<int>(i_Serial);
    // The HUD may be gone by the time the coin lands, so the callback holds a Ref instead of this.
    const engine::Ref<HUDManager> self(this);
    anim->Animate(*spawn, *landing, m_HUDVars().CoinUIAnimData.AnimData,
                  [self](SpriteLerpAnim& i_Coin)
                  {
                      if (HUDManager* hud = self.Get())
                      {
                          hud->ReceiveCoins(i_Coin);
                      }
                  });
}

void HUDManager::ReceiveCoins(SpriteLerpAnim& i_CoinAnimated)
{
    // The tag is read and cleared before the image returns to the pool, where another grant could
    // pick it up. Crediting comes last because it may run the grant's callback, which may start a
    // new grant that needs images.
    const int serial = i_CoinAnimated.GrantTag;
    i_CoinAnimated.GrantTag = -1;
    PoolManager::Instance().Queue(ePoolType::CoinUI, i_CoinAnimated.Object());
    // Serials start at 1, and -1 marks an image that carries no grant.
    if (serial > 0)
    {
        CreditShare(static_cast<unsigned>(serial));
    }
}

HUDManager::Grant* HUDManager::FindGrant(unsigned i_Serial)
{
    for (Grant& grant : m_Grants)
    {
        if (grant.active && grant.serial == i_Serial)
        {
            return &grant;
        }
    }
    return nullptr;
}

void HUDManager::CreditShare(unsigned i_Serial)
{
    Grant* grant = FindGrant(i_Serial);
    if (grant == nullptr)
    {
        return;
    }
    // The last image may carry less than a full share: with 1 coin left and perImage 3 it credits
    // 1 and toCredit drops to -2, which is why the code below clamps at zero and tests for <= 0.
    AddCoins(std::min(grant->toCredit, grant->perImage));
    grant->toCredit -= grant->perImage;
    // The public count follows the newest grant, the one holding the last serial handed out.
    if (grant->serial == m_NextSerial - 1)
    {
        m_FullAmountCoinsToReceive = std::max(grant->toCredit, 0);
    }
    if (grant->toCredit <= 0)
    {
        grant->active = false;
        // The slot is released and the callback moved out before the call, so a callback that
        // starts a new grant can reuse this slot without overwriting the function being run.
        GrantCallback callback = std::move(grant->callback);
        grant->callback = {};
        ExtensionMethods::InvokeSafe(callback);
    }
}

void HUDManager::SettleAll()
{
    bool settled = false;
    for (Grant& grant : m_Grants)
    {
        if (grant.active)
        {
            settled = true;
            AddCoins(std::max(grant.toCredit, 0));
            grant.active = false;
            grant.toCredit = 0;
            grant.callback = {};
        }
    }
    m_FullAmountCoinsToReceive = 0;
    if (!settled)
    {
        return;
    }
    StopAllRoutines();
    // Coins still in the air stop where they are when their tweens are killed: take them back.
    if (PoolManager* found = PoolManager::Find())
    {
        PoolManager& pools = *found;
        const auto active = pools.ActiveObjects.find(ePoolType::CoinUI);
        if (active != pools.ActiveObjects.end())
        {
            // Walks backwards, so that an entry leaving the list as its coin is queued does not
            // shift those still to visit.
            for (std::size_t i = active->second.List.size(); i-- > 0;)
            {
                if (engine::SceneObject* coin = active->second.List[i].Get())
                {
                    pools.Queue(ePoolType::CoinUI, *coin);
                }
            }
        }
    }
}

void HUDManager::AddCoins(int i_Amount)
{
    if (i_Amount <= 0)
    {
        return;
    }
    StorageManager& storage = StorageManager::Instance();
    storage.SetCoinsAmount(storage.CoinsAmount() + i_Amount);
}

int HUDManager::PendingCoins() const
{
    int pending = 0;
    for (const Grant& grant : m_Grants)
    {
        pending += grant.active ? std::max(grant.toCredit, 0) : 0;
    }
    return pending;
}

int HUDManager::ActiveGrants() const
{
    return static_cast<int>(
        std::count_if(m_Grants.begin(), m_Grants.end(), [](const Grant& i_Grant) { return i_Grant.active; }));
}
}  // namespace TorvinSDKSlim
