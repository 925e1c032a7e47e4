// Loading the GL driver's module on a worker: the worker's reference is given back, so a module the
// GL library did not open meanwhile does not stay mapped, and one it did open stays usable.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/render/DriverPreload.h"

namespace engine
{
namespace
{
constexpr const char* k_Probe = PRELOAD_PROBE_PATH;

bool IsMapped(const char* i_Path)
{
    void* handle = dlopen(i_Path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
    {
        return false;
    }
    dlclose(handle);
    return true;
}

TEST(GlDriverPreload, LoadsTheFirstModuleThereIsAndUnloadsItWhenNothingElseOpenedIt)
{
    ASSERT_FALSE(IsMapped(k_Probe));
    GlDriverPreload preload({"/nonexistent/first_dri.so", k_Probe, "/nonexistent/later_dri.so"});
    EXPECT_EQ(preload.Module(), k_Probe);
    preload.Finish();
    EXPECT_TRUE(preload.Loaded());
    EXPECT_FALSE(IsMapped(k_Probe));
    preload.Finish();  // a second call has nothing left to give back
    EXPECT_FALSE(IsMapped(k_Probe));
}

TEST(GlDriverPreload, AModuleOpenedMeanwhileStaysLoadedAndUsable)
{
    void* own = nullptr;
    {
        GlDriverPreload preload({k_Probe});
        // What the GL library does while the window opens.
        own = dlopen(k_Probe, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE(own, nullptr) << dlerror();
    }
    EXPECT_TRUE(IsMapped(k_Probe));
    auto* answer = reinterpret_cast<int (*)()>(dlsym(own, "PreloadProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    dlclose(own);
    EXPECT_FALSE(IsMapped(k_Probe));
}

TEST(GlDriverPreload, NothingLoadsWithoutAModuleOrWhenSwitchedOff)
{
    GlDriverPreload none({"/nonexistent/swrast_dri.so"});
    EXPECT_TRUE(none.Module().empty());
    none.Finish();
    EXPECT_FALSE(none.Loaded());

    setenv("GAME_GL_DRIVER_PRELOAD", "0", 1);
    GlDriverPreload off({k_Probe});
    unsetenv("GAME_GL_DRIVER_PRELOAD");
    EXPECT_TRUE(off.Module().empty());
    off.Finish();
    EXPECT_FALSE(off.Loaded());
    EXPECT_FALSE(IsMapped(k_Probe));
}
}  // namespace
}  // namespace engine
