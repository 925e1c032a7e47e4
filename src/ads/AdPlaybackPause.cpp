/*
 * Freezes and restores game time and sound around an ad, guarded by one static flag.
 */
#include "ads/AdPlaybackPause.h"

#include "framework/Utils.h"
#include "platform/core/Time.h"

namespace TorvinSDKSlim
{
void AdPlaybackPause::Begin()
{
    // A second Begin would save the 0 set by the first, leaving End nothing useful to restore.
    if (s_Active)
    {
        return;
    }
    s_Active = true;
    s_SavedTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    Utils::MuteAllAudioSources();
}

void AdPlaybackPause::End()
{
    if (!s_Active)
    {
        return;
    }
    s_Active = false;
    engine::Time::SetTimeScale(s_SavedTimeScale);
    Utils::UnMuteAllAudioSources();
}
}  // namespace TorvinSDKSlim
