#pragma once
// The loading scene "Loader": a canvas with a progress bar (a slider with a fill image) and the
// Loader component that loads the named target scene in the background and switches to it.
#include <string>

#include "platform/core/Engine.h"

namespace scene
{
inline constexpr const char* k_LoaderSceneName = "Loader";

void RegisterLoaderScene(engine::Engine& i_Engine, std::string i_TargetScene);
}  // namespace scene
