// The application facade: which addresses may be opened, the device identifier kept across runs,
// the data folder, flags and quitting.
#include <gtest/gtest.h>

#include <string>

#include "DeviceTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"
#include "platform/device/UrlOpener.h"

using namespace engine;
using devicetest::LogCapture;
using devicetest::ReadText;
using devicetest::TempFolder;
using devicetest::WriteText;

namespace
{
// Application keeps its opener and data folder as shared static state, so each test gets a
// recording opener and a folder of its own.
class ApplicationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application::SetUrlOpener(&m_Opener);
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // folder left by another.
        ASSERT_TRUE(Application::SetDataDir(m_Folder.Path()));
    }
    // Application was given a pointer to m_Opener, which is destroyed right after this, so the
    // pointer has to be taken back first.
    void TearDown() override { Application::SetUrlOpener(nullptr); }

    RecordingUrlOpener m_Opener;
    TempFolder m_Folder;
};

struct UrlCase
{
    std::string url;
    bool allowed;
};

// Joins the fixture to the parameter, so each address runs as a test of its own with a fresh
// opener.
class OpenUrlTest : public ApplicationTest, public ::testing::WithParamInterface<UrlCase>
{
};

TEST_P(OpenUrlTest, OnlyStoreAndWebSchemesReachTheOpener)
{
    // Starts after SetUp, so what setting the folder may log is not counted against the address.
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(GetParam().url), GetParam().allowed);
    if (GetParam().allowed)
    {
        // The address arrives exactly as given: the upper case one is accepted but not rewritten.
        EXPECT_EQ(m_Opener.Opened(), std::vector<std::string>{GetParam().url});
        EXPECT_EQ(log.Size(), 0u) << log.All();
    }
    else
    {
        EXPECT_TRUE(m_Opener.Opened().empty());
        EXPECT_EQ(log.Count(eLogLevel::Warning), 1u) << "a refusal says so";
        // All() ends each captured line with a newline. If the first newline is also the last
        // character, there was one line and the refused address brought no line break of its own
        // into it.
        EXPECT_EQ(log.All().find('\n'), log.All().size() - 1) << "control characters never reach the log";
    }
}

// Schemes match in any letter case, but must be whole and followed by "://" and something more.
// Spaces and control characters are refused anywhere in the address. The case with a zero byte
// passes its length, 22, because the string would otherwise end at that byte and look like a valid
// address of 20 characters.
INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenUrlTest,
    ::testing::Values(UrlCase{"market://details?id=com.torvin.twerksmash", true},
                      UrlCase{"itms-apps://itunes.apple.com/app/id123", true},
                      UrlCase{"https://example.com/privacy", true}, UrlCase{"http://example.com", true},
                      UrlCase{"HTTPS://EXAMPLE.COM", true}, UrlCase{"Market://details?id=x", true},
                      UrlCase{"", false}, UrlCase{"https://", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"JavaScript://x", false},
                      UrlCase{"/relative/path", false}, UrlCase{"example.com", false},
                      UrlCase{"ftp://example.com", false}, UrlCase{"https:example.com", false},
                      UrlCase{" https://example.com", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\nSet-Cookie", false},
                      UrlCase{std::string("https://example.com/\0x", 22), false},
                      UrlCase{"https://example.com/\x7f", false}, UrlCase{"httpsx://example.com", false}));

TEST(DesktopUrlOpenerTest, StoreAddressesBecomeTheStoresWebPages)
{
    // A store's details page turns into its web address with the same id, and the second scheme is
    // swapped for https with host and path kept. Anything else comes back unchanged, a store
    // search included.
    const struct
    {
        const char* given;
        const char* opened;
    } cases[] = {
        {"market://details?id=com.studio.twerksmash",
         "https://play.google.com/store/apps/details?id=com.studio.twerksmash"},
        {"itms-apps://apps.apple.com/app/id0000000000", "https://apps.apple.com/app/id0000000000"},
        {"https://example.com/page", "https://example.com/page"},
        {"market://search?q=x", "market://search?q=x"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(engine::DesktopUrlOpener::DesktopAddress(c.given), c.opened) << c.given;
    }
}

TEST_F(ApplicationTest, OpenUrlReportsTheOpenersResult)
{
    m_Opener.SetResult(false);
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    // The address did reach the opener, so the false above is the opener's answer and not a
    // refusal by the scheme check.
    EXPECT_EQ(m_Opener.Opened().size(), 1u);
}

TEST_F(ApplicationTest, DeviceIdIsMadeOnceAndKeptInTheDataFolder)
{
    const std::string first = Application::DeviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    // The file holds the identifier and a closing newline, nothing more.
    EXPECT_EQ(ReadText(m_Folder / Application::k_DeviceIdFileName), first + "\n");

    // A later run on the same folder reads the same identifier.
    ASSERT_TRUE(Application::SetDataDir(m_Folder.Path()));
    EXPECT_EQ(Application::DeviceId(), first);

    TempFolder other;
    ASSERT_TRUE(Application::SetDataDir(other.Path()));
    EXPECT_NE(Application::DeviceId(), first) << "another install gets its own identifier";
}

TEST_F(ApplicationTest, DamagedDeviceIdFileIsKeptAsideAndReplaced)
{
    // SetUp has already chosen this folder, so it is set again below, after the damage, as a new
    // run would do.
    WriteText(m_Folder / Application::k_DeviceIdFileName, "not-an-id");
    LogCapture log;
    ASSERT_TRUE(Application::SetDataDir(m_Folder.Path()));
    const std::string id = Application::DeviceId();
    EXPECT_EQ(id.size(), 32u);
    // The damaged text is kept under another name, not overwritten, and the user of the log gets
    // one warning about it.
    EXPECT_EQ(ReadText(m_Folder / "device_id.bad-1"), "not-an-id");
    EXPECT_EQ(log.Count(eLogLevel::Warning), 1u) << log.All();
    ASSERT_TRUE(Application::SetDataDir(m_Folder.Path()));
    // Setting the folder once more shows that the replacement was written to disk and is now read
    // back as valid.
    EXPECT_EQ(Application::DeviceId(), id);
}

TEST_F(ApplicationTest, DataDirIsCreatedWhenMissingAndRefusedWhenImpossible)
{
    // Two levels are missing here, so the parent has to be created as well.
    const auto nested = m_Folder / "a" / "b";
    ASSERT_TRUE(Application::SetDataDir(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(Application::DataDir(), nested);

    WriteText(m_Folder / "plain-file", "x");
    LogCapture log;
    // A folder cannot be made beneath a plain file, so this fails whatever the permissions are.
    EXPECT_FALSE(Application::SetDataDir(m_Folder / "plain-file" / "sub"));
    EXPECT_EQ(Application::DataDir(), nested) << "a refused folder changes nothing";
    EXPECT_EQ(log.Count(eLogLevel::Fault), 1u);
}

TEST_F(ApplicationTest, FlagsNamesAndQuit)
{
    EXPECT_EQ(Application::ProductName(), "Twerk Smash");
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_FALSE(Application::IsEditor());
#ifdef GAME_DEVELOPMENT_BUILD
    EXPECT_TRUE(Application::IsDevelopmentBuild());
#else
    EXPECT_FALSE(Application::IsDevelopmentBuild());
#endif
    Application::SetEditor(true);
    // Flags are static and outlive the test, so this one is flipped here and put back to the
    // build's own value below.
    Application::SetDevelopmentBuild(!Application::IsDevelopmentBuild());
    EXPECT_TRUE(Application::IsEditor());
    Application::SetEditor(false);
#ifdef GAME_DEVELOPMENT_BUILD
    Application::SetDevelopmentBuild(true);
#else
    Application::SetDevelopmentBuild(false);
#endif

    // The frame rate and quit calls are static and name no engine; they act on this one, so it has
    // to exist before them.
    Engine engine;
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(engine.GetClock().targetFrameRate, 30);
    EXPECT_FALSE(engine.QuitRequested());
    Application::Quit();
    EXPECT_TRUE(engine.QuitRequested());
}
}  // namespace
