#pragma once
// Ctrl-C (SIGINT), SIGTERM and SIGHUP end the run the way closing the window does: the frame
// loop sees the request, ends after the frame, and the game saves and quits. A second signal of
// the same run ends the process at once, for a run that no longer answers.
namespace app
{
// Installs the handlers (SIGHUP only when it is not ignored, as under nohup). Call before SDL
// starts, with SDL's own handlers switched off.
void InstallQuitSignals();
// The signal that asked to quit, or 0.
int QuitSignal();
const char* QuitSignalName(int i_Signal);
}  // namespace app
