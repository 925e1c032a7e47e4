// A process killed at any moment while saving leaves a preference file that loads with the state
// of a save it had completed: a child saves a counter over and over and is killed with SIGKILL
// after a seeded, varying amount of work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "DeviceTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/PreferenceStore.h"

using namespace engine;
using devicetest::LogCapture;
using devicetest::TempFolder;

namespace
{
// Big enough that a torn write cannot look whole; its content depends on the counter so a file
// mixing two saves is caught too.
std::string Payload(int i_Counter)
{
    std::string payload;
    const std::string unit = std::to_string(i_Counter) + ";";
    while (payload.size() < 8192)
    {
        payload += unit;
    }
    return payload;
}

// Runs in the forked child; never returns. Reports each completed save's counter on the pipe.
[[noreturn]] void SaveForever(const std::filesystem::path& i_Folder, int i_ReportFd)
{
    Log::SetEnabled(false);
    PreferenceStore store(i_Folder);
    int counter = store.GetInt("Counter", 0);
    for (int i = 0; i < 1000000; ++i)
    {
        ++counter;
        store.SetInt("Counter", counter);
        store.SetString("Payload", Payload(counter));
        store.SetFloat("Half", static_cast<float>(counter) * 0.5f);
        if (!store.SaveNow())
        {
            ::_exit(2);
        }
        if (::write(i_ReportFd, &counter, sizeof(counter)) != static_cast<ssize_t>(sizeof(counter)))
        {
            ::_exit(3);
        }
    }
    ::_exit(0);
}

// Reads one report; false at end of stream.
bool ReadReport(int i_Fd, int& o_Counter)
{
    for (;;)
    {
        const ssize_t got = ::read(i_Fd, &o_Counter, sizeof(o_Counter));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        return got == static_cast<ssize_t>(sizeof(o_Counter));
    }
}
}  // namespace

TEST(PreferenceCrashTest, KillDuringSavesAlwaysLeavesACompletedSave)
{
    TempFolder folder;
    Random random(0x5eed2024);
    LogCapture log;
    int lastLoaded = 0;
    constexpr int k_Rounds = 40;
    for (int round = 0; round < k_Rounds; ++round)
    {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(pipeFds[0]);
            SaveForever(folder.Path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);

        // Let a random number of saves complete, then a random amount of the next one.
        int lastCompleted = lastLoaded;
        const int savesBeforeKill = random.RangeInt(1, 25);
        for (int i = 0; i < savesBeforeKill; ++i)
        {
            ASSERT_TRUE(ReadReport(pipeFds[0], lastCompleted))
                << "the child stopped saving in round " << round;
        }
        volatile std::uint64_t spin = 0;
        const int spinSteps = random.RangeInt(0, 400000);
        for (int i = 0; i < spinSteps; ++i)
        {
            spin = spin + static_cast<std::uint64_t>(i);
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited by itself with " << WEXITSTATUS(status);
        int report = 0;
        while (ReadReport(pipeFds[0], report))
        {
            lastCompleted = report;
        }
        ::close(pipeFds[0]);

        PreferenceStore loaded(folder.Path());
        ASSERT_TRUE(loaded.KeptAsidePath().empty()) << "round " << round << ": the file was torn\n"
                                                    << log.All();
        const int counter = loaded.GetInt("Counter", -1);
        // The kill may fall after a save's rename and before its report reached the pipe.
        EXPECT_TRUE(counter == lastCompleted || counter == lastCompleted + 1)
            << "round " << round << ": loaded " << counter << ", last completed " << lastCompleted;
        EXPECT_EQ(loaded.GetString("Payload"), Payload(counter)) << "round " << round;
        EXPECT_EQ(loaded.GetFloat("Half"), static_cast<float>(counter) * 0.5f) << "round " << round;
        EXPECT_FALSE(std::filesystem::exists(files::TemporaryPathFor(loaded.FilePath())));
        lastLoaded = counter;
    }
    EXPECT_EQ(log.Count(eLogLevel::Error) + log.Count(eLogLevel::Fault), 0u) << log.All();
    EXPECT_GE(lastLoaded, k_Rounds) << "every round completed at least one save";
}
