/*
 * Registers the loading scene, which shows a progress bar on a plain background and then leads to
 * a target scene. The objects are created only when the engine builds the scene. The bar is wired
 * from the inside out: the fill image goes to the slider, and the slider goes to the Loader
 * component together with the target's name.
 */
#include "scene/loader/LoaderScene.h"

#include "framework/Loader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"

namespace scene
{
void RegisterLoaderScene(engine::Engine& i_Engine, std::string i_TargetScene)
{
    // The target name is moved into the callback and kept there by value, since the callback runs
    // after this function returns.
    i_Engine.RegisterScene(
        k_LoaderSceneName,
        [&i_Engine, target = std::move(i_TargetScene)](engine::Scene&)
        {
            engine::SceneObject& canvasObject = i_Engine.CreateObject("LoaderCanvas");
            canvasObject.AddComponent<engine::Canvas>().SetMatchWidthOrHeight(0.5f);

            engine::SceneObject& background =
                i_Engine.CreateObject("Background", &canvasObject.GetTransform());
            engine::RectTransform& backgroundRect = background.AddComponent<engine::RectTransform>();
            backgroundRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            backgroundRect.SetSizeDelta({0.0f, 0.0f});
            engine::Image& backgroundImage = background.AddComponent<engine::Image>();
            backgroundImage.SetColor(engine::Color(0.12f, 0.06f, 0.2f, 1.0f));

            engine::SceneObject& sliderObject = i_Engine.CreateObject("Slider", &canvasObject.GetTransform());
            engine::RectTransform& sliderRect = sliderObject.AddComponent<engine::RectTransform>();
            // Both anchors are the same point, centred and a quarter of the way up, so the bar
            // keeps its 720 by 48 size on every screen shape.
            sliderRect.SetAnchors({0.5f, 0.25f}, {0.5f, 0.25f});
            sliderRect.SetSizeDelta({720.0f, 48.0f});
            engine::Image& track = sliderObject.AddComponent<engine::Image>();
            track.SetSprite(engine::SpriteAtlas::Default().Find("RoundedRect"));
            track.SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.25f));
            engine::Slider& slider = sliderObject.AddComponent<engine::Slider>();
            // The bar only displays progress, so the player must not be able to drag it.
            slider.SetInteractable(false);

            engine::SceneObject& fill = i_Engine.CreateObject("Fill", &sliderObject.GetTransform());
            engine::RectTransform& fillRect = fill.AddComponent<engine::RectTransform>();
            fillRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            fillRect.SetSizeDelta({0.0f, 0.0f});
            engine::Image& fillImage = fill.AddComponent<engine::Image>();
            fillImage.SetSprite(engine::SpriteAtlas::Default().Find("RoundedRect"));
            fillImage.SetColor(engine::Color(1.0f, 0.78f, 0.2f, 1.0f));
            // The fill rect always covers the whole track; progress changes how much of the image
            // is drawn, not its size.
            fillImage.SetFillMethod(engine::eFillMethod::Horizontal);
            slider.SetFillImage(&fillImage);
            // Set after the fill image is attached, so the bar starts empty.
            slider.SetValue(0.0f);

            TorvinSDKSlim::Loader& loader = canvasObject.AddComponent<TorvinSDKSlim::Loader>();
            // Copied rather than moved, so the stored name remains valid if the scene is built
            // again.
            loader.SceneName = target;
            loader.Slider = &slider;
        });
}
}  // namespace scene
