#pragma once
// The cross-promotion window: a small sliding window that plays a clip of another of the
// studio's games with a promotional line, and a play button that opens that game's store page.
//
// Showing rules: after a launch other than the first it comes at every level load until the
// player closes it; after that it returns once ShowGameWonCountdown levels were won or
// ShowGameOverCountdown lost for good since it was last shown. A level start hides it. The
// component sits on the window's own object: showing activates it, and each activation picks a
// game and a line at random (from the window's own random stream), and gives the player that
// game's clip, unless a download (VideoAdPlayer) has pointed the player at a file of its own.
// Where no video can play at all (the game was installed without its video codec) the window
// never shows, and one log line says why.
#include <string>
#include <vector>

#include "ads/promo/AdConfiguration.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace engine
{
class Button;
class RectTransform;
class Text;
class VideoPlayer;
}  // namespace engine

namespace TorvinSDKSlim
{
class GameManager;

class CrossPromoVid : public engine::Component
{
  public:
    static constexpr float k_SlideDuration = 0.25f;
    static constexpr const char* k_StoreEvent = "OpenCrossPromoUrlStore";

    // Authored.
    engine::Ref<engine::Button> m_PlayBtn;
    engine::Ref<engine::Button> m_CloseBtn;
    engine::Ref<engine::RectTransform> m_Parent;
    engine::Ref<engine::Text> m_Promotext;
    engine::Ref<engine::VideoPlayer> m_VideoPlayer;
    engine::Ref<engine::Button> m_VideoButton;  // the button on the video player's own object
    std::vector<std::string> m_PromoTexts;
    std::vector<AdConfiguration> m_AdConfigs;
    int ShowGameOverCountdown = 3;
    int ShowGameWonCountdown = 3;
    bool ShowOnFirstLaunch = false;

    int GameOverCounter() const { return m_GameOverCounter; }
    int GameWonCounter() const { return m_GameWonCounter; }
    bool StartCounters() const { return m_StartCounters; }
    // The game picked for this showing, or nullptr before the first.
    const AdConfiguration* CurrentAd() const;

    void Show();
    void closeWindow();
    void onPlay();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void onLevelStarted();
    void onLevelLoaded();
    void onLevelFailed();
    void onLevelCompleted();
    void Hide();
    // True (logging why, once) when no clip can play in this process.
    bool VideoUnavailable();

    int m_CurrentAd = -1;
    int m_GameOverCounter = 0;
    int m_GameWonCounter = 0;
    bool m_StartCounters = false;
    bool m_Subscribed = false;
    bool m_ToldUnavailable = false;
    float m_RestX = 0.0f;  // where the window rests, read from m_Parent on creation
    // Picks draw from a stream of their own, so showing the window never shifts the game's
    // seeded sequence (the level layouts); seeded per launch, or alike for every run in lockstep.
    engine::Random m_Random;
    engine::Ref<GameManager> m_GameManager;
};
}  // namespace TorvinSDKSlim
