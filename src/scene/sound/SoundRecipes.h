#pragma once
// The game's sounds, synthesised at start-up from seeded oscillators and noise: the looping music,
// the smash variants of every object family, the unbreakable clank, the miss, fever start and
// end, the coin, the button click and the win and lose stingers. Every effect starts and ends
// with a short fade (no pop at either end) and is normalised to its place in the mix. The bank
// is made once per process and shared (clips are immutable); making it is pure CPU work, so a
// program can start it on a worker thread while it opens its window.
#include "hud/sound/GameSounds.h"
#include "platform/audio/AudioClip.h"

namespace scene
{
struct SoundBank
{
    engine::AudioClipPtr Music;
    engine::AudioClipPtr UIClick;
    TorvinSDKSlim::GameSoundClips Game;
};

// The bank, made by the first call (or by the worker PrepareGameSoundBank started, waiting for
// it to finish).
const SoundBank& GameSoundBank();
// Starts making the bank on a worker thread; does nothing once the bank is made or being made.
void PrepareGameSoundBank();

// The music loop: whole bars, rendered circularly so that its end runs into its start without a
// seam.
engine::AudioClip MakeMusicLoop();
}  // namespace scene
