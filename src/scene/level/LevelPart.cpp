/*
 * Builds the playable part of the level in code: pools, belt, character, camera, light, floor and
 * gameplay canvas. Each builder makes one root object with its children and components and returns
 * it, and the entry point collects the results for the caller. The builders are mostly
 * independent, but the camera needs the character's transform, so the character comes first.
 * Several links are made by name, such as "Player", "Fever" and the animator events, so renaming
 * an object here means changing its lookup too.
 */
#include "scene/level/LevelPart.h"

#include "gameplay/CameraBehaviour.h"
#include "gameplay/HitHandler.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/MultiplierUiHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "gameplay/PoolManager.h"
#include "gameplay/SplashManager.h"
#include "gameplay/TreadMill.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "scene/art/CharacterRig.h"
#include "scene/art/Effects.h"
#include "scene/art/ModelRecipe.h"
#include "scene/art/ObjectModels.h"
#include "scene/art/ObjectTemplates.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim::level
{
namespace
{
using engine::Vector2;
using engine::Vector3;
namespace Layers = art::Layers;

// Creates the object in the current engine, so that engine must exist before any builder runs.
// Without a parent the object becomes a root of the scene.
engine::SceneObject& Create(const char* i_Name, engine::SceneObject* i_Parent = nullptr)
{
    return engine::Engine::Current().CreateObject(i_Name,
                                                  i_Parent != nullptr ? &i_Parent->GetTransform() : nullptr);
}

// Lays out one canvas element and puts it on the UI layer. When both anchors are the same point,
// i_Size is the element's real size. When they span an area, i_Size is added to that area, so zero
// fills it exactly and a negative value leaves a margin.
engine::RectTransform& Rect(engine::SceneObject& i_Object, Vector2 i_AnchorMin, Vector2 i_AnchorMax,
                            Vector2 i_Size, Vector2 i_Position = Vector2(0.0f))
{
    auto& rect = i_Object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(i_AnchorMin, i_AnchorMax);
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    i_Object.SetLayer(Layers::k_UI);
    return rect;
}

engine::SceneObject& BuildLevelBuilder()
{
    engine::SceneObject& builder = Create("LevelBuilder");
    engine::SceneObject& spawn = Create("SpawnPosition", &builder);
    spawn.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});

    // The box below is 0.2 high and centred at y = -0.1, which puts its top at -0.1 + 0.1 = 0.
    // Along z it is 1 deep and centred at 0.5, so it starts at the object's origin and runs
    // forward to 1.
    engine::SceneObject& belt = Create("TreadMill", &builder);
    belt.SetLayer(Layers::k_Belt);
    // The belt's surface is y = 0; its collider is the floor the pieces land on.
    belt.AddComponent<engine::BoxCollider>(Vector3(1.6f, 0.2f, 1.0f), Vector3(0.0f, -0.1f, 0.5f));
    belt.AddComponent<TreadMill>();

    engine::SceneObject& confetti =
        art::AddEffect(builder.GetTransform(), "ConfettiFx", {0.0f, 6.0f, 0.0f}, art::Confetti());
    // Starts inactive so the confetti does not play as soon as the level is built.
    confetti.SetActive(false);

    // Sits 30 units behind the spawn point on the same line. The spawner added below receives its
    // transform, so it has to exist first.
    engine::SceneObject& despawn = Create("DespawnPosition", &builder);
    despawn.GetTransform().SetLocalPosition({0.0f, 0.0f, -30.0f});

    auto& spawner = builder.AddComponent<ObjectSpawner>();
    spawner.SetDespawnPosition(&despawn.GetTransform());
    return builder;
}

// Describes the pools in two forms. Belt objects use a list with one template per kind, while the
// other pools set UseList to false and give a single template. Each entry is keyed by its pool
// type, so assigning the same type twice would replace the earlier definition.
engine::SceneObject& BuildPools()
{
    engine::SceneObject& pools = Create("PoolManager");
    auto& manager = pools.AddComponent<PoolManager>();

    PoolConfig breakable;
    breakable.UseList = true;
    breakable.InitialQuantity = k_BeltObjectPasses;
    // The cast relies on the enum values running from 0 to k_BreakableKindCount - 1 without gaps.
    // Templates are added in that order, so a template's index in the list equals its kind. The
    // unbreakable loop below depends on the same rule.
    for (int i = 0; i < art::k_BreakableKindCount; ++i)
    {
        breakable.TemplateList.push_back(art::BreakableTemplate(static_cast<eBreakableObjectTypes>(i)));
    }
    PoolConfig unbreakable;
    unbreakable.UseList = true;
    unbreakable.InitialQuantity = k_BeltObjectPasses;
    for (int i = 0; i < art::k_UnBreakableKindCount; ++i)
    {
        unbreakable.TemplateList.push_back(art::UnBreakableTemplate(static_cast<eUnBreakableObjectTypes>(i)));
    }
    manager.PoolItemsDefinition[ePoolType::CoinUI] = PoolConfig{false, art::CoinTemplate(), {}, k_CoinPasses};
    manager.PoolItemsDefinition[ePoolType::BreakableObject] = breakable;
    manager.PoolItemsDefinition[ePoolType::UnBreakableObject] = unbreakable;
    manager.PoolItemsDefinition[ePoolType::Treadmill] =
        PoolConfig{false, art::TreadmillSegmentTemplate(), {}, k_SegmentPasses};
    manager.PoolItemsDefinition[ePoolType::ExplosionVfx] =
        PoolConfig{false, art::ExplosionTemplate(), {}, k_ExplosionPasses};
    manager.PoolItemsDefinition[ePoolType::Splat] =
        PoolConfig{false, art::SplatTemplate(), {}, k_SplatPasses};
    return pools;
}

// Returns the outer holder with the PlayerController, not the moving body. The body is the child
// "Player", which carries the rigidbody, hit area, effects and motor, and which BuildLevelPart
// later finds by that name.
engine::SceneObject& BuildCharacter()
{
    engine::SceneObject& holder = Create("PlayerController");
    holder.AddComponent<PlayerController>();

    engine::SceneObject& character = Create("Player", &holder);
    character.SetLayer(Layers::k_Player);
    auto& body = character.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // With rotation, x and y frozen, physics can move the character only along z. Gravity is off
    // as well, so its height is whatever its transform says.
    body.SetConstraints(engine::k_FreezeRotation | engine::k_FreezePositionY | engine::k_FreezePositionX);
    character.AddComponent<MultiplierHandler>();

    engine::SceneObject& model = art::BuildCharacterFigure(character.GetTransform());

    // The hit area reaches forward along its local y (turned onto +z), so its y scale is its reach.
    engine::SceneObject& hitArea = Create("HitArea", &character);
    hitArea.SetLayer(Layers::k_HitArea);
    hitArea.GetTransform().SetLocalPosition({0.0f, 0.7f, 0.15f});
    hitArea.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // The box covers local y from 0 to 1.4. Scaled by 0.8 that is 1.12, and with the 0.15 offset
    // the hit area reaches from 0.15 to 1.27 in front of the character. Changing the y scale moves
    // only the far end, because the box starts at the local origin.
    hitArea.GetTransform().SetLocalScale({1.0f, 0.8f, 1.0f});
    hitArea.AddComponent<engine::BoxCollider>(Vector3(1.2f, 1.4f, 1.2f), Vector3(0.0f, 0.7f, 0.0f), true);
    hitArea.AddComponent<HitHandler>();

    // With the constants from the header, this collider spans z from -0.3 to -0.1, entirely behind
    // the character's centre. It therefore does not overlap the hit area, which starts at 0.15.
    engine::SceneObject& despawn = Create("Despawn", &character);
    despawn.SetLayer(Layers::k_Player);
    despawn.SetTag("Despawn");
    despawn.AddComponent<engine::BoxCollider>(Vector3(1.2f, 1.0f, k_DespawnColliderDepth),
                                              Vector3(0.0f, 0.5f, k_DespawnColliderZ), true);

    engine::SceneObject& hit =
        art::AddEffect(character.GetTransform(), "Hit", {0.0f, 0.8f, 0.55f}, art::StrikeBurst());
    hit.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    art::PartRecipe ring;
    ring.name = "Shock Ring";
    ring.mesh = engine::MeshFactory::Torus(0.08f);
    ring.scale = {0.8f, 0.8f, 0.8f};
    ring.color = {1.0f, 0.95f, 0.6f, 1.0f};
    ring.unlit = true;
    // The ring is a child of the hit effect, so switching that one object on or off also shows or
    // hides the ring.
    art::AddPart(hit.GetTransform(), ring);
    hit.SetActive(false);

    art::AddEffect(character.GetTransform(), "Fire", {0.0f, 0.1f, 0.0f}, art::FeverFlames());
    engine::SceneObject& wind =
        art::AddEffect(character.GetTransform(), "WindLines", {0.0f, 0.9f, 3.0f}, art::WindLines());
    wind.GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    wind.SetActive(false);
    art::AddEffect(character.GetTransform(), "MissFeedBack", {0.0f, 2.1f, 0.0f}, art::MissBurst())
        .SetActive(false);
    art::AddEffect(character.GetTransform(), "PerfectFeedback", {0.0f, 2.1f, 0.0f}, art::PerfectBurst())
        .SetActive(false);

    // The motor must exist before the bindings below, which point animation events at its methods.
    // The event names are plain strings and have to match those raised by the character's
    // animations. The figure returned by BuildCharacterFigure must carry an Animator, as it is
    // dereferenced directly.
    auto& motor = character.AddComponent<PlayerMotor>();
    auto& animator = *model.GetComponent<engine::Animator>();
    animator.BindEvent("HitObject", motor, &PlayerMotor::HitObject);
    animator.BindEvent("CanHit", motor, &PlayerMotor::CanHit);
    animator.BindEvent("RemovedStun", motor, &PlayerMotor::RemovedStun);
    return holder;
}

engine::SceneObject& BuildCamera(engine::SceneObject& i_Character)
{
    engine::SceneObject& camera = Create("Main Camera");
    camera.SetTag("MainCamera");
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.SetFieldOfView(55.0f);
    lens.SetGradient({0.55f, 0.78f, 1.0f, 1.0f}, {1.0f, 0.86f, 0.78f, 1.0f});
    // Behind and above the character, looking down the belt at the objects ahead.
    camera.GetTransform().SetLocalEulerAngles({33.0f, 0.0f, 0.0f});
    camera.GetTransform().SetPosition({0.0f, 5.0f, -4.6f});
    auto& follow = camera.AddComponent<CameraBehaviour>();
    follow.m_Target = &i_Character.GetTransform();
    // Equal to the start position set above. The character is built at the origin, so the camera
    // already stands at its follow offset and has no distance to catch up at the start.
    follow.m_CameraOffset = {0.0f, 5.0f, -4.6f};
    follow.m_SmoothSpeed = 6.0f;
    // A lower offset than the one used during play, 3 instead of 5 units up, paired with a slower
    // smoothing speed.
    follow.m_LevelCompletedCameraOffset = {0.0f, 3.0f, -4.5f};
    follow.m_LevelCompletedSmoothSpeed = 2.0f;
    follow.ClampX = true;
    return camera;
}

// Children are created from back to front, so the order of the blocks decides what covers what.
// The input object is handed out through o_Input because the caller needs it separately from the
// canvas.
engine::SceneObject& BuildHud(engine::SceneObject*& o_Input)
{
    engine::SceneObject& hud = Create("GameplayCanvas");
    hud.SetLayer(Layers::k_UI);
    auto& canvas = hud.AddComponent<engine::Canvas>();
    canvas.SetMatchWidthOrHeight(0.5f);
    const engine::SpriteAtlas& atlas = engine::SpriteAtlas::Default();

    // Behind everything else of the HUD: the surface the finger plays on.
    engine::SceneObject& input = Create("Input", &hud);
    Rect(input, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    auto& surface = input.AddComponent<engine::Image>();
    // Fully transparent, yet still a raycast target, so it catches presses over the whole canvas
    // without hiding the game. Removing the image would leave the button without a surface to hit.
    surface.SetColor(engine::Colors::Clear);
    surface.SetRaycastTarget(true);
    // The HUD listens to its pointer down and up; the start screen above it starts the level.
    // Every twerk is a press on it: no UI click sound.
    auto& inputButton = input.AddComponent<ExtendedButton>();
    inputButton.SetTargetGraphic(&surface);
    inputButton.SetClickFeedback(false);
    o_Input = &input;

    engine::SceneObject& splats = Create("Splats", &hud);
    Rect(splats, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    auto& splash = splats.AddComponent<SplashManager>();
    splash.EnableSplat = true;
    splash.MinX = 150.0f;
    splash.MaxX = 930.0f;
    splash.MinY = 500.0f;
    splash.MaxY = 1500.0f;
    // The sprites are found by name in the default atlas, so these names must match its entries.
    for (const char* name : {"Splat0", "Splat1", "Splat2", "Splat3"})
    {
        splash.Splashes.push_back(atlas.Find(name));
    }
    // All the splat colours share an alpha of 0.85, which lets a little of the view show through a
    // splat.
    splash.AppleColor = {0.86f, 0.1f, 0.12f, 0.85f};
    splash.WatermelonColor = {0.95f, 0.25f, 0.3f, 0.85f};
    splash.IceCreamColor = {1.0f, 0.65f, 0.75f, 0.85f};
    splash.MangoColor = {1.0f, 0.65f, 0.1f, 0.85f};
    splash.CanColor = {0.6f, 0.35f, 0.15f, 0.85f};
    splash.CoffeeColor = {0.4f, 0.22f, 0.1f, 0.85f};
    splash.EggColor = {1.0f, 0.85f, 0.2f, 0.85f};
    splash.LimeColor = {0.55f, 0.85f, 0.2f, 0.85f};
    splash.TomatoColor = {0.92f, 0.18f, 0.1f, 0.85f};

    engine::SceneObject& multiplier = Create("Multiplier", &hud);
    // Top left, below the HUD's top bar and beside the far end of the belt, where the row ahead
    // stays in view.
    auto& multiplierRect = Rect(multiplier, {0.0f, 1.0f}, {0.0f, 1.0f}, {340.0f, 170.0f});
    // The pivot is moved to the same top-left corner as the anchors, so the position below is
    // measured from corner to corner. The panel then covers 40 to 380 from the left and 260 to 430
    // down from the top.
    multiplierRect.SetPivot({0.0f, 1.0f});
    multiplierRect.SetAnchoredPosition({40.0f, -260.0f});
    engine::SceneObject& text = Create("Text", &multiplier);
    // The label takes the upper 60 percent of the 170-high panel, 102 units, and the bar below
    // takes the lowest 30 percent, 51 units. The remaining tenth is the gap between them.
    Rect(text, {0.0f, 0.4f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    auto& label = text.AddComponent<engine::Text>();
    label.SetText("x1");
    label.SetFontSize(96.0f);
    label.SetColor(engine::Colors::White);
    label.SetOutline({0.1f, 0.1f, 0.2f, 1.0f}, 6.0f);
    label.SetRaycastTarget(false);

    engine::SceneObject& barBack = Create("MultiplierBack", &multiplier);
    Rect(barBack, {0.0f, 0.0f}, {1.0f, 0.3f}, {0.0f, 0.0f});
    auto& back = barBack.AddComponent<engine::Image>();
    back.SetSprite(atlas.Find("RoundedRect"));
    back.SetColor({0.1f, 0.1f, 0.2f, 0.6f});
    back.SetRaycastTarget(false);
    engine::SceneObject& fill = Create("MultiplierFill", &barBack);
    // The size delta shrinks the fill by 12 in each direction, from 340 by 51 to 328 by 39, so the
    // darker back shows as a frame around it.
    Rect(fill, {0.0f, 0.0f}, {1.0f, 1.0f}, {-12.0f, -12.0f});
    auto& bar = fill.AddComponent<engine::Image>();
    bar.SetSprite(atlas.Find("RoundedRect"));
    bar.SetFillMethod(engine::eFillMethod::Horizontal);
    bar.SetFillAmount(0.5f);
    bar.SetRaycastTarget(false);

    // One pass builds the left mark and one the right. For side = -1 the anchor is x = 0 and the
    // offset -40, which gives "Fire" just past the left edge. For side = 1 the anchor is x = 1 and
    // the offset 40, which gives "Fever" past the right edge.
    for (const float side : {-1.0f, 1.0f})
    {
        engine::SceneObject& mark = Create(side < 0.0f ? "Fire" : "Fever", &multiplier);
        Rect(mark, {side < 0.0f ? 0.0f : 1.0f, 0.7f}, {side < 0.0f ? 0.0f : 1.0f, 0.7f}, {110.0f, 110.0f},
             {40.0f * side, 0.0f});
        auto& image = mark.AddComponent<engine::Image>();
        image.SetSprite(atlas.Find("Star"));
        image.SetColor({1.0f, 0.55f, 0.1f, 1.0f});
        image.SetRaycastTarget(false);
        mark.SetActive(false);
    }
    auto& ui = multiplier.AddComponent<MultiplierUiHandler>();
    // Has to come after the loop, which creates the object under this exact name. The mark is
    // inactive at this point and is still expected to be found.
    ui.SetFeverMark(&multiplier.GetTransform().Find("Fever")->Object());
    return hud;
}
}  // namespace

// Sets up the physics layers before any collider is created. A null world skips only that step,
// and all objects are still built.
LevelObjects BuildLevelPart(engine::PhysicsWorld* io_World)
{
    if (io_World != nullptr)
    {
        art::ConfigureLayers(*io_World);
    }
    LevelObjects objects;
    engine::SceneObject& light = Create("Directional Light");
    light.GetTransform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    light.AddComponent<engine::Light>();

    // A wide floor under the belt, so the view below and around the belt is ground, not sky.
    engine::SceneObject& floor = Create("Floor");
    // The floor lies below both the belt surface at 0 and the bottom of the belt's collider at
    // -0.2, so it never cuts through the belt.
    floor.GetTransform().SetPosition({0.0f, -0.45f, 110.0f});
    floor.GetTransform().SetLocalScale({90.0f, 1.0f, 320.0f});
    auto& floorRenderer = floor.AddComponent<engine::MeshRenderer>();
    floorRenderer.SetMesh(engine::MeshFactory::Plane());
    floorRenderer.SetTint({0.62f, 0.85f, 0.74f, 1.0f});

    objects.pools = &BuildPools();
    objects.levelBuilder = &BuildLevelBuilder();
    engine::SceneObject& holder = BuildCharacter();
    // Callers get the moving "Player" object rather than its holder, and the camera on the next
    // line follows that same object.
    objects.character = &holder.GetTransform().Find("Player")->Object();
    objects.camera = &BuildCamera(*objects.character);
    // Fills two fields at once: the canvas is returned, and objects.input is set through the
    // reference parameter.
    objects.hud = &BuildHud(objects.input);
    return objects;
}
}  // namespace TorvinSDKSlim::level
