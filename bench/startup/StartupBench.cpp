// Times the first rendered frame of programs from outside: each run is started with posix_spawn
// and timed from just before the spawn to the moment its "startup: first frame rendered" line
// arrives on the pipe, so the loader's work before main counts too. The programs take turns, run
// after run, so a change in the machine's load falls on all of them alike; each gets its median,
// minimum and maximum, and the step line of its median run. Each run starts --pause ms (default
// 250) after the one before, when the display server has put the last window away.
//
//   startup_bench [--runs N] [--pause MS] [--program NAME=PATH]... [-- ARGS...]
//
// Without --program it times the game built beside it against startup_floor, the bare window.
// ARGS go to every program but the floor (default: --report-startup --frames 1). Needs a display:
// run it under `xvfb-run -a`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
constexpr std::string_view k_FirstFrame = "startup: first frame rendered ";

struct Program
{
    Program(std::string i_Name, std::string i_Path, bool i_Floor = false)
        : name(std::move(i_Name)), path(std::move(i_Path)), floor(i_Floor)
    {
    }
    std::string name;
    std::string path;
    bool floor = false;
    std::vector<double> outside;  // ms from spawn to the first-frame line
    std::vector<double> inside;   // ms the program itself reported
    std::vector<std::string> steps;
};

struct Run
{
    bool ok = false;
    double outside = 0.0;
    double inside = 0.0;
    std::string steps;
};

Run RunOnce(const Program& i_Program, const std::vector<std::string>& i_Args)
{
    std::vector<std::string> args{i_Program.path};
    if (!i_Program.floor)
    {
        args.insert(args.end(), i_Args.begin(), i_Args.end());
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipe[2];
    if (::pipe(pipe) != 0)
    {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    Run run;
    if (spawned != 0)
    {
        close(pipe[0]);
        std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", args[0].c_str(), std::strerror(spawned));
        return run;
    }
    std::string pending;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(pipe[0], buffer, sizeof buffer)) > 0)
    {
        const auto now = std::chrono::steady_clock::now();
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos)
        {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.starts_with(k_FirstFrame) && !run.ok)
            {
                run.ok = true;
                run.outside = std::chrono::duration<double, std::milli>(now - started).count();
                run.inside = std::atof(line.c_str() + k_FirstFrame.size());
            }
            else if (line.starts_with("startup: ") && run.ok && run.steps.empty())
            {
                run.steps = line.substr(9);
            }
        }
    }
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "startup_bench: %s ended with status %d\n", args[0].c_str(), status);
        run.ok = false;
    }
    return run;
}

double Median(std::vector<double> i_Values)
{
    std::sort(i_Values.begin(), i_Values.end());
    const std::size_t n = i_Values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? i_Values[n / 2] : 0.5 * (i_Values[n / 2 - 1] + i_Values[n / 2]));
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}
}  // namespace

int main(int argc, char** argv)
{
    int runs = 12;
    int pauseMs = 250;
    std::vector<Program> programs;
    std::vector<std::string> args;
    bool own = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (own)
        {
            args.emplace_back(arg);
        }
        else if (arg == "--")
        {
            own = true;
        }
        else if (arg == "--runs" && i + 1 < argc)
        {
            runs = std::max(1, std::atoi(argv[++i]));
        }
        else if (arg == "--pause" && i + 1 < argc)
        {
            pauseMs = std::max(0, std::atoi(argv[++i]));
        }
        else if (arg == "--program" && i + 1 < argc)
        {
            const std::string_view namedPath = argv[++i];
            const std::size_t equals = namedPath.find('=');
            if (equals == std::string_view::npos)
            {
                std::fprintf(stderr, "startup_bench: --program wants NAME=PATH\n");
                return 2;
            }
            programs.emplace_back(std::string(namedPath.substr(0, equals)),
                                  std::string(namedPath.substr(equals + 1)));
        }
        else
        {
            std::fprintf(
                stderr,
                "usage: startup_bench [--runs N] [--pause MS] [--program NAME=PATH]... [-- ARGS...]\n");
            return 2;
        }
    }
    if (programs.empty())
    {
        programs.emplace_back("game", GAME_PATH);
    }
    programs.emplace_back("floor", FLOOR_PATH, true);
    if (args.empty())
    {
        args = {"--report-startup", "--frames", "1"};
    }
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "startup_bench: no DISPLAY; run it under xvfb-run -a\n");
        return 2;
    }

    const std::string loadBefore = LoadAverage();
    // One run each first, not counted: the files are then in the page cache (a warm start).
    for (const Program& program : programs)
    {
        RunOnce(program, args);
    }
    // Each round starts one program further on: a run right after another program's exit finds the
    // display server still busy with that program's window, so no program may always take that turn.
    for (int r = 0; r < runs; ++r)
    {
        for (std::size_t turn = 0; turn < programs.size(); ++turn)
        {
            Program& program = programs[(static_cast<std::size_t>(r) + turn) % programs.size()];
            // A player starts the game on a display server at rest.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            const Run run = RunOnce(program, args);
            if (!run.ok)
            {
                std::fprintf(stderr, "startup_bench: %s printed no first-frame line\n", program.name.c_str());
                return 1;
            }
            program.outside.push_back(run.outside);
            program.inside.push_back(run.inside);
            program.steps.push_back(run.steps);
        }
    }
    std::printf(
        "startup: %d warm runs each, taking turns in a rotating order; load average before %s, after %s\n",
        runs, loadBefore.c_str(), LoadAverage().c_str());
    const double floor = Median(programs.back().outside);
    for (const Program& program : programs)
    {
        const double median = Median(program.outside);
        const auto [low, high] = std::minmax_element(program.outside.begin(), program.outside.end());
        std::printf(
            "startup: %-8s first frame %.1f ms median, %.1f min, %.1f max from the spawn (%.1f ms median "
            "after main); %.2fx the floor\n",
            program.name.c_str(), median, *low, *high, Median(program.inside), median / floor);
        // The steps of the run nearest the median.
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < program.outside.size(); ++i)
        {
            if (std::abs(program.outside[i] - median) < std::abs(program.outside[nearest] - median))
            {
                nearest = i;
            }
        }
        if (!program.steps[nearest].empty())
        {
            std::printf("startup: %-8s   %s\n", program.name.c_str(), program.steps[nearest].c_str());
        }
    }
    return 0;
}
