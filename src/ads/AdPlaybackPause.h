#pragma once
// While a full-screen ad is on screen the game stands still and is silent: the first Begin keeps
// the time scale and sets it to 0, and mutes every playing audio source; End puts both back.
// Begin and End pair up by flag, not by count, so a repeated Begin or End from a duplicated ad
// callback changes nothing. Main thread only.
namespace TorvinSDKSlim
{
class AdPlaybackPause
{
  public:
    static void Begin();
    static void End();
    static bool IsActive() { return s_Active; }
    static float SavedTimeScale() { return s_SavedTimeScale; }

  private:
    static inline bool s_Active = false;
    static inline float s_SavedTimeScale = 1.0f;
};
}  // namespace TorvinSDKSlim
