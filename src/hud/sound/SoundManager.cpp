/*
 * Passes play requests on to the music, game effects and UI effects sources, and copies the stored
 * mute settings onto those sources. A play request is dropped when its source is missing or not
 * live, while a muted source still receives it. SetMusicMute and SetSFXMute store a change and
 * then apply it; SetIsMusicMuted and SetIsSFXMuted write the store alone, so the sources keep
 * their old state until UpdateAudioSourcesMuteState runs.
 */
#include "hud/sound/SoundManager.h"

#include "framework/GameManager.h"
#include "framework/StorageManager.h"
#include "platform/core/Log.h"

namespace TorvinSDKSlim
{
namespace
{
// With the debug log on (--log debug) every sound that starts names its clip and says whether its
// source is muted, so a developer can check that each plays at its moment.
void LogStarted(std::string_view i_Operation, const engine::AudioClipPtr& i_Clip,
                const engine::AudioSource& i_Source)
{
    if (i_Clip != nullptr && !i_Clip->Empty())
    {
        LOG_DEBUG("SoundManager", i_Operation, i_Clip->Name(), i_Source.Mute() ? " (muted)" : "");
    }
}
}  // namespace

bool SoundManagerBase::IsMusicMuted() const
{
    return StorageManager::Instance().IsMusicMuted();
}

void SoundManagerBase::SetIsMusicMuted(bool i_Value)
{
    StorageManager::Instance().SetIsMusicMuted(i_Value);
}

bool SoundManagerBase::IsSFXMuted() const
{
    return StorageManager::Instance().IsSFXMuted();
}

void SoundManagerBase::SetIsSFXMuted(bool i_Value)
{
    StorageManager::Instance().SetIsSFXMuted(i_Value);
}

void SoundManagerBase::OnCreateEvent()
{
    Singleton<SoundManager>::OnCreateEvent();
    // Applied at creation, so that the music begun in Start already follows the stored setting.
    UpdateAudioSourcesMuteState();
}

void SoundManagerBase::Start()
{
    Singleton<SoundManager>::Start();
    if (engine::AudioSource* music = MusicSource.Get();
        music != nullptr && music->Clip() != nullptr && !music->IsPlaying())
    {
        PlayMusic();
    }
}

void SoundManagerBase::OnEnable()
{
    GameManager::OnGameReset.Subscribe<&SoundManagerBase::OnGameReset>(this);
}

void SoundManagerBase::OnDisable()
{
    GameManager::OnGameReset.Unsubscribe<&SoundManagerBase::OnGameReset>(this);
    Singleton<SoundManager>::OnDisable();
}

// Does nothing here. A call through a pointer to a virtual member still dispatches, so an override
// in a derived class receives the reset without subscribing again.
void SoundManagerBase::OnGameReset() {}

void SoundManagerBase::UpdateAudioSourcesMuteState()
{
    if (engine::AudioSource* music = MusicSource.Get())
    {
        music->SetMute(IsMusicMuted());
    }
    // Each effect source on its own: a missing UI source must not leave the game effects audible
    // after the player muted them.
    const bool sfxMuted = IsSFXMuted();
    if (engine::AudioSource* ui = SFXUIAudioSource.Get())
    {
        ui->SetMute(sfxMuted);
    }
    if (engine::AudioSource* game = SFXGameAudioSource.Get())
    {
        game->SetMute(sfxMuted);
    }
}

void SoundManagerBase::PlayUIClickSound()
{
    if (engine::AudioSource* ui = SFXUIAudioSource.Get(); ui != nullptr && ui->IsLive())
    {
        ui->PlayOneShot(UIClickSFX, 1.0f);
        LogStarted("PlayUIClickSound", UIClickSFX, *ui);
    }
}

void SoundManagerBase::PlaySFX(const engine::AudioClipPtr& i_AudioClip, float i_VolumeScale)
{
    // Forwards to the pitched overload, which is not virtual: overriding this one leaves calls
    // that pass a pitch unchanged.
    PlaySFX(i_AudioClip, i_VolumeScale, 1.0f);
}

void SoundManagerBase::PlaySFX(const engine::AudioClipPtr& i_AudioClip, float i_VolumeScale, float i_Pitch)
{
    // Written as a negated comparison so that a NaN volume is rejected along with zero and
    // negative ones.
    if (!(i_VolumeScale > 0.0f))
    {
        return;
    }
    if (engine::AudioSource* game = SFXGameAudioSource.Get(); game != nullptr && game->IsLive())
    {
        game->PlayOneShot(i_AudioClip, i_VolumeScale, i_Pitch);
        LogStarted("PlaySFX", i_AudioClip, *game);
    }
}

void SoundManagerBase::PlayMusic(const engine::AudioClipPtr& i_AudioClip)
{
    if (engine::AudioSource* music = MusicSource.Get())
    {
        // The clip is set even when the source is not live. PlayMusic then declines to play, but
        // the source keeps the new clip for a later start.
        music->SetClip(i_AudioClip);
    }
    PlayMusic();
}

void SoundManagerBase::PlayMusic()
{
    if (engine::AudioSource* music = MusicSource.Get(); music != nullptr && music->IsLive())
    {
        music->Play();
        LogStarted("PlayMusic", music->Clip(), *music);
    }
}

void SoundManagerBase::ToggleMusicMute()
{
    SetMusicMute(!IsMusicMuted());
}

void SoundManagerBase::SetMusicMute(bool i_IsMute)
{
    // The store must be written first, because the update reads the setting back from it; in the
    // other order the sources would get the old value.
    SetIsMusicMuted(i_IsMute);
    UpdateAudioSourcesMuteState();
}

void SoundManagerBase::ToggleSFXMute()
{
    SetSFXMute(!IsSFXMuted());
}

void SoundManagerBase::SetSFXMute(bool i_IsMute)
{
    SetIsSFXMuted(i_IsMute);
    UpdateAudioSourcesMuteState();
}
}  // namespace TorvinSDKSlim
