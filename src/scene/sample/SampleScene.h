#pragma once
// A small scene that shows what the engine draws: lit primitives on a gradient sky, a squashing
// model, flames and falling confetti, and a UI with a title, a radial fill and a button that plays
// a synthesised sound. The program runs it until the game scene takes its place; the render
// benchmark measures it.
#include "platform/core/Engine.h"

namespace TorvinSDKSlim::sample
{
inline constexpr const char* k_SampleSceneName = "Sample";
// A camera that clears the screen and nothing else (the benchmark's empty frame).
inline constexpr const char* k_EmptySceneName = "Empty";

// Registers both scenes with the engine.
void RegisterSampleScenes(engine::Engine& io_Engine);
}  // namespace TorvinSDKSlim::sample
