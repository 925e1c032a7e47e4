#pragma once
// --print-remote: starts the game, waits (in real time, as the game would) for the remote
// settings' update notification, then prints each remote value with its source and the
// configuration version.
#include <cstdio>

namespace engine
{
class Engine;
}

namespace app
{
// The game has been started on i_Engine. Returns the program's exit code.
int PrintRemoteValues(engine::Engine& i_Engine, std::FILE* i_Out);
}  // namespace app
