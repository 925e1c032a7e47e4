/*
 * Each mark stores the differences of two clocks since the mark before, wall time and the calling
 * thread's CPU time, and Describe() joins them into one line. Marks must come from the thread that
 * built the object, as another thread's CPU clock has its own zero.
 */
#include "StartupSteps.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include <unistd.h>

namespace app
{
namespace
{
double ThreadCpuMs()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
    {
        return 0.0;
    }
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Resident memory of the process in MB, or -1.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long size = 0;
    unsigned long long resident = 0;
    // The first two fields count pages, not bytes: 38656 resident pages of 4096 bytes give 151 MB.
    if (!(statm >> size >> resident))
    {
        return -1.0;
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
}  // namespace

// Members are initialised in declaration order, so m_LastCpuMs has to stay declared ahead of
// m_LoaderCpuMs, which copies it.
StartupSteps::StartupSteps(std::chrono::steady_clock::time_point i_Started)
    : m_Last(i_Started), m_LastCpuMs(ThreadCpuMs()), m_LoaderCpuMs(m_LastCpuMs)
{
}

void StartupSteps::Mark(std::string_view i_Step)
{
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    m_Steps.push_back({std::string(i_Step), std::chrono::duration<double, std::milli>(now - m_Last).count(),
                       cpu - m_LastCpuMs});
    m_Last = now;
    m_LastCpuMs = cpu;
}

std::string StartupSteps::Describe() const
{
    std::string out;
    char buffer[160];
    // The main thread's clock starts with the process: what it shows here went to loading the
    // program and its libraries.
    std::snprintf(buffer, sizeof buffer, "before main cpu %.1f ms; ", m_LoaderCpuMs);
    out += buffer;
    for (std::size_t i = 0; i < m_Steps.size(); ++i)
    {
        // A part longer than 159 characters is cut to fit, never written past the buffer.
        std::snprintf(buffer, sizeof buffer, "%s%s %.1f ms (cpu %.1f)", i == 0 ? "" : ", ",
                      m_Steps[i].name.c_str(), m_Steps[i].wallMs, m_Steps[i].cpuMs);
        out += buffer;
    }
    const double resident = ResidentMb();
    if (resident >= 0.0)
    {
        std::snprintf(buffer, sizeof buffer, "; %.0f MB resident", resident);
        out += buffer;
    }
    return out;
}
}  // namespace app
