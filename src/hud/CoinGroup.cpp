/*
 * Finds the label, the icon and their Scalers among the children, then writes amounts into the
 * label and restarts the icon's Scaler on request. Awake fills the refs through SetRefs, and a
 * missing label or icon turns its own step into a no-op. The updater drives the same path from
 * storage change events between enable and disable.
 */
#include "hud/CoinGroup.h"

#include <charconv>

#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "hud/Animators.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
void CoinGroup::SetRefs()
{
    m_CoinText = GetComponentInChildren<engine::Text>(true);
    if (const engine::Text* text = m_CoinText.Get())
    {
        m_TextScaler = text->GetComponentInChildren<Scaler>(true);
    }
    m_CoinTarget = ExtensionMethods::FindDeepChild<engine::RectTransform>(GetTransform(), k_CoinChild);
    if (const engine::RectTransform* icon = m_CoinTarget.Get())
    {
        m_IconScaler = icon->GetComponentInChildren<Scaler>(true);
    }
}

void CoinGroup::Awake()
{
    SetRefs();
}

void CoinGroup::SetCoinText(int i_Value)
{
    engine::Text* text = m_CoinText.Get();
    if (text == nullptr)
    {
        return;
    }
    // Formatted in place: the label's storage is reused, nothing is allocated per change.
    char digits[16];
    // The longest int, -2147483648, takes 11 characters, so 16 are enough; to_chars adds no
    // terminator, hence the explicit length.
    const auto result = std::to_chars(digits, digits + sizeof(digits), i_Value);
    text->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void CoinGroup::SetCoins(int i_Value, bool i_PopAnim)
{
    SetCoinText(i_Value);
    if (i_PopAnim)
    {
        Pop();
    }
}

void CoinGroup::Pop()
{
    if (Scaler* scaler = m_IconScaler.Get())
    {
        scaler->StopAnimation();
        scaler->StartAnimation();
    }
}

void CoinUpdater::OnEnable()
{
    CoinGroup::OnEnable();
    StorageManager::OnCoinsAmountChanged.Subscribe<&CoinUpdater::CoinsChanged>(this);
    // Changes made while disabled were not delivered here, so the current total is read once,
    // without a pop.
    SetCoins(StorageManager::Instance().CoinsAmount(), false);
}

void CoinUpdater::OnDisable()
{
    CoinGroup::OnDisable();
    StorageManager::OnCoinsAmountChanged.Unsubscribe<&CoinUpdater::CoinsChanged>(this);
}

void CoinUpdater::CoinsChanged(int i_Value)
{
    SetCoins(i_Value, AutoPopAnimation);
}
}  // namespace TorvinSDKSlim
