/*
 * Drives a window that promotes one of several games with a clip, a line of text and a button to
 * its store page. Start decides by the launch count whether it opens, and from then on the level
 * events do: a level start hides it, a level load may bring it back. Enabling picks a new game and
 * text. Once the player closes the window, it stays away until enough levels have been won or
 * lost. A missing video codec keeps it closed altogether.
 */
#include "ads/promo/CrossPromoVid.h"

#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "platform/video/VideoCodecLoader.h"
#include "platform/video/VideoPlayer.h"

namespace TorvinSDKSlim
{
namespace
{
// Zero stands for no storage. Start then leaves the window as it is, while onLevelLoaded treats it
// like any launch but the first.
int LaunchCount()
{
    const StorageManager* storage = StorageManager::Find();
    return storage != nullptr ? storage->GameLaunchCount() : 0;
}
}  // namespace

const AdConfiguration* CrossPromoVid::CurrentAd() const
{
    // The index is checked at each use, so an empty list or no pick yet gives null rather than a
    // bad element.
    return m_CurrentAd >= 0 && m_CurrentAd < static_cast<int>(m_AdConfigs.size())
               ? &m_AdConfigs[static_cast<std::size_t>(m_CurrentAd)]
               : nullptr;
}

void CrossPromoVid::Awake()
{
    m_GameManager = engine::FindObjectOfType<GameManager>(true);
    // In lockstep (a capture, a bot's run) the picks do not follow the data folder's launch count,
    // so the same run gives the same picture however often the folder was launched before.
    m_Random.Seed(0x5eed'c105'5e11ULL ^ static_cast<uint64_t>(engine::Time::Lockstep() ? 0 : LaunchCount()));
    if (engine::RectTransform* parent = m_Parent.Get())
    {
        // Read before any slide. Show uses it as the end point, so reading it in the middle of a
        // slide would shift the window for good.
        m_RestX = parent->AnchoredPosition().x;
    }
    if (engine::Button* close = m_CloseBtn.Get())
    {
        const engine::Ref<CrossPromoVid> self(this);
        close->AddClickListener(
            [self]
            {
                if (CrossPromoVid* window = self.Get())
                {
                    window->closeWindow();
                }
            });
    }
    if (engine::VideoPlayer* player = m_VideoPlayer.Get())
    {
        // Whether a codec is there is known once the player has tried its first clip, on its
        // worker, by which time the window may be sliding in: it goes again.
        const engine::Ref<CrossPromoVid> self(this);
        player->OnErrorReceived().Subscribe(engine::EventToken::Make(),
                                            [self](const std::string&)
                                            {
                                                CrossPromoVid* window = self.Get();
                                                if (window != nullptr && window->VideoUnavailable())
                                                {
                                                    window->Hide();
                                                }
                                            });
    }
    // Without a game manager no level event reaches the window, and m_Subscribed stays false so
    // that OnDestroy removes nothing.
    if (m_GameManager.Get() != nullptr)
    {
        GameManagerBase::OnLevelStarted.Subscribe<&CrossPromoVid::onLevelStarted>(this);
        GameManagerBase::OnLevelLoaded.Subscribe<&CrossPromoVid::onLevelLoaded>(this);
        GameManagerBase::OnLevelFailedNoContinue.Subscribe<&CrossPromoVid::onLevelFailed>(this);
        GameManagerBase::OnLevelCompleted.Subscribe<&CrossPromoVid::onLevelCompleted>(this);
        m_Subscribed = true;
    }
}

void CrossPromoVid::OnDestroy()
{
    // The events outlive the window; a destroyed window must not stay on their lists.
    if (m_Subscribed)
    {
        GameManagerBase::OnLevelStarted.Unsubscribe<&CrossPromoVid::onLevelStarted>(this);
        GameManagerBase::OnLevelLoaded.Unsubscribe<&CrossPromoVid::onLevelLoaded>(this);
        GameManagerBase::OnLevelFailedNoContinue.Unsubscribe<&CrossPromoVid::onLevelFailed>(this);
        GameManagerBase::OnLevelCompleted.Unsubscribe<&CrossPromoVid::onLevelCompleted>(this);
        m_Subscribed = false;
    }
}

void CrossPromoVid::Start()
{
    // This setting bypasses the launch count entirely, on later launches as well as the first.
    if (ShowOnFirstLaunch)
    {
        Show();
        return;
    }
    const int launches = LaunchCount();
    if (launches == 1)
    {
        Hide();
    }
    else if (launches >= 2)
    {
        Show();
    }
}

void CrossPromoVid::OnEnable()
{
    if (!m_AdConfigs.empty())
    {
        // The result is used directly as an index, which relies on the upper bound being
        // exclusive: three games give 0, 1 or 2.
        m_CurrentAd = m_Random.RangeInt(0, static_cast<int>(m_AdConfigs.size()));
        // A player that a download pointed at its file keeps playing that file.
        engine::VideoPlayer* player = m_VideoPlayer.Get();
        if (player != nullptr && player->Source() != engine::VideoPlayer::eSource::Url)
        {
            player->SetClip(m_AdConfigs[static_cast<std::size_t>(m_CurrentAd)].VideoClip);
        }
    }
    if (!m_PromoTexts.empty())
    {
        if (engine::Text* text = m_Promotext.Get())
        {
            const int line = m_Random.RangeInt(0, static_cast<int>(m_PromoTexts.size()));
            text->SetText(m_PromoTexts[static_cast<std::size_t>(line)]);
        }
    }
    const engine::Ref<CrossPromoVid> self(this);
    for (engine::Button* button : {m_PlayBtn.Get(), m_VideoButton.Get()})
    {
        if (button != nullptr)
        {
            // Enabling happens again and again. Without this each showing would add a listener,
            // and one click would open the store several times.
            button->RemoveAllClickListeners();
            button->AddClickListener(
                [self]
                {
                    if (CrossPromoVid* window = self.Get())
                    {
                        window->onPlay();
                    }
                });
        }
    }
}

void CrossPromoVid::onLevelCompleted()
{
    ++m_GameWonCounter;
}

void CrossPromoVid::onLevelFailed()
{
    ++m_GameOverCounter;
}

void CrossPromoVid::onLevelStarted()
{
    // Hides without touching the counters or m_StartCounters, so the window can return at the next
    // level load.
    Hide();
}

void CrossPromoVid::onLevelLoaded()
{
    // Until the player closes the window it returns at each level load, except on the first
    // launch. After that a counter has to reach its limit: with a game over limit of 3, the load
    // after the third loss shows it. The window hears this while hidden because its subscriptions
    // last until OnDestroy.
    if ((!m_StartCounters && LaunchCount() != 1) || m_GameOverCounter >= ShowGameOverCountdown ||
        m_GameWonCounter >= ShowGameWonCountdown)
    {
        Show();
    }
}

bool CrossPromoVid::VideoUnavailable()
{
    // Only a codec known to be missing counts. While that is still undecided the window may open,
    // and the player's error handler hides it later.
    if (engine::video::CodecState() != engine::video::eCodecState::Missing)
    {
        return false;
    }
    // Show asks at many level loads, so the warning is logged just once.
    if (!m_ToldUnavailable)
    {
        m_ToldUnavailable = true;
        LOG_WARNING(Object().Name(), "Show",
                    "the promotion window stays closed: ", engine::video::CodecError());
    }
    return true;
}

void CrossPromoVid::Show()
{
    // Comes before the resets, so a refused showing leaves the counters as they were.
    if (VideoUnavailable())
    {
        return;
    }
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    m_StartCounters = false;
    Object().SetActive(true);
    engine::RectTransform* parent = m_Parent.Get();
    const engine::TweenId id(Object().InstanceId());
    // The slide runs under this object's id. A second Show during it, say from Start and then a
    // level load, lets it finish instead of jumping back to the beginning.
    if (parent == nullptr || engine::Tweens::IsTweening(id))
    {
        return;
    }
    // From the mirrored rest position, so a slide cut short (a game reset kills tweens) never
    // leaves the window somewhere else for the next showing.
    const float y = parent->AnchoredPosition().y;
    // A rest position of 200 starts the slide at -200; the height stays as it is.
    parent->SetAnchoredPosition({-m_RestX, y});
    engine::UiTweens::AnchoredPosition(*parent, {m_RestX, y}, k_SlideDuration)
        .SetUpdate(engine::eUpdateType::Normal, true)
        .SetId(id);
}

void CrossPromoVid::closeWindow()
{
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    // Set only here, on the player's own close. It ends the showing at each load and makes the
    // counters decide, starting from zero.
    m_StartCounters = true;
    Hide();
}

void CrossPromoVid::Hide()
{
    Object().SetActive(false);
}

void CrossPromoVid::onPlay()
{
    const AdConfiguration* ad = CurrentAd();
    // The Android id alone decides whether the click does anything; the iOS id is merely passed
    // along.
    if (ad == nullptr || ad->AndroidAppID.empty())
    {
        return;
    }
    Utils::OpenCrossPromoUrlStore(ad->AndroidAppID, ad->IOSAppID);
}
}  // namespace TorvinSDKSlim
