#pragma once
// What the player was shown of ads between two level ends, for the bot's level lines: whether a
// banner was on screen, and how many interstitials and rewarded videos (watched to the end) came.
// Listens to the ads manager's global holders for as long as it lives. Main thread only.
#include <string>

#include "framework/AdEvents.h"
#include "platform/core/Event.h"

namespace scene
{
class AdsSeen
{
  public:
    AdsSeen();
    ~AdsSeen();
    AdsSeen(const AdsSeen&) = delete;
    AdsSeen& operator=(const AdsSeen&) = delete;

    // "none", or the kinds seen since the last call joined by '+', e.g. "banner+interstitial" or
    // "banner+rewarded*2"; then starts counting again (a banner still on screen counts again).
    std::string Take();

  private:
    bool m_BannerVisible = false;
    bool m_BannerSeen = false;
    int m_Interstitials = 0;
    int m_Rewarded = 0;
    TorvinSDKSlim::AdCallbackId m_Interstitial = 0;
    TorvinSDKSlim::AdCallbackId m_Video = 0;
    engine::EventToken m_Token = engine::EventToken::Make();
};
}  // namespace scene
