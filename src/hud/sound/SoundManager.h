#pragma once
// The sound manager: owns the three audio sources of the game — music, game effects and UI
// effects — and applies the player's two mute settings to them. The settings live only in the
// preference store (through the storage manager) and are read at each use; a change applies at
// once and persists. Muted sources keep playing silently, so unmuting resumes in step.
#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim
{
class SoundManager;

class SoundManagerBase : public Singleton<SoundManager>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::SoundManager;

    engine::Ref<engine::AudioSource> MusicSource;
    engine::Ref<engine::AudioSource> SFXGameAudioSource;
    engine::Ref<engine::AudioSource> SFXUIAudioSource;
    engine::AudioClipPtr UIClickSFX;

    // The stored settings "IsMusicMuted" and "IsSFXMuted"; never cached.
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool i_Value);
    bool IsSFXMuted() const;
    void SetIsSFXMuted(bool i_Value);

    void OnEnable() override;
    virtual void OnGameReset();
    // Plays UIClickSFX once on the UI effects source, over what plays there.
    virtual void PlayUIClickSound();
    // Plays a clip once on the game effects source; a volume scale of 0 or less plays nothing.
    virtual void PlaySFX(const engine::AudioClipPtr& i_AudioClip, float i_VolumeScale);
    // The same at a pitch (1 = as made; repeats of one effect vary it so they do not tire).
    void PlaySFX(const engine::AudioClipPtr& i_AudioClip, float i_VolumeScale, float i_Pitch);
    virtual void PlayMusic(const engine::AudioClipPtr& i_AudioClip);
    virtual void PlayMusic();
    virtual void ToggleMusicMute();
    virtual void SetMusicMute(bool i_IsMute);
    virtual void ToggleSFXMute();
    virtual void SetSFXMute(bool i_IsMute);

    // Music muted exactly when IsMusicMuted; every effect source present muted exactly when
    // IsSFXMuted.
    void UpdateAudioSourcesMuteState();

    // Starts the music when the music source has a clip and is not playing yet.
    void Start() override;
    void OnDisable() override;

  protected:
    void OnCreateEvent() override;
};

class SoundManager : public SoundManagerBase
{
};
}  // namespace TorvinSDKSlim
