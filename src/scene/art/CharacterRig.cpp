/*
 * Builds a figure from simple meshes on a tree of named bones, together with the state machine
 * that animates it. Motion is computed: a pose function turns the fraction of a clip that has
 * passed into a Pose, and MakeClip wraps that function in one track per bone. Tracks and bones are
 * matched by name, so the names in k_Bones must agree with those used while building the figure.
 * The controller is made once and shared between figures, so the pose functions must keep no state
 * of their own.
 */
#include "scene/art/CharacterRig.h"

#include <cmath>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFactory.h"
#include "scene/art/ModelRecipe.h"

namespace TorvinSDKSlim::art
{
namespace
{
using engine::Color;
using engine::Vector3;

constexpr float k_Pi = 3.14159265f;

// A pose of the rig: Euler angles (degrees) of every bone and the hips' offset from rest.
struct Pose
{
    // Added to k_HipsRest by the Hips track; a default Pose is therefore the rest stance.
    Vector3 hipsOffset{0.0f};
    Vector3 hips{0.0f}, torso{0.0f}, head{0.0f};
    Vector3 armL{0.0f}, armR{0.0f}, foreL{0.0f}, foreR{0.0f};
    Vector3 thighL{0.0f}, thighR{0.0f}, shinL{0.0f}, shinR{0.0f};
};
using PoseFunction = Pose (*)(float i_U);
using BoneField = Vector3 Pose::*;

// Standing height of the hips: less 0.06 to the thigh, 0.42 to the knee and 0.4 to the shoe, it
// leaves the shoe centres 0.07 above the model's origin. Both the build and the Hips track start
// from it.
constexpr Vector3 k_HipsRest{0.0f, 0.95f, 0.0f};

// A smooth pulse: 1 at the centre, about 0.37 one width away and 0.02 at two. It never quite
// reaches 0, and the width must not be 0.
float Bump(float i_U, float i_Centre, float i_Width)
{
    const float d = (i_U - i_Centre) / i_Width;
    return std::exp(-d * d);
}

// Eased step from 0 to 1 between the edges, flat at both ends. The edges must differ, as their
// distance is the divisor; one minus the result gives a falling step.
float Smooth(float i_Edge0, float i_Edge1, float i_U)
{
    const float t = engine::Clamp01((i_U - i_Edge0) / (i_Edge1 - i_Edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Knees forward is a negative turn about x; the shin bends back with a positive one.
void Squat(Pose& io_Pose, float i_Amount)
{
    // Everything is added, not assigned, so a caller can layer its own motion on top. At amount 1
    // the thigh turns -55 and the shin 70 degrees, which leaves the lower leg 15 degrees back
    // relative to the hips.
    io_Pose.hipsOffset += Vector3(0.0f, -0.2f, 0.04f) * i_Amount;
    io_Pose.thighL.x += -55.0f * i_Amount;
    io_Pose.thighR.x += -55.0f * i_Amount;
    io_Pose.shinL.x += 70.0f * i_Amount;
    io_Pose.shinR.x += 70.0f * i_Amount;
    io_Pose.torso.x += 25.0f * i_Amount;
    io_Pose.armL.x += -35.0f * i_Amount;
    io_Pose.armR.x += -35.0f * i_Amount;
}

Pose Walk(float i_U)
{
    // One full cycle per clip, so the poses at 0 and 1 are equal and the loop has no seam.
    const float phase = 2.0f * k_Pi * i_U;
    const float swing = std::sin(phase);
    Pose pose;
    // Twice the phase, since the body bobs once per step and a cycle has two steps: highest as the
    // legs pass, lowest when they are furthest apart.
    pose.hipsOffset.y = 0.025f * std::cos(2.0f * phase);
    pose.hips.z = 4.0f * swing;
    pose.thighL.x = -25.0f * swing;
    pose.thighR.x = 25.0f * swing;
    // The max keeps the knee from bending forward. The two shins use opposite halves of the same
    // shifted wave, so one leg is straight while the other bends.
    pose.shinL.x = 30.0f * std::max(0.0f, std::sin(phase + 1.2f));
    pose.shinR.x = 30.0f * std::max(0.0f, -std::sin(phase + 1.2f));
    // Each arm swings against the leg on its own side.
    pose.armL.x = 22.0f * swing;
    pose.armR.x = -22.0f * swing;
    pose.foreL.x = -20.0f;
    pose.foreR.x = -20.0f;
    pose.head.y = 5.0f * swing;
    return pose;
}

Pose Fever(float i_U)
{
    const float phase = 2.0f * k_Pi * i_U;
    const float swing = std::sin(phase);
    // Starts from the walk, so the knee bend, the bob of the hips and the head's turn carry over;
    // the lines below scale or replace the rest.
    Pose pose = Walk(i_U);
    pose.thighL.x *= 1.4f;
    pose.thighR.x *= 1.4f;
    pose.hips.z = 10.0f * swing;
    // Replaces the walk's arm swing with arms raised to the sides; the swing has the same sign in
    // both, so they sway together.
    pose.armL = {0.0f, 0.0f, -150.0f + 20.0f * swing};
    pose.armR = {0.0f, 0.0f, 150.0f + 20.0f * swing};
    pose.foreL.x = -30.0f;
    pose.foreR.x = -30.0f;
    pose.head.z = 8.0f * swing;
    return pose;
}

// Wind up into a squat, thrust the hips back at the impact, come back up.
Pose Strike(float i_U)
{
    Pose pose;
    // Down over the first 30 percent, held until 60 percent, upright again at the end.
    const float squat = Smooth(0.0f, 0.3f, i_U) * (1.0f - Smooth(0.6f, 1.0f, i_U));
    Squat(pose, squat);
    // The impact is in seconds and i_U is a fraction of the clip, hence the division. The peak
    // falls at the time of the HitObject event, which uses the same constant.
    const float thrust = Bump(i_U, k_StrikeImpact / k_StrikeLength, 0.09f);
    pose.hipsOffset.z -= 0.3f * thrust;
    pose.hips.x += 25.0f * thrust;
    pose.torso.x += 10.0f * thrust;
    pose.head.x -= 10.0f * thrust;
    return pose;
}

// Thrown back by the hit, arms out, a shake that dies away.
Pose Damage(float i_U)
{
    Pose pose;
    // Already about 0.67 on the first frame, so the hit reads at once; peaks at 1.3 a fifth of the
    // way in and settles to nearly 0 by the end.
    const float flinch = Bump(i_U, 0.2f, 0.2f) + 0.3f * (1.0f - Smooth(0.3f, 1.0f, i_U));
    // Four swings, fading in a straight line to nothing at the end.
    const float shake = std::sin(8.0f * k_Pi * i_U) * (1.0f - i_U);
    pose.torso.x = -30.0f * flinch;
    pose.head.x = -25.0f * flinch;
    pose.armL.z = -70.0f * flinch;
    pose.armR.z = 70.0f * flinch;
    pose.hips.z = 12.0f * shake;
    pose.hipsOffset.z = 0.12f * flinch;
    pose.thighL.x = 10.0f * flinch;
    pose.thighR.x = 10.0f * flinch;
    return pose;
}

// The victory dance: a low squat, the hips bouncing.
Pose Twerk(float i_U)
{
    Pose pose;
    Squat(pose, 1.0f);
    const float bounce = std::sin(2.0f * k_Pi * i_U);
    // Squat leaves the hips' rotation alone, so this swings between 3 and 33 degrees.
    pose.hips.x += 18.0f + 15.0f * bounce;
    pose.hipsOffset.y += 0.04f * bounce;
    pose.hipsOffset.z -= 0.06f * std::max(0.0f, bounce);
    return pose;
}

// The lost run: head down, a sad sway.
Pose Jiggle(float i_U)
{
    const float sway = std::sin(2.0f * k_Pi * i_U);
    Pose pose;
    pose.torso.z = 8.0f * sway;
    pose.torso.x = 15.0f;
    pose.head.x = 30.0f;
    // Opposite to the torso's sway; as the torso hangs from the hips, the two partly cancel in the
    // upper body.
    pose.hips.z = -5.0f * sway;
    pose.armL.z = 5.0f * sway;
    pose.armR.z = 5.0f * sway;
    return pose;
}

struct BoneTrack
{
    const char* name;
    BoneField bone;
};
// The Fever legs read the same fields as the normal ones, so both sets get the same pose. The hips
// are not listed because their track also sets a position.
constexpr BoneTrack k_Bones[] = {
    {"Torso", &Pose::torso},      {"Head", &Pose::head},          {"ArmL", &Pose::armL},
    {"ArmR", &Pose::armR},        {"ForearmL", &Pose::foreL},     {"ForearmR", &Pose::foreR},
    {"ThighL", &Pose::thighL},    {"ThighR", &Pose::thighR},      {"ShinL", &Pose::shinL},
    {"ShinR", &Pose::shinR},      {"FeverThighL", &Pose::thighL}, {"FeverThighR", &Pose::thighR},
    {"FeverShinL", &Pose::shinL}, {"FeverShinR", &Pose::shinR},
};

// Each track calls i_Pose for itself and keeps one field of the result. The bones agree only
// because the function gives the same pose for the same i_U, so it must not use randomness or
// stored state.
std::shared_ptr<engine::AnimationClip> MakeClip(const char* i_Name, float i_Length, bool i_Loop,
                                                PoseFunction i_Pose)
{
    auto clip = std::make_shared<engine::AnimationClip>(i_Name, i_Length, i_Loop);
    clip->AddProceduralTrack("Hips",
                             [i_Pose](engine::Transform& i_Target, float i_U)
                             {
                                 const Pose pose = i_Pose(i_U);
                                 // Set from the rest position instead of added to the current one,
                                 // so offsets do not pile up from frame to frame.
                                 i_Target.SetLocalPosition(k_HipsRest + pose.hipsOffset);
                                 i_Target.SetLocalRotation(engine::EulerDegrees(pose.hips));
                             });
    for (const BoneTrack& track : k_Bones)
    {
        const BoneField bone = track.bone;
        clip->AddProceduralTrack(track.name, [i_Pose, bone](engine::Transform& i_Target, float i_U)
                                 { i_Target.SetLocalRotation(engine::EulerDegrees(i_Pose(i_U).*bone)); });
    }
    return clip;
}

std::shared_ptr<const engine::AnimatorController> MakeController()
{
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger("Hit");
    controller->AddTrigger("Damage");
    controller->AddBool("IsTwerking");
    controller->AddBool("IsJiggle");
    // Named by the Fever and Strike states below, not by Damage.
    controller->AddFloat("DamageSpeed", 1.3f);
    controller->AddBool("IsFever");

    auto strike = MakeClip("Strike", k_StrikeLength, false, &Strike);
    // Event times are in seconds from the start of the clip.
    strike->AddEvent(k_StrikeImpact, "HitObject");
    // Slightly before the end, so it comes ahead of the exit at the full length. A strike cut
    // short earlier does not get this far.
    strike->AddEvent(k_StrikeLength - 0.01f, "CanHit");
    auto damage = MakeClip("Damage", k_DamageLength, false, &Damage);
    damage->AddEvent(k_DamageLength - 0.01f, "RemovedStun");

    const int walk = controller->AddState("Walk", MakeClip("Walk", 0.7f, true, &Walk));
    const int fever =
        controller->AddState("Fever", MakeClip("Fever", 0.6f, true, &Fever), 1.0f, "DamageSpeed");
    const int strikeState = controller->AddState("Strike", strike, 1.0f, "DamageSpeed");
    const int damageState = controller->AddState("Damage", damage);
    const int twerk = controller->AddState("Twerk", MakeClip("Twerk", 0.4f, true, &Twerk));
    const int jiggle = controller->AddState("Jiggle", MakeClip("Jiggle", 0.9f, true, &Jiggle));
    controller->SetDefaultState(walk);

    // The end of a run wins over everything; a damage interrupts a strike.
    controller->AddAnyStateTransition(jiggle).When("IsJiggle");
    // The WhenNot conditions here and below carry the priority: with both flags set, only the
    // Jiggle transition matches.
    controller->AddAnyStateTransition(twerk).When("IsTwerking").WhenNot("IsJiggle");
    controller->AddAnyStateTransition(damageState).When("Damage").WhenNot("IsJiggle").WhenNot("IsTwerking");
    // A Hit during a strike may start it over. The transitions driven by flags do not ask for
    // this, as a flag that stays set would keep restarting its clip.
    controller->AddAnyStateTransition(strikeState)
        .When("Hit")
        .WhenNot("IsJiggle")
        .WhenNot("IsTwerking")
        .CanTransitionToSelf();
    for (const int done : {strikeState, damageState})
    {
        // At the end of the clip both transitions can apply while IsFever is set, since the one to
        // walk has no condition of its own; the one to fever is listed first.
        controller->AddTransition(done, fever).When("IsFever").ExitTime(1.0f);
        controller->AddTransition(done, walk).ExitTime(1.0f);
    }
    controller->AddTransition(walk, fever).When("IsFever");
    controller->AddTransition(fever, walk).WhenNot("IsFever");
    // The two end poses return to Walk even during a fever; the transition from Walk to Fever then
    // takes over.
    controller->AddTransition(twerk, walk).WhenNot("IsTwerking");
    controller->AddTransition(jiggle, walk).WhenNot("IsJiggle");
    return controller;
}

// Colours of the figure.
constexpr Color k_Skin{0.98f, 0.76f, 0.6f, 1.0f};
constexpr Color k_Top{1.0f, 0.35f, 0.6f, 1.0f};
constexpr Color k_Shorts{0.2f, 0.32f, 0.8f, 1.0f};
constexpr Color k_Hair{0.3f, 0.16f, 0.08f, 1.0f};
constexpr Color k_Shoe{0.97f, 0.97f, 0.97f, 1.0f};
constexpr Color k_FeverLeg{1.0f, 0.45f, 0.08f, 1.0f};
constexpr Color k_FeverShoe{1.0f, 0.85f, 0.2f, 1.0f};
constexpr Color k_Eye{0.08f, 0.08f, 0.1f, 1.0f};

// A bone gets a position but no scale. Sizes belong to the parts, so stretching a mesh does not
// distort the bones below it.
engine::Transform& Bone(engine::Transform& i_Parent, const std::string& i_Name, const Vector3& i_Position)
{
    engine::SceneObject& object = engine::Engine::Current().CreateObject(i_Name, &i_Parent);
    object.GetTransform().SetLocalPosition(i_Position);
    return object.GetTransform();
}

void Part(engine::Transform& i_Bone, const char* i_Name, std::shared_ptr<const engine::Mesh> i_Mesh,
          const Vector3& i_Position, const Vector3& i_Scale, const Color& i_Color,
          const Vector3& i_Euler = Vector3(0.0f))
{
    PartRecipe part;
    part.name = i_Name;
    part.mesh = std::move(i_Mesh);
    part.position = i_Position;
    part.scale = i_Scale;
    part.euler = i_Euler;
    part.color = i_Color;
    AddPart(i_Bone, part);
}

// Builds one complete pair of legs under its own parent, so a whole set can be shown or hidden at
// once. The prefix keeps the bone names of the two sets apart for the animation tracks. With
// i_Bare set, i_Leg is ignored and the legs take the skin colour.
void BuildLegs(engine::Transform& i_Hips, const char* i_SetName, const std::string& i_Prefix,
               const Color& i_Leg, const Color& i_Shoe, bool i_Bare)
{
    engine::Transform& set = Bone(i_Hips, i_SetName, Vector3(0.0f));
    const auto capsule = engine::MeshFactory::Capsule();
    for (const float side : {-1.0f, 1.0f})
    {
        const std::string suffix = side < 0.0f ? "L" : "R";
        engine::Transform& thigh = Bone(set, i_Prefix + "Thigh" + suffix, {0.13f * side, -0.06f, 0.0f});
        Part(thigh, "Thigh", capsule, {0.0f, -0.2f, 0.0f}, {0.2f, 0.15f, 0.2f}, i_Bare ? k_Skin : i_Leg);
        // Child of the thigh, placed at the knee, so it follows the thigh and adds its own bend.
        // The shoe hangs from the shin and has no bone of its own.
        engine::Transform& shin = Bone(thigh, i_Prefix + "Shin" + suffix, {0.0f, -0.42f, 0.0f});
        Part(shin, "Shin", capsule, {0.0f, -0.2f, 0.0f}, {0.16f, 0.14f, 0.16f}, i_Bare ? k_Skin : i_Leg);
        Part(shin, "Shoe", engine::MeshFactory::RoundedBox(0.2f), {0.0f, -0.4f, 0.05f}, {0.17f, 0.1f, 0.3f},
             i_Shoe);
    }
}
}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterController()
{
    // Built on the first call and kept for the rest of the run; it is handed out as const because
    // the figures share it.
    static const std::shared_ptr<const engine::AnimatorController> s_Controller = MakeController();
    return s_Controller;
}

// Adds the figure under i_Root and returns the new model object, not the root. The root's own
// transform is left as it is, so the half turn below stays separate from it.
engine::SceneObject& BuildCharacterFigure(engine::Transform& i_Root)
{
    engine::SceneObject& model = engine::Engine::Current().CreateObject("Model", &i_Root);
    // Facing the camera, back to the objects.
    model.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});

    const auto sphere = engine::MeshFactory::Sphere();
    const auto capsule = engine::MeshFactory::Capsule();

    engine::Transform& hips = Bone(model.GetTransform(), "Hips", k_HipsRest);
    Part(hips, "Pelvis", sphere, {0.0f, 0.0f, 0.0f}, {0.48f, 0.34f, 0.36f}, k_Shorts);
    // Local -z is the figure's back, the direction in which Strike thrusts the hips; the face is
    // on +z.
    Part(hips, "Cheek L", sphere, {-0.12f, -0.04f, -0.13f}, {0.28f, 0.3f, 0.26f}, k_Shorts);
    Part(hips, "Cheek R", sphere, {0.12f, -0.04f, -0.13f}, {0.28f, 0.3f, 0.26f}, k_Shorts);

    engine::Transform& torso = Bone(hips, "Torso", {0.0f, 0.08f, 0.0f});
    Part(torso, "Waist", capsule, {0.0f, 0.14f, 0.0f}, {0.36f, 0.14f, 0.26f}, k_Skin);
    Part(torso, "Chest", sphere, {0.0f, 0.4f, 0.0f}, {0.46f, 0.36f, 0.3f}, k_Top);
    Part(torso, "Neck", engine::MeshFactory::Cylinder(), {0.0f, 0.58f, 0.0f}, {0.1f, 0.1f, 0.1f}, k_Skin);

    engine::Transform& head = Bone(torso, "Head", {0.0f, 0.62f, 0.0f});
    Part(head, "Face", sphere, {0.0f, 0.16f, 0.0f}, {0.32f, 0.34f, 0.32f}, k_Skin);
    Part(head, "Hair", sphere, {0.0f, 0.21f, -0.03f}, {0.35f, 0.32f, 0.34f}, k_Hair);
    Part(head, "Ponytail", capsule, {0.0f, 0.14f, -0.2f}, {0.1f, 0.1f, 0.1f}, k_Hair, {-30.0f, 0.0f, 0.0f});
    Part(head, "Eye L", sphere, {-0.07f, 0.17f, 0.15f}, {0.05f, 0.06f, 0.03f}, k_Eye);
    Part(head, "Eye R", sphere, {0.07f, 0.17f, 0.15f}, {0.05f, 0.06f, 0.03f}, k_Eye);
    Part(head, "Mouth", sphere, {0.0f, 0.07f, 0.15f}, {0.08f, 0.025f, 0.03f}, Color{0.8f, 0.2f, 0.3f, 1.0f});

    for (const float side : {-1.0f, 1.0f})
    {
        const std::string suffix = side < 0.0f ? "L" : "R";
        // Left is negative x, and the suffix must give the same names as k_Bones.
        engine::Transform& arm = Bone(torso, "Arm" + suffix, {0.28f * side, 0.5f, 0.0f});
        Part(arm, "Shoulder", sphere, {0.0f, 0.0f, 0.0f}, {0.14f, 0.14f, 0.14f}, k_Top);
        Part(arm, "Upper Arm", capsule, {0.0f, -0.17f, 0.0f}, {0.11f, 0.13f, 0.11f}, k_Skin);
        engine::Transform& forearm = Bone(arm, "Forearm" + suffix, {0.0f, -0.34f, 0.0f});
        Part(forearm, "Forearm", capsule, {0.0f, -0.15f, 0.0f}, {0.1f, 0.12f, 0.1f}, k_Skin);
        Part(forearm, "Hand", sphere, {0.0f, -0.32f, 0.0f}, {0.12f, 0.12f, 0.12f}, k_Skin);
    }

    BuildLegs(hips, "Legs-Normal", "", k_Skin, k_Shoe, true);
    BuildLegs(hips, "Legs-Fever", "Fever", k_FeverLeg, k_FeverShoe, false);
    // Both sets exist from the start and share the hips, so this leaves only the normal one
    // showing. The name must match the one given to BuildLegs just above.
    hips.Find("Legs-Fever")->Object().SetActive(false);

    // Added last, when all the bones that the clips name are in place.
    model.AddComponent<engine::Animator>(CharacterController());
    return model;
}
}  // namespace TorvinSDKSlim::art
