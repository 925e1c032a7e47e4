/*
 * Turns model recipes and fixed part lists into templates for pooled objects, and sets which
 * physics layers may collide. Each template function returns a name with a builder that fills the
 * root object handed to it. The two belt-object builders add an ObjectHandler and set its identity
 * first, then pass it to BuildBeltObject, which adds the trigger box, the intact model and the
 * hidden smashed form. The layer numbers given to objects here are the ones ConfigureLayers pairs
 * up, so both must change together.
 */
#include "scene/art/ObjectTemplates.h"

#include <string>

#include "gameplay/DestructiveObject.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/Splash.h"
#include "gameplay/VfxHandler.h"
#include "hud/SpriteLerpAnim.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scene/art/Effects.h"
#include "scene/art/ObjectModels.h"

namespace TorvinSDKSlim::art
{
namespace
{
using engine::Vector3;

// Fills the root from one recipe and records the smashed form in io_Handler.HasObjectPieces, so
// that flag and the children built here must agree. The trigger box keeps the model's centre and
// gains 0.1 in each dimension: a model 0.6 wide gets a box 0.7 wide, 0.05 more on either side.
void BuildBeltObject(engine::SceneObject& i_Root, const ModelRecipe& i_Model, ObjectHandler& io_Handler)
{
    i_Root.SetLayer(Layers::k_BeltObject);
    const ModelBounds bounds = BoundsOf(i_Model);
    // A little wider than the model so that a strike reaches what the eye sees.
    i_Root.AddComponent<engine::BoxCollider>(bounds.Size() + Vector3(0.1f), bounds.Center(), true);

    // The local variable shares its name with the namespace. Later uses of engine:: still compile
    // because a name before :: is looked up only among namespaces and types.
    engine::Engine& engine = engine::Engine::Current();
    engine::SceneObject& main = engine.CreateObject("MainObject", &i_Root.GetTransform());
    BuildModel(i_Model, main.GetTransform());

    if (i_Model.look == eSmashLook::Pieces)
    {
        io_Handler.HasObjectPieces = true;
        engine::SceneObject& pieces = engine.CreateObject("Main", &i_Root.GetTransform());
        std::vector<ModelBounds> pieceBounds;
        // BuildPieces fills pieceBounds alongside the returned objects, and the loop pairs them by
        // index, so both lists must keep the same order and length.
        const std::vector<engine::SceneObject*> objects =
            BuildPieces(i_Model, pieces.GetTransform(), &pieceBounds);
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            engine::SceneObject& piece = *objects[i];
            piece.SetLayer(Layers::k_Pieces);
            engine::Rigidbody& body = piece.AddComponent<engine::Rigidbody>();
            body.SetMass(0.2f);
            body.SetDrag(0.3f);
            body.SetAngularDrag(0.5f);
            // The 0.04 floor keeps a thin piece from getting a nearly flat collider: bounds of 0.3
            // x 0.01 x 0.3 give a box of 0.3 x 0.04 x 0.3.
            piece.AddComponent<engine::BoxCollider>(glm::max(pieceBounds[i].Size(), Vector3(0.04f)),
                                                    pieceBounds[i].Center());
        }
        // The parent is switched off only after every piece has its body and collider, so one
        // SetActive on it covers the whole group and the pieces stay out of the simulation while
        // the object is intact.
        pieces.SetActive(false);
        i_Root.AddComponent<DestructiveObject>();
    }
    else
    {
        // Every look other than Pieces takes this branch, so a new eSmashLook value would get the
        // juice burst and no DestructiveObject.
        io_Handler.HasObjectPieces = false;
        // The burst starts at half the model's height on the root's vertical axis, even if the
        // model's bounds are off centre in x or z.
        engine::SceneObject& fx = AddEffect(i_Root.GetTransform(), "SmashFx", {0.0f, bounds.Center().y, 0.0f},
                                            Juice(i_Model.juice));
        fx.SetActive(false);
    }
}

engine::SceneObject& AddUiElement(engine::SceneObject& i_Root, float i_Size, const engine::Sprite& i_Sprite,
                                  const engine::Color& i_Color)
{
    i_Root.SetLayer(Layers::k_UI);
    auto& rect = i_Root.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({i_Size, i_Size});
    auto& image = i_Root.AddComponent<engine::Image>();
    image.SetSprite(i_Sprite);
    image.SetColor(i_Color);
    // Splats and coins are drawn over the screen, and as raycast targets they would take touches
    // meant for the controls beneath them.
    image.SetRaycastTarget(false);
    return i_Root;
}
}  // namespace

// Clears every pair that involves the five game layers, then allows four pairs. The order matters,
// since clearing afterwards would wipe the allowed pairs. Pairs made up only of other layers, such
// as Default with Default, keep their previous setting.
void ConfigureLayers(engine::PhysicsWorld& io_World)
{
    using namespace Layers;
    for (const int layer : {k_Belt, k_BeltObject, k_Player, k_HitArea, k_Pieces})
    {
        for (int other = 0; other < engine::k_PhysicsLayerCount; ++other)
        {
            io_World.SetLayerCollision(layer, other, false);
        }
    }
    io_World.SetLayerCollision(k_BeltObject, k_HitArea, true);
    io_World.SetLayerCollision(k_BeltObject, k_Player, true);
    io_World.SetLayerCollision(k_Pieces, k_Belt, true);
    // Default is allowed as well as the belt, so pieces can also come to rest on scenery left on
    // the default layer.
    io_World.SetLayerCollision(k_Pieces, k_Default, true);
    io_World.SetSolverIterations(k_SolverIterations);
}

engine::Template BreakableTemplate(eBreakableObjectTypes i_Type)
{
    const ModelRecipe model = BreakableModel(i_Type);
    // The recipe and type are captured by value because the builder outlives this call; a
    // reference to the local model would dangle.
    return engine::Template(model.name,
                            [model, i_Type](engine::SceneObject& i_Root)
                            {
                                auto& handler = i_Root.AddComponent<ObjectHandler>();
                                handler.ObjectType = eObjectType::Breakable;
                                handler.BreakableObjectType = i_Type;
                                BuildBeltObject(i_Root, model, handler);
                            });
}

engine::Template UnBreakableTemplate(eUnBreakableObjectTypes i_Type)
{
    const ModelRecipe model = UnBreakableModel(i_Type);
    return engine::Template(model.name,
                            [model, i_Type](engine::SceneObject& i_Root)
                            {
                                auto& handler = i_Root.AddComponent<ObjectHandler>();
                                handler.ObjectType = eObjectType::UnBreakable;
                                handler.UnBreakableObjectTypes = i_Type;
                                handler.DespawnAtHit = DespawnsAtHit(i_Type);
                                // Set for every unbreakable kind, whether or not DespawnAtHit is
                                // true. It is the same pool type that ExplosionTemplate puts on
                                // its VfxHandler.
                                handler.SpawnVfx = ePoolType::ExplosionVfx;
                                BuildBeltObject(i_Root, model, handler);
                            });
}

engine::Template TreadmillSegmentTemplate()
{
    return engine::Template("Treadmill",
                            [](engine::SceneObject& i_Root)
                            {
                                i_Root.SetLayer(Layers::k_Belt);
                                PartRecipe slab;
                                slab.name = "Slab";
                                slab.mesh = engine::MeshFactory::Box();
                                // With a unit box centred on its origin, the slab's top lies at y
                                // = -0.1 + 0.1 = 0, and it runs from z = 0.01 to 0.99. Segments
                                // laid one unit apart therefore show a 0.02 seam.
                                slab.position = {0.0f, -0.1f, 0.5f};
                                slab.scale = {1.4f, 0.2f, 0.98f};
                                slab.color = {0.22f, 0.23f, 0.27f, 1.0f};
                                AddPart(i_Root.GetTransform(), slab);
                                // Copying the slab carries over its mesh and any field not set
                                // again below; the ridge then covers y = 0 to 0.01, just above the
                                // slab's top.
                                PartRecipe ridge = slab;
                                ridge.name = "Ridge";
                                ridge.position = {0.0f, 0.005f, 0.5f};
                                ridge.scale = {1.3f, 0.01f, 0.12f};
                                ridge.color = {0.35f, 0.36f, 0.42f, 1.0f};
                                AddPart(i_Root.GetTransform(), ridge);
                                for (const float side : {-1.0f, 1.0f})
                                {
                                    PartRecipe rail = slab;
                                    rail.name = side < 0.0f ? "Rail L" : "Rail R";
                                    // Each rail spans 0.70 to 0.80 from the middle, meeting the
                                    // slab's edge at 0.7, and its full unit of length leaves no
                                    // seam between segments.
                                    rail.position = {0.75f * side, -0.05f, 0.5f};
                                    rail.scale = {0.1f, 0.2f, 1.0f};
                                    rail.color = {1.0f, 0.8f, 0.1f, 1.0f};
                                    AddPart(i_Root.GetTransform(), rail);
                                }
                            });
}

engine::Template ExplosionTemplate()
{
    return engine::Template(
        "ExplosionVfx",
        [](engine::SceneObject& i_Root)
        {
            auto& handler = i_Root.AddComponent<VfxHandler>();
            // The duration belongs to the handler on the root, so one value covers both the flash
            // and the smoke.
            handler.Duration = 1.0f;
            handler.PoolType = ePoolType::ExplosionVfx;
            AddEffect(i_Root.GetTransform(), "Flash", {0.0f, 0.4f, 0.0f}, ExplosionFlash());
            AddEffect(i_Root.GetTransform(), "Smoke", {0.0f, 0.4f, 0.0f}, ExplosionSmoke());
        });
}

engine::Template SplatTemplate()
{
    return engine::Template("Splat",
                            [](engine::SceneObject& i_Root)
                            {
                                AddUiElement(i_Root, 360.0f, engine::SpriteAtlas::Default().Find("Splat0"),
                                             engine::Colors::White);
                                i_Root.AddComponent<Splash>();
                            });
}

engine::Template CoinTemplate()
{
    return engine::Template("CoinUI",
                            [](engine::SceneObject& i_Root)
                            {
                                AddUiElement(i_Root, 90.0f, engine::SpriteAtlas::Default().Find("Coin"),
                                             engine::Colors::White);
                                i_Root.AddComponent<CoinLerpAnim>();
                            });
}
}  // namespace TorvinSDKSlim::art
