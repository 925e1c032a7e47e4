#include <cstdio>

#include "platform/core/Engine.h"

int main(int, char**)
{
    engine::Engine engine;
    for (int i = 0; i < 3; ++i)
    {
        engine.Frame(1.0f / 60.0f);
    }
    std::puts("engine ok");
    return 0;
}
