// Storage properties and the cooldown countdown, remote values and the update notification,
// money rounding, muting for ads and the store link.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FrameworkFixture.h"
#include "framework/Money.h"
#include "framework/Utils.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Prefs.h"
#include "platform/device/UrlOpener.h"

using namespace frameworktest;
using namespace TorvinSDKSlim;

namespace
{
// The store is declared before the scene because the scene is built on it. Taking the log in the
// constructor discards what the set-up wrote, so a test sees only its own entries.
class StorageTest : public ::testing::Test
{
  protected:
    StorageTest() : scene(store) { TakeLog(); }
    engine::PreferenceStore store;
    FrameworkScene scene;
};

TEST_F(StorageTest, LevelWritesKeepTheHighScoreAndCoinWritesAlwaysNotify)
{
    StorageManager& storage = scene.Storage();
    storage.SetCurrentLevel(5);
    storage.SetCurrentLevelAttempts(3);
    // Writing 5 over 5 keeps the 3 attempts. Writing 2 is a real change, so it clears them, yet
    // the high score stays at 5 because it never goes down.
    storage.SetCurrentLevel(5);
    EXPECT_EQ(storage.CurrentLevelAttempts(), 3) << "the same level keeps its attempts";
    storage.SetCurrentLevel(2);
    EXPECT_EQ(storage.HighScoreLevel(), 5);
    EXPECT_EQ(storage.CurrentLevelAttempts(), 0);

    std::vector<int> amounts;
    const engine::EventToken token = engine::EventToken::Make();
    StorageManager::OnCoinsAmountChanged.Subscribe(token, [&](int i_Amount) { amounts.push_back(i_Amount); });
    // The same amount is written twice on purpose: listeners hear both, so they can't take a
    // notification as proof that the amount changed.
    storage.SetCoinsAmount(90);
    storage.SetCoinsAmount(90);
    StorageManager::OnCoinsAmountChanged.Unsubscribe(token);
    EXPECT_EQ(amounts, (std::vector<int>{90, 90}));
    EXPECT_EQ(engine::Prefs::GetInt("CoinsAmount"), 90);

    storage.SetIsVibrationOn(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::Prefs::GetInt("IsVibrationOn", -1), 0) << "bools are stored as 0 or 1";
    engine::Prefs::SetInt("IsVibrationOn", 2);
    EXPECT_FALSE(storage.IsVibrationOn()) << "only 1 reads true";
}

// Values from a damaged or edited file, and counters at the int limit.
TEST_F(StorageTest, StoredValuesOutsideTheirBoundsReadAsTheBoundAndCountersSaturate)
{
    StorageManager& storage = scene.Storage();
    // Each row puts a raw number under a key, past the setters, and names the getter that has to
    // bring it into range. A stored level of -7 reads as 1, and -90 coins read as 0.
    const struct
    {
        const char* key;
        int stored;
        int (StorageManagerBase::*read)() const;
        int expected;
    } cases[] = {
        {"HighScoreLevel", std::numeric_limits<int>::max(), &StorageManagerBase::HighScoreLevel,
         StorageManager::k_MaxLevel},
        {"HighScoreLevel", 0, &StorageManagerBase::HighScoreLevel, 1},
        {"HighScoreLevel", -7, &StorageManagerBase::HighScoreLevel, 1},
        {"CoinsAmount", -90, &StorageManagerBase::CoinsAmount, 0},
        {"TotalAttempts", -1, &StorageManagerBase::TotalAttempts, 0},
    };
    for (const auto& c : cases)
    {
        engine::Prefs::SetInt(c.key, c.stored);
        EXPECT_EQ((storage.*c.read)(), c.expected) << c.key << " stored as " << c.stored;
    }

    engine::Prefs::SetInt("HighScoreLevel", std::numeric_limits<int>::max());
    // Asks for one level past the maximum that the getter has just returned, as finishing the last
    // level would.
    storage.SetCurrentLevel(storage.HighScoreLevel() + 1);
    EXPECT_EQ(storage.CurrentLevel(), StorageManager::k_MaxLevel) << "the level never passes its bound";
    storage.SetCurrentLevel(-3);
    EXPECT_EQ(storage.CurrentLevel(), 1);

    // Ten below the limit plus 90 would overflow an int by 80, so the sum has to be held at the
    // limit.
    engine::Prefs::SetInt("CoinsAmount", std::numeric_limits<int>::max() - 10);
    storage.AddCoins(90);
    EXPECT_EQ(storage.CoinsAmount(), std::numeric_limits<int>::max()) << "coins saturate";
    // The largest int plus the smallest is -1, which the lower bound turns into 0.
    storage.AddCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(storage.CoinsAmount(), 0);

    engine::Prefs::SetInt("TotalAttempts", std::numeric_limits<int>::max());
    // Raising the session count also raises the stored total, which is already full and has to
    // stay there instead of wrapping to a negative number.
    storage.SetGameOverSessionAttempts(storage.GameOverSessionAttempts() + 1);
    EXPECT_EQ(storage.TotalAttempts(), std::numeric_limits<int>::max()) << "counters saturate";
    engine::Prefs::SetInt("GameLaunchCount", std::numeric_limits<int>::max());
    StorageManager::k_GameLaunchCount.Add(1);
    EXPECT_EQ(storage.GameLaunchCount(), std::numeric_limits<int>::max());
}

TEST_F(StorageTest, CooldownStepsTakeALittleOverASecondAndStopAtTimeScaleZero)
{
    StorageManager& storage = scene.Storage();
    storage.InterstitialCoolDownCounter = 3;
    int frames = 0;
    while (storage.InterstitialCoolDownCounter > 0 && frames < 1000)
    {
        scene.Frame();
        ++frames;
    }
    // After 60 frames the added time has not yet passed the step's limit; the 61st frame takes it
    // over. Three steps therefore need 183 frames, not 180.
    EXPECT_EQ(frames, 3 * 61) << "each step needs more than 60 frames of 1/60 s";
    storage.InterstitialCoolDownCounter = 1;
    // With game time stopped, 200 frames would otherwise be enough for three steps, so an
    // unchanged counter shows that the countdown follows scaled time.
    engine::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 200; ++i)
    {
        scene.Frame();
    }
    EXPECT_EQ(storage.InterstitialCoolDownCounter, 1);
}

TEST_F(StorageTest, RemoteValuesReadTheStoreOrTheirLocalDefault)
{
    FirebaseRemoteConfig& remote = scene.Remote();
    EXPECT_FALSE(remote.IsBannerEnabled.Value());
    EXPECT_FALSE(remote.IsInterstitialEnabled.Value());
    EXPECT_TRUE(remote.IsRewardVideosEnabled.Value());
    EXPECT_TRUE(remote.IsAdsEnabled.Value());
    EXPECT_EQ(remote.ConfigVersion.Value(), "0.1");
    EXPECT_FALSE(remote.IsInterstitialTimeBased());
    const std::string listing = remote.PrintRemoteConfigValues();
    // Matching at position 0 fixes the header, the count of 15 and ConfigVersion as the first
    // entry. The line after it checks only that the other entry is somewhere in the list.
    EXPECT_EQ(listing.rfind("Firebase-RemoteConfig-DefaultValues (Vars: 15):\nConfigVersion = 0.1\n", 0), 0u);
    EXPECT_NE(listing.find("IsRateUsEnabled = True\n"), std::string::npos);

    // With false as the second argument only the default changes. It shows through while nothing
    // is stored, but once false has been written the same call no longer alters what is read.
    remote.IsBannerEnabled.SetToDefaultValue(true, false);
    EXPECT_TRUE(remote.IsBannerEnabled.Value()) << "nothing stored: the new default";
    remote.IsBannerEnabled.SetValue(false);
    remote.IsBannerEnabled.SetToDefaultValue(true, false);
    EXPECT_FALSE(remote.IsBannerEnabled.Value()) << "a stored value is left alone";
    // With true the value goes into the store as well. A cooldown of 30 also turns the
    // interstitials time-based, which they were not at the start of this test.
    remote.InterstitialCoolDown.SetToDefaultValue(30, true);
    EXPECT_EQ(engine::Prefs::GetInt("InterstitialCoolDown"), 30);
    EXPECT_TRUE(remote.IsInterstitialTimeBased());
}

TEST_F(StorageTest, UpdateNotificationComesOnceFromTheFetchOrTheScaledTimeout)
{
    RemoteSettingsManager& manager = RemoteSettingsManager::Instance();
    std::vector<bool> notified;
    const engine::EventToken token = engine::EventToken::Make();
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(
        token, [&](bool i_Updated) { notified.push_back(i_Updated); });
    AnalyticsManager::OnFirebaseInitializedEvent.Raise();  // the service is ready; nothing answers the fetch
    engine::Time::SetTimeScale(0.0f);
    // 400 frames are more than six seconds of real time, twice the timeout, so a timer on unscaled
    // time would have fired here.
    for (int i = 0; i < 400; ++i)
    {
        scene.Frame();
    }
    EXPECT_TRUE(notified.empty()) << "the timeout runs on game time";
    engine::Time::SetTimeScale(1.0f);
    // Three seconds of game time plus two spare frames let the timeout pass. It reports false,
    // meaning that no update arrived.
    for (int i = 0; i < 3 * 60 + 2; ++i)
    {
        scene.Frame();
    }
    EXPECT_EQ(notified, std::vector<bool>{false});
    // The fetch answers after the timeout has already been reported. The list must still hold one
    // entry, so listeners hear only one result.
    manager.onFirebaseRemotConfigUpdatedCompletion(true);
    EXPECT_EQ(notified, std::vector<bool>{false}) << "a late fetch raises nothing";
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(token);
}

TEST(MoneyTest, RoundsToCentsHalfAwayFromZero)
{
    // Decimals such as 2.345 and 19.995 have no exact binary form, yet they must round as the
    // halves they are written as. The entries just under a half, such as 2.344999999, make sure
    // that the allowance for this isn't so wide that it lifts them too.
    const std::pair<double, double> cases[] = {{2.345, 2.35},
                                               {-2.345, -2.35},
                                               {2.344, 2.34},
                                               {0.005, 0.01},
                                               {1.0, 1.0},
                                               {-0.004, 0.0},
                                               {19.995, 20.0},
                                               {2.344999999, 2.34},
                                               {-2.344999999, -2.34},
                                               {0.0049999, 0.0},
                                               {1234567.895, 1234567.9},
                                               {0.0, 0.0}};
    for (const auto& [input, expected] : cases)
    {
        EXPECT_DOUBLE_EQ(Money(input).Value(), expected) << input;
    }
    // 1e300 is far beyond what 64-bit cents can hold, and converting it unchecked would be
    // undefined. NaN has no nearest cent and becomes 0.
    EXPECT_EQ(Money(1e300).Cents(), std::numeric_limits<int64_t>::max()) << "held at the end, not wrapped";
    EXPECT_EQ(Money(std::nan("")).Cents(), 0);
    const Money copy(Money(2.345));
    EXPECT_EQ(copy.Cents(), 235);
    // Converting back gives the rounded amount, 2.35, not the 2.345 that went in.
    const double back = copy;
    EXPECT_DOUBLE_EQ(back, 2.35);
}

TEST_F(StorageTest, MutingForAnAdLeavesSourcesThePlayerMutedAlone)
{
    auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip::Silence(10.0f));
    // Makes a looping source that is already playing and only then sets its mute, so music and
    // effects differ in nothing but that flag.
    auto source = [&](const char* i_Name, bool i_Muted) -> engine::AudioSource&
    {
        engine::AudioSource& s = scene.Engine().CreateObject(i_Name).AddComponent<engine::AudioSource>();
        s.SetClip(clip);
        s.SetLoop(true);
        s.Play();
        s.SetMute(i_Muted);
        return s;
    };
    engine::AudioSource& music = source("Music", false);
    engine::AudioSource& effects = source("Effects", true);
    // This source has no clip and was never played, so it covers sources that are silent without
    // being muted.
    engine::AudioSource& idle = scene.Engine().CreateObject("Idle").AddComponent<engine::AudioSource>();
    ASSERT_TRUE(music.IsPlaying());
    Utils::MuteAllAudioSources();
    EXPECT_TRUE(music.Mute());
    // Only music is counted: effects was muted beforehand and idle isn't playing. Unmuting goes by
    // this record, which is why effects stays muted afterwards.
    EXPECT_EQ(Utils::MutedSourceCount(), 1u);
    Utils::UnMuteAllAudioSources();
    EXPECT_FALSE(music.Mute());
    EXPECT_TRUE(effects.Mute()) << "the player's mute survives the ad";
    EXPECT_FALSE(idle.Mute());
}

TEST_F(StorageTest, StoreLinkOpensTheAndroidPageAndReportsItOnlyForAnId)
{
    engine::RecordingUrlOpener opener;
    engine::Application::SetUrlOpener(&opener);
    // The second id alone is not enough. With the first one empty nothing is opened, and no
    // analytics entry is written either.
    Utils::OpenUrlStore("", "123");
    EXPECT_TRUE(opener.Opened().empty());
    EXPECT_EQ(TakeLog(), Strings{});
    Utils::OpenUrlStore("com.studio.game", "123");
    EXPECT_EQ(opener.Opened(), Strings{std::string(Utils::k_StoreUrlPrefix) + "com.studio.game"});
    EXPECT_TRUE(std::string_view(Utils::k_StoreUrlPrefix).starts_with("https://"))
        << "a desktop build opens the store's web page, which its browser can show";
    EXPECT_EQ(TakeLog(), Strings{"analytics.LogEvent OpenStoreURL/com.studio.game/None/0"});
    EXPECT_EQ(Utils::GetUrlStore("", "1"), "");
    // The application holds a bare pointer to the local opener, so it is cleared before the opener
    // goes out of scope.
    engine::Application::SetUrlOpener(nullptr);
}
}  // namespace
