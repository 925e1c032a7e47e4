#include "ads/LoadBackOff.h"

#include <algorithm>

#include "platform/sdk/MediationSdk.h"

namespace TorvinSDKSlim
{
float LoadBackOff::OnFailed(int i_ErrorCode)
{
    if (i_ErrorCode == engine::sdk::eMediationError::InvalidAdUnitId)
    {
        return -1.0f;
    }
    // Counted up to the cap only, so a network without fill for days cannot overflow it.
    float delay = k_FirstDelaySeconds;
    for (int i = 0; i < m_Failures && delay < k_MaxDelaySeconds; ++i)
    {
        delay *= 2.0f;
    }
    m_Failures = std::min(m_Failures + 1, 32);
    return std::min(delay, k_MaxDelaySeconds);
}
}  // namespace TorvinSDKSlim
