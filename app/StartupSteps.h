#pragma once
// What each step of start-up costs, for --report-startup: the wall time of every step from the
// previous mark, the main thread's CPU time in it (and the CPU time the system's loader spent on
// the program and its libraries before main()), and the process's resident memory at the end.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace app
{
class StartupSteps
{
  public:
    explicit StartupSteps(std::chrono::steady_clock::time_point i_Started);

    // Ends the current step under the given name.
    void Mark(std::string_view i_Step);
    // One line: "before main cpu 18.0 ms; window 61.0 ms (cpu 40.2), game 9.1 ms (cpu 9.0), ...; 151 MB
    // resident".
    std::string Describe() const;

  private:
    struct Step
    {
        std::string name;
        double wallMs;
        double cpuMs;
    };
    std::chrono::steady_clock::time_point m_Last;
    double m_LastCpuMs;
    double m_LoaderCpuMs;
    std::vector<Step> m_Steps;
};
}  // namespace app
