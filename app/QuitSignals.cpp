/*
 * On the first signal the handler only stores its number, which the program polls through
 * QuitSignal(), so saving and quitting run in ordinary code and not inside the handler.
 */
#include "QuitSignals.h"

#include <csignal>

namespace app
{
namespace
{
volatile std::sig_atomic_t s_Signal = 0;

extern "C" void OnQuitSignal(int i_Signal)
{
    if (s_Signal != 0)
    {
        std::signal(i_Signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so the default action strikes once
        // this returns.
        std::raise(i_Signal);
        return;
    }
    s_Signal = i_Signal;
}

void Handle(int i_Signal, bool i_KeepIgnored)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    if (i_KeepIgnored && sigaction(i_Signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
    {
        return;
    }
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(i_Signal, &action, nullptr);
}
}  // namespace

void InstallQuitSignals()
{
    Handle(SIGINT, false);
    Handle(SIGTERM, false);
    Handle(SIGHUP, true);
}

int QuitSignal()
{
    return s_Signal;
}

const char* QuitSignalName(int i_Signal)
{
    switch (i_Signal)
    {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}
}  // namespace app
