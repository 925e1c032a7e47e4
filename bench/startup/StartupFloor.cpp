// The floor of the game's first rendered frame on this machine: a bare SDL window with the GL
// context the game asks for (core 3.3, double-buffered, 24-bit depth), one clear, one swap, and
// the pixels finished. It links nothing but SDL and the GL loader, so what the game spends beyond
// this is the game's own. Prints the same line as `game --report-startup`.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace
{
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}
}  // namespace

int main(int, char**)
{
    const auto started = std::chrono::steady_clock::now();
    // The same step line as the game's: wall and CPU time of each step, and the loader's CPU
    // time before main.
    const double loaderCpu = ThreadCpuMs();
    std::string steps;
    auto last = started;
    double lastCpu = loaderCpu;
    auto mark = [&](const char* i_Step)
    {
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuMs();
        char text[96];
        std::snprintf(text, sizeof text, "%s%s %.1f ms (cpu %.1f)", steps.empty() ? "" : ", ", i_Step,
                      std::chrono::duration<double, std::milli>(now - last).count(), cpu - lastCpu);
        steps += text;
        last = now;
        lastCpu = cpu;
    };
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "startup_floor: no video: %s\n", SDL_GetError());
        return 1;
    }
    mark("video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    mark("window");
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        std::fprintf(stderr, "startup_floor: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    mark("context");
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    mark("first frame");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("startup: first frame rendered %.1f ms after the process started (%s)\n", ms,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("startup: before main cpu %.1f ms; %s\n", loaderCpu, steps.c_str());
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
