/*
 * Implements the scene search, the temporary muting of sounds and the opening of store pages.
 * Muting records the sources it changed in a shared static list, and unmuting works through that
 * list. Both public store calls go through OpenStore and differ only in the event name they log.
 */
#include "framework/Utils.h"

#include "framework/AnalyticsManager.h"
#include "framework/GameConfig.h"
#include "framework/Managers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"

namespace TorvinSDKSlim
{
engine::Transform* ExtensionMethods::FindDeepChild(const engine::Transform& i_Parent, std::string_view i_Name)
{
    const auto& children = i_Parent.Children();
    for (engine::Transform* child : children)
    {
        if (child->Object().Name() == i_Name)
        {
            return child;
        }
    }
    // Each subtree is searched to its full depth before the next sibling's, so depth alone does
    // not decide. With children A and C, a match at A/B/X is returned before one at C/X.
    for (engine::Transform* child : children)
    {
        if (engine::Transform* found = FindDeepChild(*child, i_Name))
        {
            return found;
        }
    }
    return nullptr;
}

void Utils::MuteAllAudioSources()
{
    s_AudioSources.clear();
    for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>())
    {
        // Sources that were already muted stay off the list, so unmuting later does not turn on a
        // sound that something else had silenced.
        if (source->IsPlaying() && !source->Mute())
        {
            s_AudioSources.emplace_back(source);
            source->SetMute(true);
        }
    }
}

void Utils::UnMuteAllAudioSources()
{
    for (const engine::Ref<engine::AudioSource>& ref : s_AudioSources)
    {
        // A source may be destroyed between the two calls; its Ref then yields null and the entry
        // is skipped.
        if (engine::AudioSource* source = ref.Get())
        {
            source->SetMute(false);
        }
    }
}

std::string Utils::GetUrlStore(std::string_view i_GooglePlayId, std::string_view /*i_AppStoreId*/)
{
    if (i_GooglePlayId.empty())
    {
        return {};
    }
    return k_StoreUrlPrefix + std::string(i_GooglePlayId);
}

void Utils::OpenStore(std::string_view i_GooglePlayId, const char* i_EventName)
{
    // Checked before both steps, so an empty id neither opens a page nor logs an event.
    if (i_GooglePlayId.empty())
    {
        return;
    }
    engine::Application::OpenURL(GetUrlStore(i_GooglePlayId, {}));
    AnalyticsManager::Instance().LogEvent(i_EventName, std::string(i_GooglePlayId), Constants::k_None, 0);
}

void Utils::OpenUrlStore(std::string_view i_GooglePlayId, std::string_view /*i_AppStoreId*/)
{
    OpenStore(i_GooglePlayId, "OpenStoreURL");
}

void Utils::OpenCrossPromoUrlStore(std::string_view i_GooglePlayId, std::string_view /*i_AppStoreId*/)
{
    OpenStore(i_GooglePlayId, "OpenCrossPromoUrlStore");
}
}  // namespace TorvinSDKSlim
