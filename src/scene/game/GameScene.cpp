/*
 * Builds the framework half of the game scene and registers the scene that uses it. Registration
 * only stores a callback. When the engine builds the scene, the callback creates the framework
 * objects, then runs the optional level builder, then adds the UI part. The framework step hangs
 * each manager under one root object and writes the main ones into a registry as it goes, so other
 * code can reach them through that registry. The splash screen, the sound objects, the rate-us
 * popup and the main-thread dispatcher are created in the same pass.
 */
#include "scene/game/GameScene.h"

#include "analytics/AnalyticsServicesManager.h"
#include "framework/AdsManager.h"
#include "framework/AnalyticsManager.h"
#include "framework/BackKey.h"
#include "framework/BackgroundPause.h"
#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/HapticManager.h"
#include "framework/InteractionManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Managers.h"
#include "framework/MenuManager.h"
#include "framework/RemoteSettingsManager.h"
#include "framework/ShortcutsManager.h"
#include "framework/SplashScreenManager.h"
#include "framework/StorageManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "scene/debug/GameLoopButtonsTemplate.h"
#include "scene/game/AdsObjects.h"
#include "scene/settings/RateUsPart.h"
#include "scene/sound/SoundPart.h"
#include "scene/ui/UiPart.h"

namespace scene
{
namespace uipart = TorvinSDKSlim::uipart;
namespace
{
using namespace TorvinSDKSlim;

// Passes the parent's transform at creation, so the new object is never a root, not even briefly.
engine::SceneObject& Child(engine::Engine& i_Engine, engine::SceneObject& i_Parent, const char* i_Name)
{
    return i_Engine.CreateObject(i_Name, &i_Parent.GetTransform());
}

// Adds the RectTransform along with the image, so callers can fetch it straight afterwards to lay
// the object out. Raycasts are turned off because these pictures are decoration and must not take
// presses meant for controls beneath them.
engine::Image& AddImage(engine::SceneObject& i_Object, const char* i_Sprite, const engine::Color& i_Color)
{
    i_Object.AddComponent<engine::RectTransform>();
    engine::Image& image = i_Object.AddComponent<engine::Image>();
    image.SetSprite(engine::SpriteAtlas::Default().Find(i_Sprite));
    image.SetColor(i_Color);
    image.SetRaycastTarget(false);
    return image;
}

// The objects are built even when i_Show is false. The flag then goes to both the manager and the
// background's active state, so the two agree from the start.
SplashScreenManager& BuildSplash(engine::Engine& i_Engine, engine::SceneObject& i_Parent, bool i_Show)
{
    engine::SceneObject& object = Child(i_Engine, i_Parent, "SplashScreen");
    SplashScreenManager& splash = object.AddComponent<SplashScreenManager>();
    splash.ShowSplash = i_Show;

    // Above every other canvas so that it covers the game while it fades.
    engine::SceneObject& canvasObject = Child(i_Engine, object, "SplashCanvas");
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetSortOrder(1000);
    canvas.SetMatchWidthOrHeight(0.5f);

    engine::SceneObject& background = Child(i_Engine, canvasObject, "SplashBackground");
    AddImage(background, "White", engine::Color(0.12f, 0.06f, 0.2f, 1.0f));
    // Anchors on opposite corners with a zero size delta stretch the background over the whole
    // canvas at any resolution.
    background.GetComponent<engine::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    background.GetComponent<engine::RectTransform>()->SetSizeDelta({0.0f, 0.0f});
    // The logo is created below as a child of the background, so this one switch hides or shows
    // both.
    background.SetActive(i_Show);

    engine::SceneObject& logo = Child(i_Engine, background, "SplashLogo");
    AddImage(logo, "Star", engine::Color(1.0f, 0.78f, 0.2f, 1.0f));
    engine::RectTransform& logoRect = *logo.GetComponent<engine::RectTransform>();
    logoRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    logoRect.SetSizeDelta({520.0f, 520.0f});
    return splash;
}
}  // namespace

Managers& BuildFrameworkObjects(engine::Engine& i_Engine, const GameSceneOptions& i_Options)
{
    // The game manager creates the debug button row from the configuration at its creation.
    if (GameConfig* config = GameConfig::Instance())
    {
        // Must stay ahead of the GameManager component added further down. Without a configuration
        // instance the step is skipped and the build carries on.
        config->Debug.GameLoopButtonsTemplate = debug::GameLoopButtonsTemplate();
    }
    engine::SceneObject& root = i_Engine.CreateObject("Managers");
    Managers& registry = root.AddComponent<Managers>();
    registry.IsHapticEnabled = true;
    registry.DummyReferences = {"GameConfig", "GameSettings"};
    registry.Storage = &Child(i_Engine, root, "StorageManager").AddComponent<StorageManager>();
    AnalyticsServicesManager& analytics =
        Child(i_Engine, root, "AnalyticsManager").AddComponent<AnalyticsServicesManager>();
    analytics.IsCurrentLevelZeroBased = false;  // this game stores levels from 1
    registry.Analytics = &analytics;
    engine::SceneObject& ads = Child(i_Engine, root, "AdsManager");
    // An empty factory counts as false and selects the standard ads objects. Either way the result
    // is a reference to a component, and the registry keeps its address without owning it.
    registry.Ads = i_Options.AddAdsManager ? &i_Options.AddAdsManager(ads) : &BuildAdsObjects(i_Engine, ads);
    registry.GameManager = &Child(i_Engine, root, "GameManager").AddComponent<GameManager>();
    registry.RemoteSettings =
        &Child(i_Engine, root, "RemoteSettingsManager").AddComponent<RemoteSettingsManager>();
    registry.HapticManager = &Child(i_Engine, root, "HapticManager").AddComponent<HapticManager>();
    registry.InteractionManager =
        &Child(i_Engine, root, "InteractionManager").AddComponent<InteractionManager>();
    registry.SplashScreen = &BuildSplash(i_Engine, root, i_Options.ShowSplash);
    // This manager and the three after it get no registry entry; they exist only as children of
    // the root.
    Child(i_Engine, root, "MenuManager").AddComponent<MenuManager>();
    Child(i_Engine, root, "ShortcutsManager").AddComponent<ShortcutsManager>();
    Child(i_Engine, root, "BackgroundPause").AddComponent<BackgroundPause>();
    Child(i_Engine, root, "BackKey").AddComponent<BackKey>();
    BuildSoundObjects(i_Engine);
    TorvinSDKSlim::settingspart::BuildRateUsPopup();

    // A root object, so that it survives scene loads.
    i_Engine.CreateObject("MainThreadDispatcher").AddComponent<MainThreadDispatcher>();
    return registry;
}

void RegisterGameScene(engine::Engine& i_Engine, GameSceneOptions i_Options)
{
    // The options are moved into the callback because it runs after this function has returned.
    // The engine is captured by reference and so has to outlive the registration.
    i_Engine.RegisterScene(k_GameSceneName,
                           [&i_Engine, options = std::move(i_Options)](engine::Scene& i_Scene)
                           {
                               BuildFrameworkObjects(i_Engine, options);
                               // Calling an empty std::function would throw, so a scene without a
                               // level builder skips this step and still gets its framework and
                               // UI.
                               if (options.BuildLevel)
                               {
                                   options.BuildLevel(i_Engine, i_Scene);
                               }
                               uipart::BuildUiPart(i_Scene);
                           });
}
}  // namespace scene
