// The sample scene played headless as a person would: a click on its button plays the sound.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scene/sample/SampleScene.h"

namespace engine
{
namespace
{
// Runs the sample scene in a complete engine with UI, event handling, mixer and a renderer that
// draws nothing, one frame at a time. Pointer presses are queued on the shared Input and take
// effect in the next Frame, after which the button's audio source tells whether it played. Input
// outlives the engine, so it is reset before and after, the second time once the inner block has
// destroyed everything that used it.
TEST(SampleScene, ClickingThePlayButtonPlaysItsSound)
{
    Input::Instance().Reset();
    Input::Instance().SetScreen(540, 960, 0.0f);
    {
        Engine engine;
        UiSystem ui;
        EventSystem events;
        engine.AddService(ui);
        engine.AddService(events);
        MixerSettings audio;
        // No sound device is opened; the test judges playback by the source's state, not by any
        // output.
        audio.openDevice = false;
        Mixer mixer(engine, audio);
        NullRenderer renderer;
        renderer.SetUiSource(&ui);
        engine.AddService(renderer);

        TorvinSDKSlim::sample::RegisterSampleScenes(engine);
        engine.LoadScene(TorvinSDKSlim::sample::k_SampleSceneName);
        // The counts below describe a frame, so one has to run before they are read.
        engine.Frame(1.0f / 60.0f);
        EXPECT_GT(renderer.Stats().meshInstances, 20);
        EXPECT_GT(renderer.Stats().uiQuads, 10);

        SceneObject* button = engine.FindObject("PlayButton");
        ASSERT_NE(button, nullptr);
        AudioSource* source = button->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->IsPlaying());

        // A press outside the button plays nothing.
        Input::Instance().QueueDown(Vector2(10.0f, 500.0f));
        Input::Instance().QueueUp(Vector2(10.0f, 500.0f));
        engine.Frame(1.0f / 60.0f);
        EXPECT_FALSE(source->IsPlaying());

        const UiRect rect = button->GetComponent<RectTransform>()->ScreenRect();
        const Vector2 centre = (rect.min + rect.max) * 0.5f;
        // Y grows downward, so 700 of 960 lies in the lower part.
        EXPECT_GT(centre.y, 700.0f);  // near the bottom of the screen
        // Press and release arrive within one frame and must still count as a click.
        Input::Instance().QueueDown(centre);
        Input::Instance().QueueUp(centre);
        engine.Frame(1.0f / 60.0f);
        EXPECT_TRUE(source->IsPlaying());
        engine.RemoveService(renderer);
    }
    Input::Instance().Reset();
}
}  // namespace
}  // namespace engine
