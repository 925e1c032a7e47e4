/*
 * Prepares a running sound scene entirely in the constructor: the preference store, the haptics
 * service and recorder and the game config are put in place first, then the scene is loaded and
 * one frame is run. Tests then reach the managers through their static instances, while the store,
 * engine, mixer and tween engine belong to the fixture. Each part is driven by hand: time moves
 * only when Frame is called, so a test decides how far the game has got before it checks.
 */
#pragma once
// A headless scene with the registry, storage, game manager, haptic manager and the game's sound
// part (the real synthesised clips), a mixer without a device and a fresh preference store. The
// built-in recording haptics service records what would have vibrated.
#include <filesystem>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/HapticManager.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "hud/sound/GameSounds.h"
#include "hud/sound/SoundManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/device/Haptics.h"
#include "platform/device/PreferenceStore.h"
#include "platform/tween/TweenEngine.h"
#include "scene/sound/SoundPart.h"

namespace soundtest
{
inline std::filesystem::path FreshDir(const std::string& i_Name)
{
    const std::filesystem::path dir = testsupport::FreshPath("sound-" + i_Name);
    std::filesystem::create_directories(dir);
    return dir;
}

struct SoundSceneOptions
{
    bool withRegistry = true;
    bool withUiSource = true;
};

class SoundScene
{
  public:
    explicit SoundScene(const std::string& i_Name, SoundSceneOptions i_Options = {})
        : m_Store(FreshDir(i_Name))
    {
        // Made current before the scene is loaded, so what the managers save lands in this store,
        // where tests read it back through Store().
        m_Store.MakeCurrent();
        engine::Haptics::SetService(nullptr);
        // The recorder is shared by every SoundScene in the process; clearing it here lets each
        // scene count its vibrations from zero.
        engine::Haptics::BuiltInRecorder().Clear();
        TorvinSDKSlim::GameConfig::SetInstance(std::make_unique<TorvinSDKSlim::GameConfig>());
        m_Engine.RegisterScene("Game", [this, i_Options](engine::Scene&) { Build(i_Options); });
        m_Engine.LoadScene("Game");
        Frame();
    }

    engine::Engine& Engine() { return m_Engine; }
    engine::Mixer& Mixer() { return m_Mixer; }
    engine::PreferenceStore& Store() { return m_Store; }
    TorvinSDKSlim::SoundManager& Sound() { return TorvinSDKSlim::SoundManager::Instance(); }
    TorvinSDKSlim::GameSounds& Effects() { return *Sound().GetComponent<TorvinSDKSlim::GameSounds>(); }
    TorvinSDKSlim::StorageManager& Storage() { return TorvinSDKSlim::StorageManager::Instance(); }
    TorvinSDKSlim::HapticManager* Haptics() { return m_Haptics; }
    engine::RecordingHaptics& Vibrations() { return engine::Haptics::BuiltInRecorder(); }
    void Frame(float i_Dt = 1.0f / 60.0f) { m_Engine.Frame(i_Dt); }

  private:
    // With a registry, the managers are created as its children and entered in its fields. Without
    // one, storage and the haptic manager stand at the root and no GameManager is made.
    void Build(const SoundSceneOptions& i_Options)
    {
        using namespace TorvinSDKSlim;
        if (i_Options.withRegistry)
        {
            engine::SceneObject& root = m_Engine.CreateObject("Managers");
            Managers& registry = root.AddComponent<Managers>();
            registry.Storage =
                &m_Engine.CreateObject("Storage", &root.GetTransform()).AddComponent<StorageManager>();
            registry.GameManager =
                &m_Engine.CreateObject("GameManager", &root.GetTransform()).AddComponent<GameManager>();
            m_Haptics =
                &m_Engine.CreateObject("HapticManager", &root.GetTransform()).AddComponent<HapticManager>();
            registry.HapticManager = m_Haptics;
        }
        else
        {
            m_Engine.CreateObject("Storage").AddComponent<StorageManager>();
            m_Haptics = &m_Engine.CreateObject("HapticManager").AddComponent<HapticManager>();
        }
        SoundManager& sound = scene::BuildSoundObjects(m_Engine);
        if (!i_Options.withUiSource)
        {
            // Drops only the manager's reference; the objects that BuildSoundObjects made stay in
            // the scene.
            sound.SFXUIAudioSource = nullptr;
        }
    }

    // The order of these members matters: the mixer and the tween engine are built from m_Engine,
    // so it must come before them, and it is destroyed after them.
    engine::PreferenceStore m_Store;
    engine::Engine m_Engine;
    engine::Mixer m_Mixer{m_Engine, engine::MixerSettings{.openDevice = false}};
    engine::TweenEngine m_Tweens{m_Engine};
    TorvinSDKSlim::HapticManager* m_Haptics = nullptr;
};
}  // namespace soundtest
