// The program entry: parse the command line (and GAME_LOG), then hand over to Program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Options.h"
#include "Program.h"

int main(int argc, char** argv)
{
    // Read before anything else, so parsing the options counts towards the first start-up step.
    const auto started = std::chrono::steady_clock::now();
    // The views point into argv, which lives as long as the process.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(arguments);
    if (!parsed.Ok())
    {
        std::fprintf(stderr, "game: %s\nrun 'game --help' for the flags\n", parsed.error.c_str());
        return 2;
    }
    // A log choice on the command line wins, and GAME_LOG is then not even checked; an empty
    // GAME_LOG counts as unset.
    if (const char* env = std::getenv("GAME_LOG"); env != nullptr && env[0] != '\0' && !parsed.options.log)
    {
        parsed.options.log = app::ParseLogChoice(env);
        if (!parsed.options.log)
        {
            std::fprintf(stderr, "game: GAME_LOG expects debug, info, warning, error or off, got '%s'\n",
                         env);
            return 2;
        }
    }
    app::Program program(parsed.options, started);
    return program.Run();
}
