#pragma once
// The ad event holders and the ad error record. A holder carries the placement of one ad request
// and four multicast callbacks; the ads manager keeps one global holder per format that every
// listener (analytics, dummy-ad screens, banner layout) joins, and copies its listeners into the
// holder of each request, so a global listener hears every ad event exactly once.
//
// Callback lists are immutable once built and shared between copies: adding or removing builds a
// new list, a raise runs the list it started with, so a handler may add or remove handlers (its
// own included) while it runs. Copying a holder allocates nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TorvinSDKSlim
{
class IAdNetworkError
{
  public:
    IAdNetworkError() = default;
    IAdNetworkError(int i_Code, std::string i_Description)
        : code(i_Code), description(std::move(i_Description))
    {
    }
    // The code as decimal text; anything that is not a whole decimal int gives 0.
    IAdNetworkError(std::string_view i_Code, std::string i_Description);

    int getErrorCode() const { return code; }
    int getCode() const { return code; }
    const std::string& getDescription() const { return description; }
    // "<code> : <description>"
    std::string ToString() const;

    int code = 0;
    std::string description;
};

// An id that removes exactly the handler it was returned for.
using AdCallbackId = uint64_t;

template <class... Args>
class AdCallback
{
  public:
    using Function = std::function<void(Args...)>;

    AdCallbackId Add(Function i_Function)
    {
        const AdCallbackId id = NextId();
        if (i_Function)
        {
            auto list = m_List ? std::make_shared<std::vector<Entry>>(*m_List)
                               : std::make_shared<std::vector<Entry>>();
            list->push_back(Entry{id, std::move(i_Function)});
            m_List = std::move(list);
        }
        return id;
    }

    void Remove(AdCallbackId i_Id)
    {
        if (!m_List)
        {
            return;
        }
        auto list = std::make_shared<std::vector<Entry>>();
        list->reserve(m_List->size());
        for (const Entry& entry : *m_List)
        {
            if (entry.id != i_Id)
            {
                list->push_back(entry);
            }
        }
        m_List = list->empty() ? nullptr : std::move(list);
    }

    // Adds the other callback's handlers after this one's (they keep their ids).
    void Append(const AdCallback& i_Other)
    {
        if (!i_Other.m_List)
        {
            return;
        }
        if (!m_List)
        {
            m_List = i_Other.m_List;
            return;
        }
        auto list = std::make_shared<std::vector<Entry>>(*m_List);
        list->insert(list->end(), i_Other.m_List->begin(), i_Other.m_List->end());
        m_List = std::move(list);
    }

    void Clear() { m_List.reset(); }
    bool IsEmpty() const { return !m_List; }
    std::size_t Count() const { return m_List ? m_List->size() : 0; }

    void Invoke(Args... i_Args) const
    {
        const std::shared_ptr<const std::vector<Entry>> list = m_List;
        if (!list)
        {
            return;
        }
        for (const Entry& entry : *list)
        {
            entry.function(i_Args...);
        }
    }

  private:
    struct Entry
    {
        AdCallbackId id;
        Function function;
    };
    static AdCallbackId NextId()
    {
        static AdCallbackId s_Next = 1;
        return s_Next++;
    }

    std::shared_ptr<const std::vector<Entry>> m_List;
};

using BannerShown = std::function<void(const std::string& i_Placement)>;
using BannerHidden = std::function<void(const std::string& i_Placement)>;
using BannerDestroyed = std::function<void(const std::string& i_Placement)>;
using BannerFailed =
    std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;
using InterstitialOpen = std::function<void(const std::string& i_Placement)>;
using InterstitialClose = std::function<void(const std::string& i_Placement)>;
using InterstitialShown = std::function<void(const std::string& i_Placement)>;
using InterstitialShownFail =
    std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;
using RewardVideoSuccess = std::function<void(const std::string& i_Placement)>;
using RewardVideoOpen = std::function<void(const std::string& i_Placement)>;
using RewardVideoClose = std::function<void(const std::string& i_Placement, bool i_IsRVSuccess)>;
using RewardVideoFail =
    std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;

inline constexpr std::string_view k_NoPlacement = "None";

class BannerEvents
{
  public:
    std::string PlacementId{k_NoPlacement};
    AdCallback<const std::string&> DestroyedEvent;
    AdCallback<const std::string&> ShownEvent;
    AdCallback<const std::string&> HiddenEvent;
    AdCallback<const std::string&, const IAdNetworkError&> FailedEvent;

    void ResetCallbacks(const BannerEvents& i_GlobalEvents, BannerShown i_Shown, BannerHidden i_Hidden,
                        BannerFailed i_Failed, BannerDestroyed i_Destroyed, std::string_view i_PlacementId);
    void InjectCallBacks(const BannerEvents& i_Source, bool i_Append);

    void OnShown() const { ShownEvent.Invoke(PlacementId); }
    void OnHidden() const { HiddenEvent.Invoke(PlacementId); }
    void OnDestroyed() const { DestroyedEvent.Invoke(PlacementId); }
    void OnFailed(const IAdNetworkError& i_Error) const { FailedEvent.Invoke(PlacementId, i_Error); }
};

class InterstitialEvents
{
  public:
    std::string PlacementId{k_NoPlacement};
    AdCallback<const std::string&> OpenEvent;
    AdCallback<const std::string&> CloseEvent;
    AdCallback<const std::string&> ShownEvent;
    AdCallback<const std::string&, const IAdNetworkError&> ShownFailEvent;

    void ResetCallbacks(const InterstitialEvents& i_GlobalEvents, InterstitialShown i_Shown,
                        InterstitialOpen i_Open, InterstitialClose i_Close, InterstitialShownFail i_ShownFail,
                        std::string_view i_PlacementId);
    void InjectCallBacks(const InterstitialEvents& i_Source, bool i_Append);

    void OnOpened() const { OpenEvent.Invoke(PlacementId); }
    void OnClosed() const { CloseEvent.Invoke(PlacementId); }
    void OnShownSuccess() const { ShownEvent.Invoke(PlacementId); }
    void OnShownFailed(const IAdNetworkError& i_Error) const { ShownFailEvent.Invoke(PlacementId, i_Error); }
};

class RewardVideoEvents
{
  public:
    std::string PlacementId{k_NoPlacement};
    AdCallback<const std::string&> SuccessEvent;
    AdCallback<const std::string&> OpenEvent;
    AdCallback<const std::string&, bool> CloseEvent;
    AdCallback<const std::string&, const IAdNetworkError&> FailEvent;

    void ResetCallbacks(const RewardVideoEvents& i_GlobalEvents, RewardVideoSuccess i_Success,
                        RewardVideoOpen i_Open, RewardVideoClose i_Close, RewardVideoFail i_Fail,
                        std::string_view i_PlacementId);
    void InjectCallBacks(const RewardVideoEvents& i_Source, bool i_Append);

    void OnSuccess() const { SuccessEvent.Invoke(PlacementId); }
    void OnOpened() const { OpenEvent.Invoke(PlacementId); }
    void OnClosed(bool i_IsRVSuccess) const { CloseEvent.Invoke(PlacementId, i_IsRVSuccess); }
    void OnFailed(const IAdNetworkError& i_Error) const { FailEvent.Invoke(PlacementId, i_Error); }
};
}  // namespace TorvinSDKSlim
