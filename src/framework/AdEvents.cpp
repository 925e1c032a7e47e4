/*
 * Parses an ad network's textual error code, and fills the three ad event holders for one request.
 * Each reset first replaces the holder's callback lists with the global ones, then adds the
 * request's own callbacks, then sets the placement. The lists are shared at that moment, so a
 * listener that joins the global holder later is not heard through this holder until the next
 * reset.
 */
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
    // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand:
    // "+12" gives 12.
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // The ptr test rejects trailing text: "12a" stops at the 'a' and gives 0, as do empty and
    // out-of-range codes.
    code = (ec == std::errc{} && ptr == end && begin != end) ? parsed : 0;
}

std::string IAdNetworkError::ToString() const
{
    return std::to_string(code) + " : " + description;
}

namespace
{
// Copies (or appends) each listed callback list of i_Source into o_Target, in the order listed.
template <class Events, class... Lists>
void InjectLists(Events& o_Target, const Events& i_Source, bool i_Append, Lists Events::*... i_Lists)
{
    if (i_Append)
    {
        ((o_Target.*i_Lists).Append(i_Source.*i_Lists), ...);
        return;
    }
    ((o_Target.*i_Lists = i_Source.*i_Lists), ...);
}

template <class Holder>
void SetPlacement(Holder& o_Holder, std::string_view i_PlacementId)
{
    // k_NoPlacement leaves the current id alone, so a reused holder keeps its previous placement.
    if (i_PlacementId != k_NoPlacement)
    {
        o_Holder.PlacementId.assign(i_PlacementId);
    }
}
}  // namespace

void BannerEvents::ResetCallbacks(const BannerEvents& i_GlobalEvents, BannerShown i_Shown,
                                  BannerHidden i_Hidden, BannerFailed i_Failed, BannerDestroyed i_Destroyed,
                                  std::string_view i_PlacementId)
{
    // Must come before the Add calls: replacing also drops the previous request's callbacks, and
    // would drop the new ones if done last.
    InjectCallBacks(i_GlobalEvents, false);
    ShownEvent.Add(std::move(i_Shown));
    HiddenEvent.Add(std::move(i_Hidden));
    FailedEvent.Add(std::move(i_Failed));
    DestroyedEvent.Add(std::move(i_Destroyed));
    SetPlacement(*this, i_PlacementId);
}

void BannerEvents::InjectCallBacks(const BannerEvents& i_Source, bool i_Append)
{
    InjectLists(*this, i_Source, i_Append, &BannerEvents::DestroyedEvent, &BannerEvents::ShownEvent,
                &BannerEvents::HiddenEvent, &BannerEvents::FailedEvent);
}

void InterstitialEvents::ResetCallbacks(const InterstitialEvents& i_GlobalEvents, InterstitialShown i_Shown,
                                        InterstitialOpen i_Open, InterstitialClose i_Close,
                                        InterstitialShownFail i_ShownFail, std::string_view i_PlacementId)
{
    // Global listeners enter first and so run before the request's own; an empty std::function
    // adds no entry.
    InjectCallBacks(i_GlobalEvents, false);
    ShownEvent.Add(std::move(i_Shown));
    OpenEvent.Add(std::move(i_Open));
    CloseEvent.Add(std::move(i_Close));
    ShownFailEvent.Add(std::move(i_ShownFail));
    SetPlacement(*this, i_PlacementId);
}

void InterstitialEvents::InjectCallBacks(const InterstitialEvents& i_Source, bool i_Append)
{
    InjectLists(*this, i_Source, i_Append, &InterstitialEvents::OpenEvent, &InterstitialEvents::CloseEvent,
                &InterstitialEvents::ShownEvent, &InterstitialEvents::ShownFailEvent);
}

void RewardVideoEvents::ResetCallbacks(const RewardVideoEvents& i_GlobalEvents, RewardVideoSuccess i_Success,
                                       RewardVideoOpen i_Open, RewardVideoClose i_Close,
                                       RewardVideoFail i_Fail, std::string_view i_PlacementId)
{
    InjectCallBacks(i_GlobalEvents, false);
    SuccessEvent.Add(std::move(i_Success));
    OpenEvent.Add(std::move(i_Open));
    CloseEvent.Add(std::move(i_Close));
    FailEvent.Add(std::move(i_Fail));
    SetPlacement(*this, i_PlacementId);
}

// Appending the same source twice makes its handlers run twice per event; both entries share one
// id, so a single Remove drops both.
void RewardVideoEvents::InjectCallBacks(const RewardVideoEvents& i_Source, bool i_Append)
{
    InjectLists(*this, i_Source, i_Append, &RewardVideoEvents::SuccessEvent, &RewardVideoEvents::OpenEvent,
                &RewardVideoEvents::CloseEvent, &RewardVideoEvents::FailEvent);
}
}  // namespace TorvinSDKSlim
