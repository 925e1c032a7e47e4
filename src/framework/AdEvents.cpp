#include "framework/AdEvents.h"

#include <charconv>

namespace TorvinSDKSlim
{
IAdNetworkError::IAdNetworkError(std::string_view i_Code, std::string i_Description)
    : description(std::move(i_Description))
{
    int parsed = 0;
    const char* begin = i_Code.data();
    const char* end = begin + i_Code.size();
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    code = (ec == std::errc{} && ptr == end && begin != end) ? parsed : 0;
}

std::string IAdNetworkError::ToString() const
{
    return std::to_string(code) + " : " + description;
}

namespace
{
template <class Holder>
void SetPlacement(Holder& o_Holder, std::string_view i_PlacementId)
{
    if (i_PlacementId != k_NoPlacement)
    {
        o_Holder.PlacementId.assign(i_PlacementId);
    }
}
}  // namespace

void BannerEvents::ResetCallbacks(const BannerEvents& i_GlobalEvents, BannerShown i_Shown, BannerHidden i_Hidden,
                                  BannerFailed i_Failed, BannerDestroyed i_Destroyed, std::string_view i_PlacementId)
{
    InjectCallBacks(i_GlobalEvents, false);
    ShownEvent.Add(std::move(i_Shown));
    HiddenEvent.Add(std::move(i_Hidden));
    FailedEvent.Add(std::move(i_Failed));
    DestroyedEvent.Add(std::move(i_Destroyed));
    SetPlacement(*this, i_PlacementId);
}

void BannerEvents::InjectCallBacks(const BannerEvents& i_Source, bool i_Append)
{
    if (i_Append)
    {
        DestroyedEvent.Append(i_Source.DestroyedEvent);
        ShownEvent.Append(i_Source.ShownEvent);
        HiddenEvent.Append(i_Source.HiddenEvent);
        FailedEvent.Append(i_Source.FailedEvent);
        return;
    }
    DestroyedEvent = i_Source.DestroyedEvent;
    ShownEvent = i_Source.ShownEvent;
    HiddenEvent = i_Source.HiddenEvent;
    FailedEvent = i_Source.FailedEvent;
}

void InterstitialEvents::ResetCallbacks(const InterstitialEvents& i_GlobalEvents, InterstitialShown i_Shown,
                                        InterstitialOpen i_Open, InterstitialClose i_Close,
                                        InterstitialShownFail i_ShownFail, std::string_view i_PlacementId)
{
    InjectCallBacks(i_GlobalEvents, false);
    ShownEvent.Add(std::move(i_Shown));
    OpenEvent.Add(std::move(i_Open));
    CloseEvent.Add(std::move(i_Close));
    ShownFailEvent.Add(std::move(i_ShownFail));
    SetPlacement(*this, i_PlacementId);
}

void InterstitialEvents::InjectCallBacks(const InterstitialEvents& i_Source, bool i_Append)
{
    if (i_Append)
    {
        OpenEvent.Append(i_Source.OpenEvent);
        CloseEvent.Append(i_Source.CloseEvent);
        ShownEvent.Append(i_Source.ShownEvent);
        ShownFailEvent.Append(i_Source.ShownFailEvent);
        return;
    }
    OpenEvent = i_Source.OpenEvent;
    CloseEvent = i_Source.CloseEvent;
    ShownEvent = i_Source.ShownEvent;
    ShownFailEvent = i_Source.ShownFailEvent;
}

void RewardVideoEvents::ResetCallbacks(const RewardVideoEvents& i_GlobalEvents, RewardVideoSuccess i_Success,
                                       RewardVideoOpen i_Open, RewardVideoClose i_Close, RewardVideoFail i_Fail,
                                       std::string_view i_PlacementId)
{
    InjectCallBacks(i_GlobalEvents, false);
    SuccessEvent.Add(std::move(i_Success));
    OpenEvent.Add(std::move(i_Open));
    CloseEvent.Add(std::move(i_Close));
    FailEvent.Add(std::move(i_Fail));
    SetPlacement(*this, i_PlacementId);
}

void RewardVideoEvents::InjectCallBacks(const RewardVideoEvents& i_Source, bool i_Append)
{
    if (i_Append)
    {
        SuccessEvent.Append(i_Source.SuccessEvent);
        OpenEvent.Append(i_Source.OpenEvent);
        CloseEvent.Append(i_Source.CloseEvent);
        FailEvent.Append(i_Source.FailEvent);
        return;
    }
    SuccessEvent = i_Source.SuccessEvent;
    OpenEvent = i_Source.OpenEvent;
    CloseEvent = i_Source.CloseEvent;
    FailEvent = i_Source.FailEvent;
}
}  // namespace TorvinSDKSlim
