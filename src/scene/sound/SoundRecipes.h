#pragma once
// The game's sounds, synthesised at start-up from seeded oscillators and noise: the looping music,
// the smash variants of every object family, the unbreakable clank, the miss, fever start and
// end, the coin, the button click and the win and lose stingers. Every effect starts and ends
// with a short fade (no pop at either end) and is normalised to its place in the mix. The bank
// is one per process and shared (clips are immutable). Each of its clips is made on its first
// use, so a run that nobody hears (headless, the bot, tests) makes only the sounds it plays; a
// program with an audio device starts making the whole bank on workers while it opens its
// window, so that no sound waits to be made when the game first plays it.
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

// The bank. Its clips are deferred: reading one makes it, or waits for the worker making it.
const SoundBank& GameSoundBank();
// Starts making every clip of the bank on worker threads; does nothing after the first call.
void PrepareGameSoundBank();

// The music loop: whole bars, rendered circularly so that its end runs into its start without a
// seam.
engine::AudioClip MakeMusicLoop();
}  // namespace scene
