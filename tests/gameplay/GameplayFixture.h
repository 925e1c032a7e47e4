/*
 * Gives each gameplay test its own engine and managers, and assembles levels from code instead of
 * scene data. The base fixture sets up the process-wide singletons (random seed, input, config,
 * managers) before the test body runs and clears the config afterwards. The builders hang objects
 * under a parent that must still be inactive, because they go on configuring components after
 * adding them; activating the root then starts everything together. LevelWorld does this for a
 * full level and runs one frame. After that a test moves time forward with Frames or Seconds and
 * reads the results through the kept pointers, which the engine's objects own.
 */
#pragma once
// A small headless world for the gameplay tests: an engine with the tween service, a fresh
// GameConfig with the code defaults (level curves set per test), the registry with a haptic
// manager that counts vibrations, the storage and game managers, and builders for belt object
// templates and a playable level (pools, level builder with its belt, character, HUD, camera).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/GameConfig.h"
#include "framework/GameManager.h"
#include "framework/HapticManager.h"
#include "framework/Managers.h"
#include "framework/StorageManager.h"
#include "gameplay/CameraBehaviour.h"
#include "gameplay/HitHandler.h"
#include "gameplay/MultiplierHandler.h"
#include "gameplay/MultiplierUiHandler.h"
#include "gameplay/ObjectHandler.h"
#include "gameplay/ObjectSpawner.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMotor.h"
#include "gameplay/PoolManager.h"
#include "gameplay/Splash.h"
#include "gameplay/SplashManager.h"
#include "gameplay/TreadMill.h"
#include "gameplay/VfxHandler.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/TweenEngine.h"

namespace gameplay_test
{
using namespace TorvinSDKSlim;

// The default frame length. Seconds divides by it and adds 0.5 before truncating, so 1.1 s gives
// 66 frames even if the division lands slightly below 66.
inline constexpr float k_Dt = 1.0f / 60.0f;

// Describes one belt object, by default a breakable apple with pieces. PoolSetup fills it by
// position, so a new field belongs at the end; the knife has to name a breakable type just to
// reach its unbreakable one.
struct BeltObjectRecipe
{
    std::string name = "Apple";
    eObjectType type = eObjectType::Breakable;
    eBreakableObjectTypes breakable = eBreakableObjectTypes::Apple;
    eUnBreakableObjectTypes unbreakable = eUnBreakableObjectTypes::Shuriken;
    // Chooses the build: a mesh renderer, a DestructiveObject and two pieces, or a single skinned
    // renderer.
    bool hasPieces = true;
    bool despawnAtHit = false;
};

// A belt object: ObjectHandler with a trigger, "MainObject" with its renderer, an inactive
// "SmashFx", and for models with pieces a "Main" of two piece bodies.
inline engine::Template BeltObjectTemplate(const BeltObjectRecipe& i_Recipe)
{
    // The lambda keeps its own copy of the recipe, because it can run for a new instance after the
    // caller's recipe is gone.
    return engine::Template(
        i_Recipe.name,
        [i_Recipe](engine::SceneObject& i_Root)
        {
            engine::Engine& engine = i_Root.GetEngine();
            ObjectHandler& handler = i_Root.AddComponent<ObjectHandler>();
            handler.ObjectType = i_Recipe.type;
            handler.BreakableObjectType = i_Recipe.breakable;
            handler.UnBreakableObjectTypes = i_Recipe.unbreakable;
            handler.HasObjectPieces = i_Recipe.hasPieces;
            handler.DespawnAtHit = i_Recipe.despawnAtHit;
            // The last argument makes the box a trigger, so it reports overlaps without pushing
            // bodies away.
            i_Root.AddComponent<engine::BoxCollider>(engine::Vector3(1.0f), engine::Vector3(0.0f), true);
            engine::SceneObject& main = engine.CreateObject("MainObject", &i_Root.GetTransform());
            if (i_Recipe.hasPieces)
            {
                main.AddComponent<engine::MeshRenderer>();
                i_Root.AddComponent<DestructiveObject>();
                engine::SceneObject& pieces = engine.CreateObject("Main", &i_Root.GetTransform());
                for (int i = 0; i < 2; ++i)
                {
                    engine::SceneObject& piece =
                        engine.CreateObject("Piece" + std::to_string(i), &pieces.GetTransform());
                    piece.AddComponent<engine::Rigidbody>();
                }
                // The pieces start hidden, with their bodies out of the simulation, while
                // "MainObject" shows the whole model.
                pieces.SetActive(false);
            }
            else
            {
                main.AddComponent<engine::SkinnedMeshRenderer>();
            }
            engine::SceneObject& smash = engine.CreateObject("SmashFx", &i_Root.GetTransform());
            smash.SetActive(false);
        });
}

inline engine::Template NamedTemplate(const std::string& i_Name)
{
    // The empty builder leaves an object with just its name and transform, which is enough where a
    // test only counts or places it.
    return engine::Template(i_Name, [](engine::SceneObject&) {});
}

// The engine, services and managers every gameplay test needs.
class GameplayWorld : public ::testing::Test
{
  protected:
    GameplayWorld()
    {
        // The fixed seed gives each test the same random sequence, whatever ran before it.
        engine::Random::InitState(1234);
        // Input is shared by the whole process, so state left by an earlier test must go.
        engine::Input::Instance().Reset();
        auto config = std::make_unique<GameConfig>();
        // Ownership moves to GameConfig on the next line. The raw pointer is kept so that tests
        // can edit the values, and it stays valid until the destructor clears the instance.
        m_Config = config.get();
        GameConfig::SetInstance(std::move(config));
        // Flat curves: levels 0 to 100 all get 5 objects placed 2 units apart, so expected layouts
        // don't depend on the level unless a test replaces the curve.
        Levels().NumberOfObjectToSpawn = AnimationCurve::Linear(0.0f, 5.0f, 100.0f, 5.0f);
        Levels().DistanceBetweenObjects = AnimationCurve::Linear(0.0f, 2.0f, 100.0f, 2.0f);

        engine::SceneObject& managers = m_Engine.CreateObject("Managers");
        // Inactive until the registry holds its managers, so none of them starts while another is
        // still missing.
        managers.SetActive(false);
        Managers& registry = managers.AddComponent<Managers>();
        engine::SceneObject& haptics = m_Engine.CreateObject("HapticManager", &managers.GetTransform());
        m_Haptics = &haptics.AddComponent<HapticManager>();
        registry.HapticManager = m_Haptics;
        engine::SceneObject& storage = m_Engine.CreateObject("StorageManager", &managers.GetTransform());
        registry.Storage = &storage.AddComponent<StorageManager>();
        engine::SceneObject& game = m_Engine.CreateObject("GameManager", &managers.GetTransform());
        registry.GameManager = &game.AddComponent<GameManager>();
        // Starts the managers together. The StorageManager::Instance() call below relies on this
        // having happened.
        managers.SetActive(true);
        // The log switch is global. Setting it here leaves logging on for the test body, whatever
        // state it was in.
        engine::Log::SetEnabled(true);
        StorageManager::Instance().SetCurrentLevel(1);
    }

    // This body runs before the members are destroyed, so the engine and its objects are torn down
    // with no config set. Teardown code must not need GameConfig, and m_Config dangles from here
    // on.
    ~GameplayWorld() override { GameConfig::SetInstance(nullptr); }

    LevelsVariablesEditor& Levels() { return m_Config->Levels; }
    GamePlayVariablesEditor& GamePlay() { return m_Config->GamePlay; }
    int HapticCount() const { return m_Haptics->PlayedCount(); }
    void SetLevel(int i_Level) { StorageManager::Instance().SetCurrentLevel(i_Level); }

    // Physics tests pass 0.02 so that one frame makes one physics step; at the default length
    // frames and steps don't line up.
    void Frames(int i_Count, float i_Dt = k_Dt)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            m_Engine.Frame(i_Dt);
        }
    }
    // Runs frames until i_Seconds of game time have passed.
    void Seconds(float i_Seconds) { Frames(static_cast<int>(i_Seconds / k_Dt + 0.5f)); }

    // Creates an inactive root; components are configured under it, then it is activated.
    engine::SceneObject& InactiveRoot(const std::string& i_Name)
    {
        engine::SceneObject& root = m_Engine.CreateObject(i_Name);
        // Switched off before it has components, so nothing added later starts until the caller
        // activates the root.
        root.SetActive(false);
        return root;
    }

    engine::Engine m_Engine;
    // Holds on to m_Engine, so it must stay declared after it: it is then built second and
    // destroyed first.
    engine::TweenEngine m_Tweens{m_Engine};
    // Neither pointer owns anything: GameConfig holds the config, and the haptic manager belongs
    // to its scene object.
    GameConfig* m_Config = nullptr;
    HapticManager* m_Haptics = nullptr;
};

// Breakable and unbreakable pools with UseList, belt segments, explosions and splats.
struct PoolSetup
{
    std::vector<BeltObjectRecipe> breakables{{"Apple", eObjectType::Breakable, eBreakableObjectTypes::Apple},
                                             {"Phone", eObjectType::Breakable, eBreakableObjectTypes::Phone}};
    std::vector<BeltObjectRecipe> unbreakables{
        {"Knife", eObjectType::UnBreakable, eBreakableObjectTypes::Apple, eUnBreakableObjectTypes::Knife}};
    // Becomes the initial quantity of both list pools. The other pools have fixed sizes in
    // AddPools.
    int passes = 4;
};

// The definitions are filled in only at the end, after the component has been added, so i_Parent
// must be inactive or the pools would start without them.
inline PoolManager& AddPools(engine::SceneObject& i_Parent, const PoolSetup& i_Setup)
{
    engine::Engine& engine = i_Parent.GetEngine();
    engine::SceneObject& object = engine.CreateObject("Pools", &i_Parent.GetTransform());
    PoolManager& pools = object.AddComponent<PoolManager>();
    PoolConfig breakable;
    // Takes the templates from TemplateList, one per recipe, instead of the single Template that
    // the later pools use.
    breakable.UseList = true;
    breakable.InitialQuantity = i_Setup.passes;
    for (const BeltObjectRecipe& recipe : i_Setup.breakables)
    {
        breakable.TemplateList.push_back(BeltObjectTemplate(recipe));
    }
    PoolConfig unbreakable;
    unbreakable.UseList = true;
    unbreakable.InitialQuantity = i_Setup.passes;
    for (const BeltObjectRecipe& recipe : i_Setup.unbreakables)
    {
        unbreakable.TemplateList.push_back(BeltObjectTemplate(recipe));
    }
    PoolConfig segment;
    segment.Template = NamedTemplate("Segment");
    segment.InitialQuantity = 8;
    PoolConfig explosion;
    explosion.Template =
        engine::Template("Explosion", [](engine::SceneObject& i_Root) { i_Root.AddComponent<VfxHandler>(); });
    // A single instance, so a test can tell a returned effect from a newly made one by the
    // available count.
    explosion.InitialQuantity = 1;
    PoolConfig splat;
    splat.Template = engine::Template("Splat",
                                      [](engine::SceneObject& i_Root)
                                      {
                                          // The splat's colour is set on this image, and the tests
                                          // read it back from there.
                                          i_Root.AddComponent<engine::Image>();
                                          i_Root.AddComponent<Splash>();
                                      });
    splat.InitialQuantity = 2;
    pools.PoolItemsDefinition[ePoolType::BreakableObject] = breakable;
    pools.PoolItemsDefinition[ePoolType::UnBreakableObject] = unbreakable;
    pools.PoolItemsDefinition[ePoolType::Treadmill] = segment;
    pools.PoolItemsDefinition[ePoolType::ExplosionVfx] = explosion;
    pools.PoolItemsDefinition[ePoolType::Splat] = splat;
    return pools;
}

// The character: controller, motor, multiplier, rigid body, the named looks and the hit area.
inline PlayerMotor& AddCharacter(engine::SceneObject& i_Parent)
{
    engine::Engine& engine = i_Parent.GetEngine();
    engine::SceneObject& player = engine.CreateObject("Player", &i_Parent.GetTransform());
    player.AddComponent<PlayerController>();
    engine::SceneObject& character = engine.CreateObject("Character", &player.GetTransform());
    // Without gravity the body does not fall during the physics steps, as there is no ground under
    // it.
    character.AddComponent<engine::Rigidbody>().SetUseGravity(false);
    // Parameters only, and one idle state without transitions, so fired triggers stay readable.
    auto controller = std::make_shared<engine::AnimatorController>();
    // Parameters are matched by name, so these must follow the names the gameplay code sets.
    controller->AddTrigger("Hit");
    controller->AddTrigger("Damage");
    controller->AddBool("IsTwerking");
    controller->AddBool("IsJiggle");
    controller->AddFloat("DamageSpeed", PlayerMotor::k_NormalDamageSpeed);
    controller->AddBool("IsFever");
    controller->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
    character.AddComponent<engine::Animator>().SetController(controller);
    character.AddComponent<MultiplierHandler>();
    PlayerMotor& motor = character.AddComponent<PlayerMotor>();
    // Bare objects: the tests only look at whether they are active, so they need no components.
    for (const char* name : {"Hit", "Legs-Normal", "Legs-Fever", "MissFeedBack", "PerfectFeedback"})
    {
        engine.CreateObject(name, &character.GetTransform());
    }
    engine.CreateObject("Fire", &character.GetTransform()).AddComponent<engine::ParticleSystem>();
    engine.CreateObject("WindLines", &character.GetTransform()).AddComponent<engine::ParticleSystem>();
    engine::SceneObject& area = engine.CreateObject("HitArea", &character.GetTransform());
    // A trigger, like the box on the belt objects, so the two overlap without colliding.
    area.AddComponent<engine::BoxCollider>(engine::Vector3(1.0f), engine::Vector3(0.0f), true);
    area.AddComponent<HitHandler>();
    return motor;
}

inline MultiplierUiHandler& AddMultiplierUi(engine::SceneObject& i_Parent)
{
    engine::Engine& engine = i_Parent.GetEngine();
    engine::SceneObject& hud = engine.CreateObject("Multiplier", &i_Parent.GetTransform());
    MultiplierUiHandler& ui = hud.AddComponent<MultiplierUiHandler>();
    engine.CreateObject("Text", &hud.GetTransform()).AddComponent<engine::Text>();
    engine.CreateObject("MultiplierFill", &hud.GetTransform()).AddComponent<engine::Image>();
    engine.CreateObject("Fire", &hud.GetTransform());
    // The fever mark is handed over explicitly, while the other children are just created under
    // their names.
    ui.SetFeverMark(&engine.CreateObject("FeverMark", &hud.GetTransform()));
    return ui;
}

// The level builder with "SpawnPosition", the belt, "ConfettiFx" and a despawn point.
inline ObjectSpawner& AddSpawner(engine::SceneObject& i_Parent)
{
    engine::Engine& engine = i_Parent.GetEngine();
    engine::SceneObject& object = engine.CreateObject("Level", &i_Parent.GetTransform());
    ObjectSpawner& spawner = object.AddComponent<ObjectSpawner>();
    engine.CreateObject("SpawnPosition", &object.GetTransform())
        .GetTransform()
        .SetLocalPosition(engine::Vector3(0.5f, 0.25f, 0.0f));
    engine::SceneObject& belt = engine.CreateObject("Belt", &object.GetTransform());
    belt.AddComponent<engine::BoxCollider>(engine::Vector3(3.0f, 0.2f, 1.0f),
                                           engine::Vector3(0.0f, -0.1f, 0.0f));
    belt.AddComponent<TreadMill>();
    engine.CreateObject("ConfettiFx", &object.GetTransform());
    engine::SceneObject& despawn = engine.CreateObject("DespawnPoint", &object.GetTransform());
    // 20 units back along z from the level origin. The world position equals the local one here
    // because the parents have not been moved.
    despawn.GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, -20.0f));
    spawner.SetDespawnPosition(&despawn.GetTransform());
    return spawner;
}

// A whole playable level, built and run to its first frame (the first layout is done).
class LevelWorld : public GameplayWorld
{
  protected:
    // Config curves and the level number must be set before this call, because the first layout is
    // already done when it returns.
    void Build(const PoolSetup& i_Pools = {})
    {
        engine::SceneObject& root = InactiveRoot("Game");
        m_Pools = &AddPools(root, i_Pools);
        m_Ui = &AddMultiplierUi(root);
        m_Motor = &AddCharacter(root);
        m_Spawner = &AddSpawner(root);
        engine::SceneObject& camera = m_Engine.CreateObject("Camera", &root.GetTransform());
        m_Camera = &camera.AddComponent<CameraBehaviour>();
        // The motor must exist by now, so the character is added before the camera. The target is
        // set before activation.
        m_Camera->m_Target = &m_Motor->GetTransform();
        root.SetActive(true);
        // The layout is made during the first frame, not on activation, so tests would find an
        // empty belt without it.
        Frames(1);
    }

    // A snapshot in the spawner's order. Take it again after frames or a reset, since the list may
    // have changed by then.
    std::vector<ObjectHandler*> Placed() const
    {
        std::vector<ObjectHandler*> out;
        for (const auto& ref : m_Spawner->ObjectHandlers())
        {
            out.push_back(ref.Get());
        }
        return out;
    }

    // Null until Build has run; the objects belong to the engine.
    PoolManager* m_Pools = nullptr;
    MultiplierUiHandler* m_Ui = nullptr;
    PlayerMotor* m_Motor = nullptr;
    ObjectSpawner* m_Spawner = nullptr;
    CameraBehaviour* m_Camera = nullptr;
};
}  // namespace gameplay_test
