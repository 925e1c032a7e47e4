// Camera follow, clamps and views; input drags and screen data.
#include "GameplayFixture.h"
#include "gameplay/InputManager.h"
#include "gameplay/InputSurface.h"
#include "gameplay/TapToStart.h"

namespace gameplay_test
{
namespace
{
// Puts a camera and a target in a bare world. Tests move the target or change the camera's public
// tuning, then read the position after a number of 0.02 s frames, so one frame stands for one
// physics step.
class CameraTest : public GameplayWorld
{
  protected:
    void SetUp() override
    {
        // Target, offset and camera are set up under an inactive root, so the camera already has
        // its target when it is activated.
        m_Target = &m_Engine.CreateObject("Target");
        m_Target->GetTransform().SetPosition(engine::Vector3(1.0f, 0.0f, 5.0f));
        engine::SceneObject& root = InactiveRoot("Camera");
        m_Camera = &root.AddComponent<CameraBehaviour>();
        m_Camera->m_Target = &m_Target->GetTransform();
        // With the target at (1, 0, 5) this puts the level completed view at (1, 4, -1).
        m_Camera->m_LevelCompletedCameraOffset = engine::Vector3(0.0f, 4.0f, -6.0f);
        root.SetActive(true);
    }
    engine::Vector3 Position() const { return m_Camera->GetTransform().Position(); }

    engine::SceneObject* m_Target = nullptr;
    CameraBehaviour* m_Camera = nullptr;
};

TEST_F(CameraTest, EasesTowardTheOffsetPointEveryPhysicsStep)
{
    // One step: 3 x 0.02 of the way from the origin.
    Frames(1, 0.02f);
    // The target (1, 0, 5) plus the default offset of (0, 12, -10).
    const engine::Vector3 point(1.0f, 12.0f, -5.0f);
    EXPECT_NEAR(Position().x, point.x * 0.06f, 1e-5f);
    EXPECT_NEAR(Position().y, point.y * 0.06f, 1e-5f);
    // Each step leaves 0.94 of the distance, so 300 steps leave far less than the tolerance.
    Frames(300, 0.02f);
    EXPECT_NEAR(glm::length(Position() - point), 0.0f, 1e-3f);

    // A rate that covers the whole way in one step sits on the point.
    m_Camera->m_SmoothSpeed = 100.0f;
    // 100 x 0.02 = 2 would overshoot, so the exact match below shows that the fraction stops at
    // the whole way: (0, 0, 9) plus (0, 12, -10) is (0, 12, -1).
    m_Target->GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, 9.0f));
    Frames(1, 0.02f);
    EXPECT_EQ(Position(), engine::Vector3(0.0f, 12.0f, -1.0f));
}

TEST_F(CameraTest, ClampsApplyOnlyWhenSwitchedOn)
{
    // One step reaches the point at this rate, so each position below is the point itself after
    // clamping, with no easing mixed in.
    m_Camera->m_SmoothSpeed = 100.0f;
    m_Camera->XMin = 3.0f;
    m_Camera->XMax = 4.0f;
    m_Camera->YMin = 0.0f;
    m_Camera->YMax = 5.0f;
    m_Camera->ZMin = -1.0f;
    m_Camera->ZMax = 0.0f;
    Frames(1, 0.02f);
    // The point breaks all three ranges (x 1 below 3, y 12 above 5, z -5 below -1), yet nothing is
    // cut while the switches are off.
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 12.0f, -5.0f));
    m_Camera->ClampY = true;
    m_Camera->ClampZ = true;
    Frames(1, 0.02f);
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 5.0f, -1.0f));
    m_Camera->ClampX = true;
    Frames(1, 0.02f);
    EXPECT_EQ(Position(), engine::Vector3(3.0f, 5.0f, -1.0f));
}

TEST_F(CameraTest, TheLevelCompletedViewEasesAndTheDefaultViewSnapsBack)
{
    m_Camera->ClampY = true;
    // Cuts the default view from y 12 to 8. The completed view at y 4 lies below this limit.
    m_Camera->YMax = 8.0f;
    // Enabled again: the default view is saved with its clamp.
    m_Camera->SetEnabled(false);
    m_Camera->SetEnabled(true);
    // Places the camera at once, without a frame.
    m_Camera->ApplyOffset();
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 8.0f, -5.0f));

    m_Camera->SwitchToLevelCompleted();
    EXPECT_FALSE(m_Camera->IsDefault());
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 8.0f, -5.0f));  // no snap
    Frames(1, 0.02f);
    // The completed view follows at a rate of 8, not 3, so one step covers 0.16 of the way: y goes
    // from 8 to 7.36 and z from -5 to -4.36.
    const float t = 8.0f * 0.02f;
    EXPECT_NEAR(Position().y, 8.0f + (4.0f - 8.0f) * t, 1e-4f);
    EXPECT_NEAR(Position().z, -5.0f + (-1.0f + 5.0f) * t, 1e-4f);

    m_Camera->SwitchToDefault();
    EXPECT_TRUE(m_Camera->IsDefault());
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 8.0f, -5.0f));
    // Switching back also restores the follow rate, not just the position.
    EXPECT_FLOAT_EQ(m_Camera->m_SmoothSpeed, 3.0f);

    // Already default: no snap.
    m_Camera->GetTransform().SetPosition(engine::Vector3(0.0f));
    m_Camera->SwitchToDefault();
    EXPECT_EQ(Position(), engine::Vector3(0.0f));
    // A reset snaps.
    GameManager::Instance().ResetGame();
    // The reset reaches the camera through the game manager and snaps it although the view is
    // already the default one.
    EXPECT_EQ(Position(), engine::Vector3(1.0f, 8.0f, -5.0f));
}

TEST_F(CameraTest, WithoutATargetTheCameraStays)
{
    // The physics step, the direct call and the reset each use the target, so all three are run
    // with none set.
    m_Camera->m_Target = nullptr;
    m_Camera->GetTransform().SetPosition(engine::Vector3(2.0f));
    Frames(10, 0.02f);
    m_Camera->ApplyOffset();
    GameManager::Instance().ResetGame();
    EXPECT_EQ(Position(), engine::Vector3(2.0f));
}

class InputTest : public GameplayWorld
{
  protected:
    InputManager& MakeInput(int i_Width, int i_Height, float i_Dpi)
    {
        // The screen is set before the manager is activated, so it starts with this size and dpi.
        engine::Input::Instance().SetScreen(i_Width, i_Height, i_Dpi);
        engine::SceneObject& root = InactiveRoot("Input");
        InputManager& input = root.AddComponent<InputManager>();
        root.SetActive(true);
        return input;
    }
    // Moves the pointer as the platform would, without the UI.
    void Pointer(float i_X, float i_Y)
    {
        // The drained events are dropped, so no handler sees them. Tests press and release through
        // InputDown and InputUp themselves.
        engine::Input::Instance().QueueMove(engine::Vector2(i_X, i_Y));
        std::vector<engine::PointerEvent> events;
        engine::Input::Instance().Drain(events);
    }
};

TEST_F(InputTest, ScreenDataWithAndWithoutAReportedDpi)
{
    struct Case
    {
        float dpi;
        float finalDpi;
    };
    // A dpi of 0 means none was reported, and 320 takes its place: 640 x 1280 px is then 2 x 4
    // inches, against 4 x 8 at 160. OriginalDPI keeps the reported value, even 0.
    for (const Case c : {Case{0.0f, 320.0f}, Case{160.0f, 160.0f}})
    {
        const ScreenData data = ScreenData::Compute(640.0f, 1280.0f, c.dpi);
        EXPECT_FLOAT_EQ(data.FinalDPI, c.finalDpi);
        EXPECT_FLOAT_EQ(data.OriginalDPI, c.dpi);
        EXPECT_EQ(data.FinalRes, engine::Vector2(640.0f, 1280.0f));
        EXPECT_FLOAT_EQ(data.Scaling, 1.0f);
        EXPECT_FLOAT_EQ(data.ScreenSizeInch.y, 1280.0f / c.finalDpi);
        EXPECT_FLOAT_EQ(data.ScreenSizeCm.x, 640.0f / c.finalDpi * 2.54f);
    }
    EXPECT_FLOAT_EQ(MakeInput(540, 960, 0.0f).GetScreenData().FinalDPI, 320.0f);
}

TEST_F(InputTest, DragsAreSampledInThePhysicsStepInInchesWhileTheFingerIsDown)
{
    InputManager& input = MakeInput(540, 960, 160.0f);
    Pointer(100.0f, 500.0f);
    input.InputDown();
    EXPECT_TRUE(input.IsInputDown());
    // The first step samples the press point itself, so both values are still zero.
    Frames(1, 0.02f);
    EXPECT_EQ(input.Drag(), engine::Vector2(0.0f));
    EXPECT_EQ(input.DeltaDrag(), engine::Vector2(0.0f));

    // 160 px right and 80 px up (screen y grows downward).
    Pointer(260.0f, 420.0f);
    Frames(1, 0.02f);
    EXPECT_EQ(input.Drag(), engine::Vector2(1.0f, 0.5f));
    EXPECT_EQ(input.DeltaDrag(), engine::Vector2(1.0f, 0.5f));
    Pointer(340.0f, 420.0f);
    Frames(1, 0.02f);
    // Drag counts from the press point (240 px / 160 dpi = 1.5), DeltaDrag from the previous step
    // (80 px / 160 dpi = 0.5).
    EXPECT_EQ(input.Drag(), engine::Vector2(1.5f, 0.5f));
    EXPECT_EQ(input.DeltaDrag(), engine::Vector2(0.5f, 0.0f));

    GameConfig::Instance()->Input.DragSensitivity = engine::Vector2(2.0f, -1.0f);
    // No frame runs in between, so the sensitivity is applied when the drag is read: 1.5 x 2 = 3
    // and 0.5 x -1 = -0.5.
    EXPECT_EQ(input.Drag(), engine::Vector2(3.0f, -0.5f));

    // Up zeroes both at once, and the next steps sample nothing.
    input.InputUp();
    EXPECT_EQ(input.Drag(), engine::Vector2(0.0f));
    // A far move after the release would give a large drag if the steps still sampled.
    Pointer(0.0f, 0.0f);
    Frames(2, 0.02f);
    EXPECT_EQ(input.Drag(), engine::Vector2(0.0f));
    EXPECT_EQ(input.DeltaDrag(), engine::Vector2(0.0f));
}

TEST_F(InputTest, TheInputSurfaceAndTapToStartDriveTheInputManagerAndTheGameManager)
{
    InputManager& input = MakeInput(540, 960, 0.0f);
    engine::SceneObject& surface = m_Engine.CreateObject("Input");
    InputSurface& handler = surface.AddComponent<InputSurface>();
    TapToStart& tap = surface.AddComponent<TapToStart>();
    // The surface is given no reference to the manager, so this also checks that it finds it.
    handler.OnPointerDown({});
    EXPECT_TRUE(input.IsInputDown());
    handler.OnPointerUp({});
    EXPECT_FALSE(input.IsInputDown());

    ASSERT_EQ(GameManager::Instance().GameState, eGameState::Idle);
    tap.OnPointerClick({});
    EXPECT_EQ(GameManager::Instance().GameState, eGameState::Playing);
    // Only from idle.
    GameManager::Instance().GameOver(true);
    // A finished game is neither idle nor playing, so the tap reports false and leaves the state
    // alone.
    EXPECT_FALSE(tap.Tap());
    EXPECT_NE(GameManager::Instance().GameState, eGameState::Playing);
}
}  // namespace
}  // namespace gameplay_test
