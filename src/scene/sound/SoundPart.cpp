/*
 * Builds the sound objects of the scene: three child audio sources under one root, then two
 * components on that root, which are handed the sources and the clips of the shared sound bank.
 */
#include "scene/sound/SoundPart.h"

#include "hud/sound/GameSounds.h"
#include "hud/sound/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "scene/sound/SoundRecipes.h"

namespace scene
{
TorvinSDKSlim::SoundManager& BuildSoundObjects(engine::Engine& i_Engine)
{
    const SoundBank& bank = GameSoundBank();
    engine::SceneObject& root = i_Engine.CreateObject("SoundManager");
    auto source = [&](const char* i_Name, float i_Volume) -> engine::AudioSource&
    {
        engine::AudioSource& s =
            i_Engine.CreateObject(i_Name, &root.GetTransform()).AddComponent<engine::AudioSource>();
        s.SetVolume(i_Volume);
        return s;
    };
    engine::AudioSource& music = source("Music", 0.55f);
    music.SetClip(bank.Music);
    music.SetLoop(true);
    engine::AudioSource& game = source("SFXGame", 0.9f);
    engine::AudioSource& ui = source("SFXUI", 0.8f);

    auto& manager = root.AddComponent<TorvinSDKSlim::SoundManager>();
    // The manager is given pointers to the sources on the child objects, so those children have to
    // live for as long as it uses them.
    manager.MusicSource = &music;
    manager.SFXGameAudioSource = &game;
    manager.SFXUIAudioSource = &ui;
    manager.UIClickSFX = bank.UIClick;

    auto& effects = root.AddComponent<TorvinSDKSlim::GameSounds>();
    effects.Clips = bank.Game;
    return manager;
}
}  // namespace scene
