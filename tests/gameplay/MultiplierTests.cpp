// Multiplier rules with the default tuning, the blinks, and the fever routine.
#include <cstdio>

#include "GameplayFixture.h"
#include "platform/tween/Tween.h"

namespace gameplay_test
{
namespace
{
// Only the HUD and the multiplier, without character, belt or pools. Tests call the strike and
// loss methods directly and count the fever events.
class MultiplierTest : public GameplayWorld
{
  protected:
    void SetUp() override
    {
        engine::SceneObject& root = InactiveRoot("Root");
        m_Ui = &AddMultiplierUi(root);
        engine::SceneObject& character = m_Engine.CreateObject("Character", &root.GetTransform());
        // The feedback objects are in place before the handler is added and started.
        m_Engine.CreateObject("MissFeedBack", &character.GetTransform());
        m_Engine.CreateObject("PerfectFeedback", &character.GetTransform());
        m_Multiplier = &character.AddComponent<MultiplierHandler>();
        root.SetActive(true);
        // Puts the multiplier in its starting state before the subscriptions below, so the
        // counters see only what a test causes.
        m_Multiplier->Reset();
        m_Started = engine::EventToken::Make();
        m_Ended = engine::EventToken::Make();
        m_Multiplier->OnFeverStarted.Subscribe(m_Started, [this]() { ++m_FeverStarts; });
        m_Multiplier->OnFeverEnded.Subscribe(m_Ended, [this]() { ++m_FeverEnds; });
    }

    // Brings the multiplier to i_Multiplier with i_Steps steps through successful strikes.
    void Reach(int i_Multiplier, int i_Steps)
    {
        // It can only climb. A rise empties the bar, so the first loop ends at 0 steps: from 1
        // with 2 steps, reaching 3 takes 2 + 4 strikes. Asking for 4 steps would never end,
        // because the fourth strike raises the level instead. Nor would a level above 5 while the
        // fever routine is on, since strikes then change nothing.
        while (m_Multiplier->CurrentMultiplier() < i_Multiplier)
        {
            m_Multiplier->AddMultiplier();
        }
        while (m_Multiplier->CurrentSubMultiplier() < i_Steps)
        {
            m_Multiplier->AddMultiplier();
        }
    }
    bool Blinking(const engine::SceneObject& i_Object) const { return engine::Tweens::IsTweening(i_Object); }
    bool FeverMarks() const { return m_Ui->FireMark()->ActiveSelf() && m_Ui->FeverMark()->ActiveSelf(); }

    MultiplierUiHandler* m_Ui = nullptr;
    MultiplierHandler* m_Multiplier = nullptr;
    engine::EventToken m_Started;
    engine::EventToken m_Ended;
    int m_FeverStarts = 0;
    int m_FeverEnds = 0;
};

TEST_F(MultiplierTest, ARunStartsAtOneWithTheInitialSteps)
{
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 1);
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), 2);
    // Two of the four steps of a level fill half the bar.
    EXPECT_FLOAT_EQ(m_Ui->Bar()->FillAmount(), 0.5f);
    EXPECT_EQ(m_Ui->Label()->GetText(), "x1");
    EXPECT_FALSE(FeverMarks());
}

TEST_F(MultiplierTest, LossesWithTheDefaults)
{
    struct Case
    {
        const char* name;
        int multiplier;
        int steps;
        bool unbreakable;  // struck an unbreakable object, else a miss
        int multiplierAfter;
        int stepsAfter;
        bool endlessBlink;
    };
    // A miss that brings the steps to 0 already drops a level: 2 with 3 steps becomes 1 with 3
    // steps, not 2 with none. An unbreakable object leaves one step, although 2 were held, and
    // only the fall to 1 starts the endless blink; at 0 the run is over.
    const Case cases[] = {
        {"miss at 1 ends the run", 1, 2, false, 0, 3, false},
        {"miss at 3 leaves 2 with 3 steps", 3, 0, false, 2, 3, false},
        {"miss leaving exactly 0 steps drops a level", 2, 3, false, 1, 3, false},
        {"unbreakable at 4 leaves 1 with one step", 4, 2, true, 1, 1, true},
        {"unbreakable at 1 ends the run", 1, 2, true, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Multiplier->Reset();
        // The fourth case leaves the endless blink running, which would spoil the blink checks of
        // the next one.
        m_Ui->StopLoopBlink();
        Reach(c.multiplier, c.steps);
        ASSERT_EQ(m_Multiplier->CurrentMultiplier(), c.multiplier);
        ASSERT_EQ(m_Multiplier->CurrentSubMultiplier(), c.steps);
        engine::SceneObject* miss = m_Multiplier->MissFeedBack();
        // Hidden again because an earlier miss may have left it showing.
        miss->SetActive(false);

        const int left = c.unbreakable ? m_Multiplier->RemoveMultiplier(true) : m_Multiplier->RemoveValue();
        EXPECT_EQ(left, c.multiplierAfter);
        EXPECT_EQ(m_Multiplier->CurrentMultiplier(), c.multiplierAfter);
        // A miss that empties the bar shows the level below with 3 steps.
        EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), c.stepsAfter);
        EXPECT_EQ(miss->ActiveSelf(), !c.unbreakable);
        EXPECT_EQ(m_Multiplier->IsBlinking(), c.endlessBlink);
        // The label blinks after either kind of loss. IsBlinking reports only the endless one.
        EXPECT_TRUE(Blinking(m_Ui->Label()->Object()));
        char expected[8];
        std::snprintf(expected, sizeof(expected), "x%d", c.multiplierAfter);
        EXPECT_EQ(m_Ui->Label()->GetText(), expected);
    }
}

TEST_F(MultiplierTest, TheShortBlinkEndsOnItsOwnAndTheDangerBlinkDoesNot)
{
    Reach(3, 0);
    m_Multiplier->RemoveValue();
    // Long enough for the short blink to finish and give the label its colour back.
    Seconds(1.3f);
    EXPECT_FALSE(Blinking(m_Ui->Label()->Object()));
    EXPECT_EQ(m_Ui->Label()->GetColor(), engine::Colors::White);

    // The miss left the multiplier at 2, and this takes it down to the danger level.
    m_Multiplier->RemoveMultiplier(true);
    ASSERT_TRUE(m_Multiplier->IsBlinking());
    // More than twice the time the short blink needed, so a blink still running is not just a slow
    // one.
    Seconds(3.0f);
    EXPECT_TRUE(Blinking(m_Ui->Label()->Object()));
    EXPECT_TRUE(engine::Tweens::IsTweening(m_Ui->Object()));

    // A successful strike stops it and puts the label back as it was.
    m_Multiplier->AddMultiplier();
    EXPECT_FALSE(m_Multiplier->IsBlinking());
    EXPECT_FALSE(Blinking(m_Ui->Label()->Object()));
    EXPECT_EQ(m_Ui->Label()->GetColor(), engine::Colors::White);
    EXPECT_EQ(m_Ui->Bar()->GetColor(), engine::Colors::White);
    // The danger blink also tweens the HUD object itself, so its scale must be restored along with
    // the colours.
    EXPECT_EQ(m_Ui->GetTransform().LocalScale(), engine::Vector3(1.0f));
}

TEST_F(MultiplierTest, TheFourthStrikeRaisesTheMultiplierWithPerfectFeedbackAndAnEmptyBar)
{
    Reach(2, 0);
    engine::SceneObject* perfect = m_Multiplier->PerfectFeedBack();
    // Reaching 2 was itself a rise and showed the mark, so it is hidden before the strikes that
    // count.
    perfect->SetActive(false);
    for (int i = 0; i < 3; ++i)
    {
        m_Multiplier->AddMultiplier();
        EXPECT_FLOAT_EQ(m_Ui->Bar()->FillAmount(), 0.25f * static_cast<float>(i + 1));
    }
    EXPECT_FALSE(perfect->ActiveSelf());
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 2);
    m_Multiplier->AddMultiplier();
    EXPECT_TRUE(perfect->ActiveSelf());
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 3);
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), 0);
    EXPECT_FLOAT_EQ(m_Ui->Bar()->FillAmount(), 0.0f);
    EXPECT_EQ(m_Ui->Label()->GetText(), "x3");
}

TEST_F(MultiplierTest, FeverMarksShowOnlyAboveTheThresholdAndFeverStartsWithEachRiseAboveIt)
{
    // One strike short of 5, the highest state without fever.
    Reach(4, 3);
    EXPECT_FALSE(FeverMarks());
    EXPECT_EQ(m_FeverStarts, 0);
    m_Multiplier->AddMultiplier();
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 5);
    EXPECT_TRUE(FeverMarks());
    EXPECT_EQ(m_FeverStarts, 1);
    // Without the fever routine strikes and misses go on counting.
    Reach(6, 0);
    // Four strikes from 5 to 6 make another rise above the threshold, and so a second start event.
    EXPECT_EQ(m_FeverStarts, 2);
    m_Multiplier->RemoveValue();
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 5);
    // Hides the marks without ending the fever: no end event follows.
    m_Multiplier->HideFever();
    EXPECT_FALSE(FeverMarks());
    EXPECT_EQ(m_FeverEnds, 0);
}

TEST_F(MultiplierTest, TheFeverRoutineCountsDownOneLevelPerPeriodThenEndsTheFever)
{
    // Must be on before the strike that crosses the threshold, since that strike starts the
    // routine.
    GamePlay().DecreaseMultiplierValue = true;
    Reach(4, 3);
    m_Multiplier->AddMultiplier();
    ASSERT_EQ(m_Multiplier->CurrentMultiplier(), 5);
    EXPECT_EQ(m_FeverStarts, 1);
    EXPECT_TRUE(m_Multiplier->IsFeverRoutineSet());
    // A full bar of 4 steps, which strikes alone never leave behind, as the fourth one empties it.
    // The routine drains the bar from here.
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), 4);

    // While it runs strikes and misses change nothing.
    m_Multiplier->AddMultiplier();
    EXPECT_EQ(m_Multiplier->RemoveValue(), 5);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 5);

    Seconds(1.0f);
    // Half empty after one second, so a period lasts two.
    EXPECT_NEAR(m_Ui->Bar()->FillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(m_FeverEnds, 0);
    // 2.1 s in all, just past the first period. The level falls to 4, no longer above the
    // threshold, which ends the fever.
    Seconds(1.1f);
    EXPECT_EQ(m_FeverEnds, 1);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 4);
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), 0);
    EXPECT_FALSE(m_Multiplier->IsFeverRoutineSet());
    EXPECT_FLOAT_EQ(m_Ui->Bar()->FillAmount(), 0.0f);
    EXPECT_FALSE(FeverMarks());

    // Four more strikes start the next fever.
    for (int i = 0; i < 4; ++i)
    {
        m_Multiplier->AddMultiplier();
    }
    EXPECT_EQ(m_FeverStarts, 2);
}

TEST_F(MultiplierTest, FeverEnteredTwoLevelsAboveLastsTwoPeriods)
{
    // Off while climbing, because the routine would start at 5 and ignore the strikes still
    // needed.
    GamePlay().DecreaseMultiplierValue = false;
    Reach(5, 3);
    GamePlay().DecreaseMultiplierValue = true;
    m_Multiplier->AddMultiplier();
    ASSERT_EQ(m_Multiplier->CurrentMultiplier(), 6);
    // One period takes 6 to 5, which is still above the threshold, so the marks stay. The second
    // takes it to 4 and ends the fever.
    Seconds(2.1f);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 5);
    EXPECT_TRUE(FeverMarks());
    EXPECT_EQ(m_FeverEnds, 0);
    Seconds(2.0f);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 4);
    EXPECT_EQ(m_FeverEnds, 1);
}

TEST_F(MultiplierTest, StopFreezesTheFeverAndResetStopsARunningRoutine)
{
    GamePlay().DecreaseMultiplierValue = true;
    Reach(4, 3);
    m_Multiplier->AddMultiplier();
    m_Multiplier->Stop();
    // Longer than a full period, yet the level holds. The routine still counts as set, so the
    // strike below is ignored too.
    Seconds(3.0f);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 5);
    EXPECT_TRUE(m_Multiplier->IsFeverRoutineSet());
    m_Multiplier->AddMultiplier();
    EXPECT_EQ(m_Multiplier->CurrentSubMultiplier(), 4);

    // Must clear the stopped routine, otherwise Reach would never get anywhere.
    m_Multiplier->Reset();
    Reach(4, 3);
    m_Multiplier->AddMultiplier();
    // This time the routine is still running when it is reset.
    m_Multiplier->Reset();
    Seconds(3.0f);
    EXPECT_EQ(m_Multiplier->CurrentMultiplier(), 1);
    // Covers the whole test: neither stopping nor resetting counts as the end of a fever.
    EXPECT_EQ(m_FeverEnds, 0);
}
}  // namespace
}  // namespace gameplay_test
