// The developer's server: serves a remote configuration document and collects analytics
// events, on 127.0.0.1, until interrupted.
//
//   devserver [--port N] [--config FILE] [--events FILE]
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "DevServer.h"

namespace
{
// The only state shared with the signal handler. A handler may safely do very little, so it just
// sets this flag and the shutdown runs in main.
volatile std::sig_atomic_t s_Stop = 0;
void OnSignal(int)
{
    s_Stop = 1;
}

// Returns the exit status 2 so that main can report a bad command line in one statement; the help
// branch ignores it and exits with 0.
int Usage(const char* i_Why)
{
    std::cerr << "devserver: " << i_Why << "\n"
              << "usage: devserver [--port N] [--config FILE] [--events FILE]\n"
              << "  --port N       port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
              << "  --config FILE  the remote configuration document served at /config\n"
              << "  --events FILE  collected events are appended here (default devserver-events.ndjson)\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    devserver::DevServerOptions options;
    options.Port = 8787;
    options.EventsFile = "devserver-events.ndjson";
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h")
        {
            Usage("serves /config and collects /collect");
            return 0;
        }
        // Each flag past this point takes a value, so help, which takes none, is handled before
        // this check.
        if (i + 1 >= argc)
        {
            return Usage("a flag is missing its value");
        }
        const char* value = argv[++i];
        if (flag == "--port")
        {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            // Rejects an empty value, where nothing was parsed, and trailing text as in 80x. The
            // range is checked while the number is still a long, so the cast to int cannot lose
            // anything.
            if (end == value || *end != '\0' || port < 0 || port > 65535)
            {
                return Usage("--port takes a number from 0 to 65535");
            }
            options.Port = static_cast<int>(port);
        }
        else if (flag == "--config")
        {
            options.ConfigFile = value;
        }
        else if (flag == "--events")
        {
            options.EventsFile = value;
        }
        else
        {
            return Usage("unknown flag");
        }
    }

    devserver::DevServer server(options);
    if (!server.Start())
    {
        std::cerr << "devserver: cannot listen on 127.0.0.1:" << options.Port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Url uses the port actually bound, so with --port 0 this shows the one that was picked. The
    // flush matters when output goes to a pipe, since the process then sleeps.
    std::cout << "devserver: configuration at " << server.Url("/config") << " (from "
              << (options.ConfigFile.empty() ? std::string("nothing: 404") : options.ConfigFile.string())
              << ")\n"
              << "devserver: collector at " << server.Url("/collect") << " (events to "
              << options.EventsFile.string() << ")\n"
              << std::flush;
    while (s_Stop == 0)
    {
        pause();
    }
    // Stopping first lets running handlers finish, so the totals printed below are final.
    server.Stop();
    std::cout << "devserver: " << server.AcceptedEvents() << " events in " << server.Batches() << " batches, "
              << server.DuplicateEvents() << " duplicates dropped\n";
    return 0;
}
