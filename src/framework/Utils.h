#pragma once
// Small runtime helpers used across the game: safe callback invocation, depth-first child search
// by name, bounds-safe list access, muting every playing sound while a full-screen ad runs, and
// the store links.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine
{
class AudioSource;
}

namespace TorvinSDKSlim
{
class ExtensionMethods
{
  public:
    // Runs the callback when it is set; an empty one does nothing.
    template <class F, class... Args>
    static void InvokeSafe(const F& i_Callback, Args&&... i_Args)
    {
        if (i_Callback)
        {
            i_Callback(std::forward<Args>(i_Args)...);
        }
    }

    // The first descendant named i_Name: the direct children are checked before any grandchild,
    // then each child's subtree in order, the same way. Inactive objects are searched too.
    static engine::Transform* FindDeepChild(const engine::Transform& i_Parent, std::string_view i_Name);

    // The component T on that descendant (or the descendant's object when T is SceneObject).
    template <class T>
    static T* FindDeepChild(const engine::Transform& i_Parent, std::string_view i_Name)
    {
        engine::Transform* child = FindDeepChild(i_Parent, i_Name);
        if (child == nullptr)
        {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, engine::SceneObject>)
        {
            return &child->Object();
        }
        else if constexpr (std::is_same_v<T, engine::Transform>)
        {
            return child;
        }
        else
        {
            return child->Object().GetComponent<T>();
        }
    }

    // list[index] when 0 <= index < size, otherwise the empty value of T.
    template <class T>
    static T GetItem(std::span<const T> i_List, int i_Index)
    {
        if (i_Index < 0 || static_cast<std::size_t>(i_Index) >= i_List.size())
        {
            return T{};
        }
        return i_List[static_cast<std::size_t>(i_Index)];
    }
    template <class T>
    static T GetItem(const std::vector<T>& i_List, int i_Index)
    {
        return GetItem(std::span<const T>(i_List), i_Index);
    }

    template <class T>
    static bool Contains(std::span<const T> i_Array, const T& i_Item)
    {
        for (const T& element : i_Array)
        {
            if (element == i_Item)
            {
                return true;
            }
        }
        return false;
    }

    template <class T, class F>
    static void ForEach2(std::span<T> i_Array, F&& i_Action)
    {
        for (T& element : i_Array)
        {
            i_Action(element);
        }
    }
};

class Utils
{
  public:
#if defined(__ANDROID__)
    static constexpr const char* k_StoreUrlPrefix = "market://details?id=";
#else
    // A desktop has no store application: the store's page opens in the browser.
    static constexpr const char* k_StoreUrlPrefix = "https://play.google.com/store/apps/details?id=";
#endif

    // Mutes every active audio source that is playing and not muted, and remembers them
    // (replacing the previous list); sources already muted or silent are left alone.
    static void MuteAllAudioSources();
    // Unmutes the remembered sources that still exist; the list is kept.
    static void UnMuteAllAudioSources();
    static std::size_t MutedSourceCount()
    {
        return s_AudioSources.size();
    }

    // Opens the Android store page of the app and reports it to analytics ("OpenStoreURL"); does
    // nothing for an empty id. The iOS id is accepted but unused.
    static void OpenUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);
    // The same for a cross-promoted app ("OpenCrossPromoUrlStore").
    static void OpenCrossPromoUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);
    // The store link, or "" for an empty id.
    static std::string GetUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);
    static std::string GetFuncName(std::string_view i_FuncName)
    {
        return std::string(i_FuncName);
    }

  private:
    static void OpenStore(std::string_view i_GooglePlayId, const char* i_EventName);

    static inline std::vector<engine::Ref<engine::AudioSource>> s_AudioSources;
};
}  // namespace TorvinSDKSlim
