// The preference store: typed values, persistence, the end-of-frame save interval, pause and quit
// saves, damaged files kept aside, and the Prefs facade.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/Prefs.h"

using namespace engine;
using devicetest::LogCapture;
using devicetest::ReadText;
using devicetest::TempFolder;
using devicetest::WriteText;

namespace
{
// The values a fresh store would load from the folder, read without a store.
PreferenceValues ValuesOnDisk(const std::filesystem::path& i_Folder)
{
    // Nothing here builds a PreferenceStore: constructing one would change
    // PreferenceStore::Current(), clear temporaries and could move the file aside.
    PreferenceValues values;
    std::string reason;
    // A file that does not decode fails the calling test with the decoder's reason, but the check
    // is non-fatal, so the caller still gets whatever values holds by then.
    EXPECT_TRUE(DecodePreferences(ReadText(i_Folder / PreferenceStore::k_FileName), values, reason))
        << reason;
    return values;
}

// Gives "F0", "F1" and so on. The writing and the reading loop both build keys through it, so
// index i means the same float on both sides.
std::string FloatKey(std::size_t i_Index)
{
    std::string key = "F";
    key += std::to_string(i_Index);
    return key;
}

// Returns -1 when the key is missing or stored under another type. Callers must expect some other
// number, or a lost value would pass for a stored one.
int IntOnDisk(const std::filesystem::path& i_Folder, const std::string& i_Key)
{
    // The file is read again on each call, so the result is the state at that moment. After
    // Save(), a frame or a pause, call Flush() first; after SaveNow(), NotifyQuit() or the store's
    // destruction the file is already written.
    const PreferenceValues values = ValuesOnDisk(i_Folder);
    const auto found = values.find(i_Key);
    return found != values.end() && std::holds_alternative<int>(found->second) ? std::get<int>(found->second)
                                                                               : -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Typed values

struct TypedCase
{
    // Becomes the suffix of the test name, so it must be unique within the suite and use only
    // letters and digits.
    const char* name;
    // Runs on a new store and prepares key "K"; the test then reads "K" as all three types.
    std::function<void(PreferenceStore&)> write;
    bool hasKey;
    // No case writes 7, 7.5 or "dflt", so seeing one of them proves that the default was returned
    // and not a stored value.
    int expectedInt;             // read with default 7
    float expectedFloat;         // read with default 7.5
    std::string expectedString;  // read with default "dflt"
};

// Adds nothing to the base class; it ties TypedCase to the TEST_P below and gives the suite its
// name.
class TypedReadTest : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedReadTest, ReadingAsAnotherTypeGivesTheDefault)
{
    // Built without a folder, so the case runs purely on values held in memory.
    PreferenceStore store;
    GetParam().write(store);
    // HasKey ignores the type: the String case has the key although reading it as an int gives the
    // default.
    EXPECT_EQ(store.HasKey("K"), GetParam().hasKey);
    EXPECT_EQ(store.GetInt("K", 7), GetParam().expectedInt);
    EXPECT_EQ(store.GetFloat("K", 7.5f), GetParam().expectedFloat);
    EXPECT_EQ(store.GetString("K", "dflt"), GetParam().expectedString);
    EXPECT_EQ(store.GetInt("Other", 7), 7) << "another key is untouched";
}

// No read converts. An int 3 read as float gives 7.5 and not 3.0, and the text "12" read as int
// gives 7 and not 12. The EmptyString case shows that a stored empty text counts as present and
// wins over the default.
INSTANTIATE_TEST_SUITE_P(
    Values, TypedReadTest,
    ::testing::Values(
        TypedCase{"Missing", [](PreferenceStore&) {}, false, 7, 7.5f, "dflt"},
        TypedCase{"Int", [](PreferenceStore& s) { s.SetInt("K", 3); }, true, 3, 7.5f, "dflt"},
        TypedCase{"Float", [](PreferenceStore& s) { s.SetFloat("K", 0.25f); }, true, 7, 0.25f, "dflt"},
        TypedCase{"String", [](PreferenceStore& s) { s.SetString("K", "12"); }, true, 7, 7.5f, "12"},
        TypedCase{"EmptyString", [](PreferenceStore& s) { s.SetString("K", ""); }, true, 7, 7.5f, ""},
        TypedCase{"LastWriteDecidesTheType",
                  [](PreferenceStore& s)
                  {
                      // A key holds one value of one type. After these writes only the float -2
                      // may remain: a leftover 3 or "x" from an earlier write would show up in the
                      // int or string read.
                      s.SetInt("K", 3);
                      s.SetString("K", "x");
                      s.SetFloat("K", -2.0f);
                  },
                  true, 7, -2.0f, "dflt"},
        TypedCase{"Deleted",
                  [](PreferenceStore& s)
                  {
                      s.SetInt("K", 3);
                      s.DeleteKey("K");
                  },
                  false, 7, 7.5f, "dflt"},
        TypedCase{"DeleteAll",
                  [](PreferenceStore& s)
                  {
                      s.SetInt("K", 3);
                      s.SetString("Other", "y");
                      s.DeleteAll();
                  },
                  false, 7, 7.5f, "dflt"}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });

TEST(PreferenceStoreTest, OnlyRealChangesMakeTheStoreDirty)
{
    // A store without a folder also marks itself dirty on a change.
    PreferenceStore store;
    store.SetInt("A", 1);
    EXPECT_TRUE(store.IsDirty());

    TempFolder folder;
    PreferenceStore saved(folder.Path());
    saved.SetInt("A", 1);
    // Negative zero is stored on purpose: -0.0f == 0.0f is true, so a store that compared with ==
    // would miss the later write of 0.0f and lose the sign.
    saved.SetFloat("F", -0.0f);
    // Fatal on failure, because the checks below only mean something when they start from a clean
    // store.
    ASSERT_TRUE(saved.SaveNow());
    saved.SetInt("A", 1);
    saved.DeleteKey("Missing");
    EXPECT_FALSE(saved.IsDirty()) << "writing the stored value or deleting a missing key changes nothing";
    saved.SetFloat("F", 0.0f);
    EXPECT_TRUE(saved.IsDirty()) << "a change of zero's sign is a change";
}

// ---------------------------------------------------------------------------------------------
// Persistence

TEST(PreferenceStoreTest, ValuesSurviveIntoTheNextStoreOnTheFolderBitForBit)
{
    TempFolder folder;
    // Each entry breaks a careless text format. 0.1f and 1/3 need enough digits, nextafter(1, 2)
    // differs from 1 only in the last bit, and denorm_min is lost if tiny values are flushed to
    // zero. The literal 16777217 is 2^24 + 1, which float rounds to 16777216. JSON has no number
    // for infinity or NaN, so the last three need a form of their own in the file.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       16777217.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::nextafter(1.0f, 2.0f),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    {
        // The scope ends the first store before the second opens the same folder, so the second
        // can only know what reached the file.
        PreferenceStore first(folder.Path());
        for (std::size_t i = 0; i < floats.size(); ++i)
        {
            first.SetFloat(FloatKey(i), floats[i]);
        }
        first.SetInt("Max", std::numeric_limits<int>::max());
        first.SetInt("Min", std::numeric_limits<int>::min());
        // Quote, newline, tab and backslash all have to be escaped inside a JSON string and
        // restored on loading.
        first.SetString("Quoted", "say \"hi\"\n\tand \\ bye");
        // The text mixes two-byte and four-byte UTF-8 sequences. The literal is split because a
        // hex escape takes every hex digit that follows: without the break, the "e" after \x9F
        // would become part of the escape.
        first.SetString("Unicode",
                        "Gr\xC3\xBC\xC3\x9F"
                        "e \xF0\x9F\x8D\x89");
        // The empty string is a valid key and must survive like the others.
        first.SetString("", "empty key");
        // Written and deleted before the save, so the key must not appear in the file at all.
        first.SetInt("Gone", 1);
        first.DeleteKey("Gone");
        ASSERT_TRUE(first.SaveNow());
    }
    PreferenceStore second(folder.Path());
    // An empty path means that the file was accepted as sound and nothing was moved aside, even
    // with the infinities and NaN in it.
    EXPECT_TRUE(second.KeptAsidePath().empty());
    for (std::size_t i = 0; i < floats.size(); ++i)
    {
        // 42 is not among the written values, so a key that was lost shows up as a mismatch.
        const float loaded = second.GetFloat(FloatKey(i), 42.0f);
        // NaN compares unequal to everything, itself included, so only its being NaN is checked
        // and not its exact bits.
        if (std::isnan(floats[i]))
        {
            EXPECT_TRUE(std::isnan(loaded));
        }
        else
        {
            // Comparing the bits catches what == would let through, such as 0.0f coming back for
            // -0.0f.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded), std::bit_cast<std::uint32_t>(floats[i]))
                << "float " << i << " wrote " << floats[i] << " read " << loaded;
        }
    }
    EXPECT_EQ(second.GetInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(second.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(second.GetString("Quoted"), "say \"hi\"\n\tand \\ bye");
    EXPECT_EQ(second.GetString("Unicode"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xF0\x9F\x8D\x89");
    EXPECT_EQ(second.GetString(""), "empty key");
    EXPECT_FALSE(second.HasKey("Gone"));
}

TEST(PreferenceStoreTest, FileIsVersionedJsonWithTypedValues)
{
    TempFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("GameLaunchCount", 2);
    store.SetFloat("Volume", 0.75f);
    store.SetString("Name", "Kim");
    ASSERT_TRUE(store.SaveNow());

    // The file is parsed with the JSON library directly and not with DecodePreferences, so a
    // format change made to encoder and decoder together still fails here.
    const auto json = nlohmann::json::parse(ReadText(folder / "prefs.json"));
    EXPECT_EQ(json["version"], 1);
    EXPECT_EQ(json["int"]["GameLaunchCount"], 2);
    // 0.75 is exact in binary, so the float and the double literal agree. With 0.1f the same
    // comparison would fail, since float and double round 0.1 differently.
    EXPECT_EQ(json["float"]["Volume"], 0.75);
    EXPECT_EQ(json["string"]["Name"], "Kim");
    // A finished save leaves no temporary behind, because it is renamed to the final name.
    EXPECT_FALSE(std::filesystem::exists(files::TemporaryPathFor(folder / "prefs.json")));
}

TEST(PreferenceStoreTest, DestroyingAStoreSavesWhatIsUnsaved)
{
    TempFolder folder;
    {
        // There is no save or flush in this scope; the destructor alone has to write the value and
        // finish before it returns, since the file is read straight afterwards.
        PreferenceStore store(folder.Path());
        store.SetInt("CoinsAmount", 90);
    }
    EXPECT_EQ(IntOnDisk(folder.Path(), "CoinsAmount"), 90);
}

TEST(PreferenceStoreTest, AFailingSaveIsLoggedOnceAndRetriedUntilItWorks)
{
    TempFolder folder;
    LogCapture log;
    // Progress that cannot be saved is reported even with the game's log switched off.
    engine::Log::SetEnabled(false);
    PreferenceStore store(folder.Path());
    // A folder where the temporary file must go makes every write fail.
    const auto blocker = files::TemporaryPathFor(folder / "prefs.json");
    std::filesystem::create_directory(blocker);

    store.SetInt("A", 1);
    // SaveNow() reports the failure to its caller, while the Save() below has no result to look at
    // and shows its failure only through IsDirty().
    EXPECT_FALSE(store.SaveNow());
    EXPECT_TRUE(store.IsDirty()) << "unsaved values stay marked for the next save";
    store.Save();
    // Waits for the write that Save() started, so that the dirty mark and the log are settled
    // before they are checked.
    store.Flush();
    EXPECT_TRUE(store.IsDirty());
    // Both SaveNow() and Save() failed by now, yet one fault is logged: repeated failures must not
    // fill the log.
    EXPECT_EQ(log.Count(eLogLevel::Fault), 1u) << log.All();

    // With the blocker gone, the next attempt writes the value that stayed marked; "A" is not set
    // again.
    std::filesystem::remove(blocker);
    EXPECT_TRUE(store.SaveNow());
    // The switch is global and not tied to the LogCapture, so it has to be turned back on or later
    // tests would run with the log off.
    engine::Log::SetEnabled(true);
    EXPECT_EQ(IntOnDisk(folder.Path(), "A"), 1);
    EXPECT_EQ(log.Count(eLogLevel::Fault), 1u) << log.All();
}

// ---------------------------------------------------------------------------------------------
// Saving in the frame

struct IntervalCase
{
    // Length of one frame in seconds, as passed to Engine::Frame.
    float frameTime;
    int frames;
    std::uint64_t expectedSnapshots;  // writing a new value every frame
};

// The plain TESTs below share only the suite name. The parameterised runs are registered under the
// prefix "Frames/", so the two kinds do not clash.
class SaveIntervalTest : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P(SaveIntervalTest, DirtyStoreSavesAtTheEndOfAFrameAtMostEvery250Milliseconds)
{
    TempFolder folder;
    Engine engine;
    PreferenceStore store(folder.Path());
    // From here on the engine drives the store: Frame() gives it the end-of-frame save, and the
    // pause and quit notices reach it too.
    engine.AddService(store);
    for (int frame = 1; frame <= GetParam().frames; ++frame)
    {
        // A new value each frame keeps the store dirty, so the number of saves depends on the
        // interval alone.
        store.SetInt("Frame", frame);
        engine.Frame(GetParam().frameTime);
    }
    // With 0.05 s frames the saves fall at 0.05, 0.30 and 0.55 s, which makes 3 in 11 frames. At
    // 60 frames per second 0.25 s is 15 frames, so frames 1, 16, 31 and 46 save.
    EXPECT_EQ(store.SnapshotCount(), GetParam().expectedSnapshots);
    // A frame only hands a snapshot to the writer; Flush() waits until it is on disk.
    store.Flush();
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(IntOnDisk(folder.Path(), "Frame"), GetParam().frames)
        << "the last frame's write landed on a save boundary in every case";
    // The store is declared after the engine and so destroyed before it. It must be removed first,
    // or the engine would be left with a dead service.
    engine.RemoveService(store);
}

// Saves land on frames 1, 1 + ceil(0.25 / frameTime), ...; the last frame is always one of them.
INSTANTIATE_TEST_SUITE_P(Frames, SaveIntervalTest,
                         ::testing::Values(IntervalCase{0.05f, 11, 3},         // t = .05, .30, .55
                                           IntervalCase{1.0f / 60.0f, 46, 4},  // frames 1, 16, 31, 46
                                           IntervalCase{0.3f, 4, 4},           // every frame is due
                                           IntervalCase{2.0f, 3, 3}));         // real time is not capped

TEST(SaveIntervalTest, ChangesWaitForTheIntervalAndCleanFramesSaveNothing)
{
    TempFolder folder;
    Engine engine;
    PreferenceStore store(folder.Path());
    engine.AddService(store);

    // The store is clean, so this frame takes no snapshot and does not start the interval either:
    // the change made next is saved at t = 0.2, only 0.1 s later.
    engine.Frame(0.1f);
    EXPECT_EQ(store.SnapshotCount(), 0u) << "nothing changed";
    store.SetInt("A", 1);
    engine.Frame(0.1f);  // t = 0.2: first save
    EXPECT_EQ(store.SnapshotCount(), 1u);
    store.SetInt("A", 2);
    engine.Frame(0.1f);  // t = 0.3
    engine.Frame(0.1f);  // t = 0.4
    EXPECT_EQ(store.SnapshotCount(), 1u) << "within 250 ms of the last save";
    store.Flush();
    // The file still holds 1 while memory holds 2: Flush() finishes writes already handed over but
    // does not save a change that is waiting for the interval.
    EXPECT_EQ(IntOnDisk(folder.Path(), "A"), 1);
    // 0.3 s have passed since the save at 0.2, so the waiting value 2 goes out now.
    engine.Frame(0.1f);  // t = 0.5
    EXPECT_EQ(store.SnapshotCount(), 2u);
    // One second without a change; it must leave the count alone and also let the interval run
    // out.
    for (int i = 0; i < 10; ++i)
    {
        engine.Frame(0.1f);
    }
    EXPECT_EQ(store.SnapshotCount(), 2u) << "clean frames never save";
    store.SetInt("A", 3);
    // The last save was at 0.5 and the time is now about 1.51, so the change goes out in the very
    // next frame, however short that is.
    engine.Frame(0.01f);
    EXPECT_EQ(store.SnapshotCount(), 3u) << "a change after a long quiet stretch saves at once";
    store.Flush();
    EXPECT_EQ(IntOnDisk(folder.Path(), "A"), 3);
    engine.RemoveService(store);
}

TEST(SaveIntervalTest, PauseSavesAtOnceAndQuitSavesSynchronously)
{
    TempFolder folder;
    Engine engine;
    PreferenceStore store(folder.Path());
    engine.AddService(store);
    engine.Frame(0.01f);

    store.SetInt("Coins", 5);
    // The argument is true for pausing and false for resuming, and only pausing saves.
    engine.NotifyPause(false);
    EXPECT_EQ(store.SnapshotCount(), 0u) << "resuming does not save";
    engine.NotifyPause(true);
    EXPECT_EQ(store.SnapshotCount(), 1u) << "no frame needed, no interval applies";
    // A pause starts the save through the writer without waiting for it, so the file may be read
    // only after Flush().
    store.Flush();
    EXPECT_EQ(IntOnDisk(folder.Path(), "Coins"), 5);

    store.SetInt("Coins", 6);
    // No Flush() follows: after quit the process may end, so the write has to be complete on
    // return.
    engine.NotifyQuit();
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(IntOnDisk(folder.Path(), "Coins"), 6) << "quit returns after the file is written";

    // A quit notice need not be the end of the store; changes made after it must still be saved.
    store.SetInt("Coins", 7);
    engine.NotifyPause(true);
    store.Flush();
    EXPECT_EQ(IntOnDisk(folder.Path(), "Coins"), 7) << "the writer starts again after quit";
    engine.RemoveService(store);
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct DamagedCase
{
    const char* name;
    // Creates the bad file or folder before any store exists.
    std::function<void(const std::filesystem::path&)> damage;  // given the prefs file path
};

class DamagedFileTest : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedFileTest, IsKeptAsideAndTheStoreStartsEmptyAndRunsOn)
{
    TempFolder folder;
    const auto file = folder / "prefs.json";
    GetParam().damage(file);
    // Takes the first backup number, so the damaged file has to move on to bad-2.
    WriteText(folder / "prefs.json.bad-1", "an older backup");
    // Both facts are recorded before the store is built, because its constructor moves the damaged
    // file away.
    const bool wasDirectory = std::filesystem::is_directory(file);
    const std::string original = wasDirectory ? "" : ReadText(file);

    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("CoinsAmount"));
        EXPECT_EQ(store.KeptAsidePath(), folder / "prefs.json.bad-2");
        // The total and the fault count are both 1, so the damage is reported in a single line
        // with no further messages beside it.
        EXPECT_EQ(log.Size(), 1u) << log.All();
        EXPECT_EQ(log.Count(eLogLevel::Fault), 1u) << log.All();
        EXPECT_NE(log.All().find("prefs.json.bad-2"), std::string::npos) << log.All();

        store.SetInt("CoinsAmount", 3);
        // The damaged item has left the prefs path, so a normal save works again, even where a
        // folder stood in its place.
        EXPECT_TRUE(store.SaveNow());
    }
    EXPECT_EQ(ReadText(folder / "prefs.json.bad-1"), "an older backup")
        << "an existing backup is never replaced";
    if (wasDirectory)
    {
        EXPECT_TRUE(std::filesystem::is_directory(folder / "prefs.json.bad-2"));
    }
    else
    {
        EXPECT_EQ(ReadText(folder / "prefs.json.bad-2"), original)
            << "the damaged file is kept byte for byte";
    }
    // Opening the folder again finds a sound file: the backups next to it are neither loaded nor
    // reported a second time.
    PreferenceStore reloaded(folder.Path());
    EXPECT_EQ(reloaded.GetInt("CoinsAmount"), 3);
    EXPECT_TRUE(reloaded.KeptAsidePath().empty());
}

struct SalvageCase
{
    const char* name;
    // The exact text of the damaged prefs file; each case must contain HighScoreLevel 12, which
    // the test checks by value.
    const char* file;
    std::vector<std::string> kept;     // keys still readable
    std::vector<std::string> dropped;  // named in the log line
};

class SalvageTest : public ::testing::TestWithParam<SalvageCase>
{
};

// One bad value must not cost the player's whole progress.
TEST_P(SalvageTest, SoundValuesOfADamagedFileAreKeptAndTheDroppedOnesNamed)
{
    TempFolder folder;
    WriteText(folder / "prefs.json", GetParam().file);
    LogCapture log;
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.KeptAsidePath(), folder / "prefs.json.bad-1");
        // The backup is the whole original text, dropped values included, and not a cleaned copy.
        EXPECT_EQ(ReadText(folder / "prefs.json.bad-1"), GetParam().file) << "kept aside as it was";
        for (const std::string& key : GetParam().kept)
        {
            EXPECT_TRUE(store.HasKey(key)) << key;
        }
        EXPECT_EQ(store.GetInt("HighScoreLevel"), 12);
        for (const std::string& key : GetParam().dropped)
        {
            EXPECT_FALSE(store.HasKey(key)) << key;
            // The name is searched with its quotes, since a bare "V" could match a letter
            // elsewhere in the message. A dropped entry may also be a section name, such as
            // "bool".
            EXPECT_NE(log.All().find("\"" + key + "\""), std::string::npos) << log.All();
        }
        EXPECT_EQ(log.Count(eLogLevel::Fault), 1u) << log.All();
        // Nothing was set in this scope, so the sound file found below can only come from the
        // store saving the salvaged values by itself.
        store.Flush();
    }
    PreferenceStore reloaded(folder.Path());
    EXPECT_TRUE(reloaded.KeptAsidePath().empty()) << "the kept values were written to a sound file";
    EXPECT_EQ(reloaded.GetInt("HighScoreLevel"), 12);
}

// In KeyInTwoSections "V" is both the int 1 and the text "1". Neither wins: the key is dropped,
// while "Name" from the same string section is kept.
INSTANTIATE_TEST_SUITE_P(
    Files, SalvageTest,
    ::testing::Values(
        SalvageCase{
            "BadInt",
            R"({"version": 1, "int": {"HighScoreLevel": 12, "CoinsAmount": "lots"}, "float": {"V": 0.5}})",
            {"HighScoreLevel", "V"},
            {"CoinsAmount"}},
        SalvageCase{"BadSection",
                    R"({"version": 1, "int": {"HighScoreLevel": 12}, "bool": {"Sound": true}})",
                    {"HighScoreLevel"},
                    {"bool"}},
        SalvageCase{
            "KeyInTwoSections",
            R"({"version": 1, "int": {"HighScoreLevel": 12, "V": 1}, "string": {"V": "1", "Name": "Kim"}})",
            {"HighScoreLevel", "Name"},
            {"V"}}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });

namespace
{
// Made with the real encoder, so the Truncated case always cuts a file in the current format.
std::string ValidFile()
{
    return EncodePreferences({{"CoinsAmount", 90}, {"Volume", 0.5f}, {"Name", std::string("Kim")}});
}
}  // namespace

// Garbage passes its length of 12, because the text begins with a zero byte and would otherwise
// end there. 3000000000 exceeds the int maximum 2147483647, and 1e300 exceeds the float maximum of
// about 3.4e38; both are damage and are not clamped. Valid JSON counts as damaged too when its
// version is missing or newer, or when a section is unknown.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"Truncated",
                    [](const auto& f) { WriteText(f, ValidFile().substr(0, ValidFile().size() / 2)); }},
        DamagedCase{"Empty", [](const auto& f) { WriteText(f, ""); }},
        DamagedCase{"Garbage", [](const auto& f) { WriteText(f, std::string("\x00\xff\x13garbage{{", 12)); }},
        DamagedCase{"TopLevelArray", [](const auto& f) { WriteText(f, "[1, 2]"); }},
        DamagedCase{"MissingVersion", [](const auto& f) { WriteText(f, R"({"int": {}})"); }},
        DamagedCase{"FutureVersion", [](const auto& f) { WriteText(f, R"({"version": 2, "int": {}})"); }},
        DamagedCase{"SectionNotAnObject",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "int": []})"); }},
        DamagedCase{"IntHoldsText",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "int": {"CoinsAmount": "9"}})"); }},
        DamagedCase{"IntOutOfRange", [](const auto& f)
                    { WriteText(f, R"({"version": 1, "int": {"CoinsAmount": 3000000000}})"); }},
        DamagedCase{"IntIsFractional",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "int": {"CoinsAmount": 1.5}})"); }},
        DamagedCase{"FloatOutOfRange",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "float": {"V": 1e300}})"); }},
        DamagedCase{"UnknownSection",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "bool": {"V": true}})"); }},
        DamagedCase{"StringHoldsNumber",
                    [](const auto& f) { WriteText(f, R"({"version": 1, "string": {"V": 4}})"); }},
        DamagedCase{"KeyInTwoSections", [](const auto& f)
                    { WriteText(f, R"({"version": 1, "int": {"V": 1}, "string": {"V": "1"}})"); }},
        DamagedCase{"DirectoryInItsPlace",
                    [](const auto& f)
                    {
                        // The folder is not empty, so it cannot simply be deleted; it has to be
                        // moved aside as a whole.
                        std::filesystem::create_directory(f);
                        WriteText(f / "inside", "kept");
                    }}),
    [](const auto& i_Info) { return std::string(i_Info.param.name); });

TEST(PreferenceStoreTest, LeftoverTemporaryFileIsNeverTakenForData)
{
    TempFolder folder;
    const auto temporary = files::TemporaryPathFor(folder / "prefs.json");
    const std::string newer = EncodePreferences({{"CoinsAmount", 999}});

    // Cutting five characters leaves the state of a save that was interrupted while writing.
    WriteText(temporary, newer.substr(0, newer.size() - 5));
    {
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("CoinsAmount")) << "no file: empty, whatever the temporary holds";
        EXPECT_TRUE(store.KeptAsidePath().empty());
        // Opening the store removes the leftover.
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }

    WriteText(folder / "prefs.json", EncodePreferences({{"CoinsAmount", 90}}));
    // This time the temporary is complete and holds 999, yet the renamed file with 90 wins: being
    // readable does not make it a finished save.
    WriteText(temporary, newer);
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("CoinsAmount"), 90) << "a finished save is the renamed file, never the temporary";
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// ---------------------------------------------------------------------------------------------
// The facade

TEST(PrefsTest, ReadsAndWritesTheCurrentStore)
{
    TempFolder folder;
    PreferenceStore first(folder.Path());
    // Has no folder, and takes over as the current store just by being constructed after the
    // first.
    PreferenceStore second;
    ASSERT_EQ(PreferenceStore::Current(), &second) << "the newest store is current";
    Prefs::SetInt("A", 1);
    Prefs::SetFloat("F", 2.5f);
    Prefs::SetString("S", "s");
    EXPECT_EQ(second.GetInt("A"), 1);
    EXPECT_FALSE(first.HasKey("A"));

    first.MakeCurrent();
    // The first store now holds A = 2 while the second keeps A = 1.
    Prefs::SetInt("A", 2);
    EXPECT_EQ(Prefs::GetInt("A"), 2);
    // F was written only to the second store, so the facade must return the default here and not
    // 2.5.
    EXPECT_EQ(Prefs::GetFloat("F", -1.0f), -1.0f);
    EXPECT_TRUE(Prefs::HasKey("A"));
    Prefs::Save();
    // Prefs::Save() does not wait for the write, so the store is flushed before the file is read.
    first.Flush();
    EXPECT_EQ(IntOnDisk(folder.Path(), "A"), 2);
    Prefs::DeleteKey("A");
    EXPECT_FALSE(first.HasKey("A"));
    // Values stay with their store while another one is current, so S is still there after
    // switching back.
    second.MakeCurrent();
    EXPECT_EQ(Prefs::GetString("S"), "s");
    Prefs::DeleteAll();
    EXPECT_FALSE(second.HasKey("S"));
    EXPECT_FALSE(second.HasKey("F"));
}

TEST(PrefsTest, WithoutACurrentStoreActsAsAnEmptyMemoryStoreAndSaysSoOnce)
{
    {
        // Becomes current and takes the write below; both are gone when the scope ends.
        PreferenceStore gone;
        Prefs::SetInt("Leftover", 1);
    }
    // The rest needs a stretch without any store, so this is fatal on failure.
    ASSERT_EQ(PreferenceStore::Current(), nullptr);
    LogCapture log;
    EXPECT_FALSE(Prefs::HasKey("Leftover"));
    Prefs::SetInt("A", 4);
    EXPECT_EQ(Prefs::GetInt("A"), 4);
    Prefs::Save();
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("A"));
    // Six facade calls ran without a store and logged one line between them.
    EXPECT_EQ(log.Size(), 1u) << log.All();

    {
        // A real store ends the stretch. The empty answer comes from this new store, and nothing
        // is logged while it is current.
        PreferenceStore current;
        EXPECT_FALSE(Prefs::HasKey("A"));
    }
    Prefs::SetInt("B", 1);
    EXPECT_EQ(log.Size(), 2u) << "a new stretch without a store is announced again\n" << log.All();
}
