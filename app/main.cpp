// The program entry: parse the command line, then hand over to Program.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Options.h"
#include "Program.h"

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(arguments);
    if (!parsed.Ok())
    {
        std::fprintf(stderr, "game: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    app::Program program(parsed.options, started);
    return program.Run();
}
