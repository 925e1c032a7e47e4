#pragma once
// The sound part of the game scene: "SoundManager" with its three sources as children ("Music",
// looping; "SFXGame"; "SFXUI"), the game's effects (GameSounds) on the same object, and the
// synthesised clips of the shared sound bank.
namespace engine
{
class Engine;
}

namespace TorvinSDKSlim
{
class SoundManager;
}

namespace scene
{
TorvinSDKSlim::SoundManager& BuildSoundObjects(engine::Engine& i_Engine);
}  // namespace scene
