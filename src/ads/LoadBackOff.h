#pragma once
// Without a second try a format whose load failed stays empty until something else happens to ask
// for it (for a rewarded video: never). A failed load is therefore asked for again after a wait
// that doubles with each failure in a row, from k_FirstDelaySeconds up to k_MaxDelaySeconds of
// real time, so a network without fill is not hammered and a network that recovers is used again
// within a minute. A fill starts the count again. An ad unit id the network refuses is not
// retried: no attempt can mend a configuration fault, and it is logged where it is refused.
namespace TorvinSDKSlim
{
class LoadBackOff
{
  public:
    static constexpr float k_FirstDelaySeconds = 2.0f;
    static constexpr float k_MaxDelaySeconds = 64.0f;

    // Notes a failed load; the seconds to wait before the next attempt, or a negative value when
    // this failure is not retried.
    float OnFailed(int i_ErrorCode);
    void OnLoaded() { m_Failures = 0; }
    int FailuresInARow() const { return m_Failures; }

  private:
    int m_Failures = 0;
};
}  // namespace TorvinSDKSlim
