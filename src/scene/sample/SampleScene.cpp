// The sample scene, built as an editor would have authored it: named objects with configured
// components. Small behaviours (spinning, squashing, the radial fill) are components of this file.
#include "scene/sample/SampleScene.h"

#include <cmath>

#include "platform/anim/particles/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim::sample
{
using namespace engine;

namespace
{
// Turns its object about the y axis. Scaling by the frame time keeps the speed the same at any
// frame rate: at 90 degrees a second, a frame of 0.02 s adds 1.8 degrees.
class Spinner : public Component
{
  public:
    explicit Spinner(float i_DegreesPerSecond) : m_Speed(i_DegreesPerSecond) {}
    void Update() override { GetTransform().Rotate(Vector3(0.0f, m_Speed * Time::DeltaTime(), 0.0f)); }

  private:
    float m_Speed;
};

// Squashes its model flat and lets it spring back, over and over.
class Squasher : public Component
{
  public:
    void Update() override
    {
        // The renderer is looked up on each update, and an object without a skinned one is left
        // alone.
        if (auto* renderer = GetComponent<SkinnedMeshRenderer>())
        {
            // A triangle wave with a period of two seconds: the weight climbs from 0 to 100 during
            // the first second and falls back during the second, so phases 0.5 and 1.5 both give
            // 50. It comes from the elapsed time, not from adding up frames, so it cannot drift.
            const float phase = static_cast<float>(std::fmod(Time::Elapsed(), 2.0));
            renderer->SetBlendShapeWeight(0, phase < 1.0f ? phase * 100.0f : (2.0f - phase) * 100.0f);
        }
    }
};

// Sweeps the image's fill from 0 towards 1 in four seconds and then starts again from 0: after 3 s
// the fill is 0.75, after 5 s it is 0.25. An object without an Image is left alone.
class FillCycler : public Component
{
  public:
    void Update() override
    {
        if (auto* image = GetComponent<Image>())
        {
            image->SetFillAmount(static_cast<float>(std::fmod(Time::Elapsed() * 0.25, 1.0)));
        }
    }
};

// Creates a root object with a mesh renderer. A spin of exactly 0 adds no Spinner, so objects that
// stand still cost no update.
SceneObject& Primitive(const char* i_Name, std::shared_ptr<const Mesh> i_Mesh, const Color& i_Color,
                       const Vector3& i_Position, const Vector3& i_Scale, float i_Spin)
{
    SceneObject& o = Engine::Current().CreateObject(i_Name);
    o.GetTransform().SetPosition(i_Position);
    o.GetTransform().SetLocalScale(i_Scale);
    o.AddComponent<MeshRenderer>(std::move(i_Mesh), i_Color);
    if (i_Spin != 0.0f)
    {
        o.AddComponent<Spinner>(i_Spin);
    }
    return o;
}

void BuildWorld()
{
    Engine& engine = Engine::Current();
    SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition(Vector3(0.0f, 7.0f, -10.0f));
    // The camera stands behind and above the belt and tilts down, so that its centre line meets
    // the belt's height near z = 3.2, among the models.
    cameraObject.GetTransform().SetLocalEulerAngles(Vector3(28.0f, 0.0f, 0.0f));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(55.0f);
    camera.SetGradient(Color(0.36f, 0.62f, 0.96f, 1.0f), Color(0.98f, 0.80f, 0.66f, 1.0f));

    SceneObject& sun = engine.CreateObject("Directional Light");
    sun.GetTransform().SetLocalEulerAngles(Vector3(50.0f, -30.0f, 0.0f));
    Light& light = sun.AddComponent<Light>();
    light.SetIntensity(0.9f);
    light.SetAmbient(Color(0.42f, 0.42f, 0.50f, 1.0f));

    // A belt of repeated segments: one mesh, one instanced draw.
    for (int i = 0; i < 24; ++i)
    {
        const float shade = (i % 2 == 0) ? 0.30f : 0.36f;
        // The centres lie 1 apart and each segment is 0.98 deep, which leaves a thin gap between
        // neighbours. A height of 0.5 centred at -0.25 puts the top at y = 0, the level the models
        // stand on. The row runs from z = -4 to z = 19.
        Primitive("BeltSegment", MeshFactory::Box(), Color(shade, shade, shade + 0.04f, 1.0f),
                  Vector3(0.0f, -0.25f, -4.0f + static_cast<float>(i) * 1.0f), Vector3(3.0f, 0.5f, 0.98f),
                  0.0f);
    }
    // The models stand in two lanes, at x = -0.9 and x = 0.9. For this one and the next three, y
    // is half the height scale, which rests them on the belt: the cake is 0.8 high and sits at
    // 0.4. Change a scale and its y has to follow.
    Primitive("Apple", MeshFactory::Sphere(), Color(0.86f, 0.12f, 0.15f, 1.0f), Vector3(-0.9f, 0.5f, -1.0f),
              Vector3(1.0f), 0.0f);
    Primitive("Cake", MeshFactory::Cylinder(), Color(0.98f, 0.86f, 0.62f, 1.0f), Vector3(0.9f, 0.4f, -1.0f),
              Vector3(1.1f, 0.8f, 1.1f), 40.0f);
    Primitive("Phone", MeshFactory::RoundedBox(0.15f), Color(0.15f, 0.17f, 0.22f, 1.0f),
              Vector3(-0.9f, 0.8f, 1.5f), Vector3(0.8f, 1.6f, 0.2f), 60.0f);
    Primitive("Cone", MeshFactory::Cone(), Color(1.0f, 0.55f, 0.10f, 1.0f), Vector3(0.9f, 0.6f, 1.5f),
              Vector3(0.9f, 1.2f, 0.9f), 0.0f);
    // The scale comes to (1.2, 0.75, 1.2). Here y equals the whole height scale and not half of
    // it, as suits a capsule mesh two units tall.
    Primitive("Capsule", MeshFactory::Capsule(), Color(0.35f, 0.78f, 0.42f, 1.0f),
              Vector3(-0.9f, 0.75f, 4.0f), Vector3(0.6f, 0.375f, 0.6f) * 2.0f, 0.0f);
    SceneObject& donut = Primitive("Donut", MeshFactory::Torus(0.35f), Color(0.93f, 0.48f, 0.72f, 1.0f),
                                   Vector3(0.9f, 0.7f, 4.0f), Vector3(1.2f), 90.0f);
    // Primitive sets no rotation, so the tilt is applied afterwards, and the Spinner turns the
    // donut on from there.
    donut.GetTransform().SetLocalEulerAngles(Vector3(60.0f, 0.0f, 0.0f));

    SceneObject& jelly = engine.CreateObject("Jelly");
    // The squash keeps the mesh's bottom in place, so the model stays standing on the belt.
    jelly.GetTransform().SetPosition(Vector3(0.0f, 0.7f, 6.5f));
    // Half of this scale is the 0.7 above, which puts the bottom at y = 0.
    jelly.GetTransform().SetLocalScale(Vector3(1.4f));
    // It has to be the skinned renderer: Squasher looks for that type and drives its blend shape
    // 0.
    jelly.AddComponent<SkinnedMeshRenderer>(MeshFactory::RoundedBox(0.3f), Color(0.55f, 0.35f, 0.9f, 1.0f));
    jelly.AddComponent<Squasher>();

    // Flames on the left, confetti falling over the belt.
    ParticleSettings flames;
    // With lifetimes averaging 0.7 s, this rate keeps about 60 * 0.7 = 42 flames alive.
    flames.rate = 60.0f;
    flames.lifetimeMin = 0.5f;
    flames.lifetimeMax = 0.9f;
    flames.speedMin = 1.0f;
    flames.speedMax = 2.0f;
    flames.sizeMin = 0.35f;
    flames.sizeMax = 0.6f;
    flames.coneAngle = 15.0f;
    flames.radius = 0.25f;
    flames.colorA = Color(1.0f, 0.85f, 0.2f, 1.0f);
    flames.colorB = Color(1.0f, 0.35f, 0.05f, 1.0f);
    // The keys run from birth at 0 to the end of life at 1. Alpha drops from 0.8 through 0.6 to 0,
    // so a flame fades out before it is removed.
    flames.colorOverLife = {{0.0f, Color(1.0f, 1.0f, 1.0f, 0.8f)},
                            {0.6f, Color(1.0f, 0.6f, 0.4f, 0.6f)},
                            {1.0f, Color(0.6f, 0.2f, 0.1f, 0.0f)}};
    // A flame swells from 0.6 to its full size in the first 30% of its life, then shrinks to 0.2.
    flames.sizeOverLife = {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.2f}};
    flames.additive = false;
    flames.space = eParticleSpace::World;
    flames.seed = 7;
    SceneObject& fire = engine.CreateObject("Fire");
    fire.GetTransform().SetPosition(Vector3(-2.2f, 0.0f, 2.5f));
    ParticleSystem& fireSystem = fire.AddComponent<ParticleSystem>(flames);
    // One second is longer than the longest lifetime of 0.9 s, so the fire has reached its steady
    // size before the first frame.
    fireSystem.Simulate(1.0f);  // start warm
    fireSystem.Play();

    ParticleSettings confetti;
    confetti.rate = 40.0f;
    confetti.lifetimeMin = confetti.lifetimeMax = 3.0f;
    confetti.speedMin = 0.5f;
    confetti.speedMax = 2.0f;
    confetti.coneAngle = 180.0f;
    confetti.radius = 3.0f;
    confetti.gravity = 0.15f;
    confetti.drag = 0.3f;
    confetti.sizeMin = 0.2f;
    confetti.sizeMax = 0.32f;
    confetti.angularSpeedMin = -360.0f;
    confetti.angularSpeedMax = 360.0f;
    confetti.rotationMax = 360.0f;
    confetti.colorA = Color(1.0f, 0.25f, 0.45f, 1.0f);
    confetti.colorB = Color(0.2f, 0.8f, 1.0f, 1.0f);
    // Mesh rendering draws the mesh set on the next line, so the two belong together.
    confetti.render = eParticleRender::Mesh;
    confetti.mesh = MeshFactory::Quad();
    confetti.space = eParticleSpace::World;
    confetti.seed = 11;
    SceneObject& confettiObject = engine.CreateObject("ConfettiFx");
    confettiObject.GetTransform().SetPosition(Vector3(0.0f, 4.5f, 2.0f));
    ParticleSystem& confettiSystem = confettiObject.AddComponent<ParticleSystem>(confetti);
    // Three seconds is exactly one lifetime, so the air already holds about 40 * 3 = 120 pieces
    // when the scene appears.
    confettiSystem.Simulate(3.0f);
    confettiSystem.Play();
}

// Both anchors are the same point, so the size delta is the element's real size, and with the
// pivot in the middle the position is the offset of its centre from that point. The title,
// anchored at (0.5, 1) with y = -150, is centred 150 below the top edge.
RectTransform& Rect(const char* i_Name, Transform& i_Parent, Vector2 i_Anchor, Vector2 i_Position,
                    Vector2 i_Size)
{
    SceneObject& o = Engine::Current().CreateObject(i_Name, &i_Parent);
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.SetAnchors(i_Anchor, i_Anchor);
    rect.SetPivot(Vector2(0.5f));
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    return rect;
}

// The box is 900 wide and 1.4 times the font size high, so a size of 110 gives a height of 154.
// Raycasts are off so that a label lying on a button does not catch the click meant for it.
Text& Label(const char* i_Name, Transform& i_Parent, Vector2 i_Anchor, Vector2 i_Position,
            std::string_view i_Text, float i_Size)
{
    RectTransform& rect = Rect(i_Name, i_Parent, i_Anchor, i_Position, Vector2(900.0f, i_Size * 1.4f));
    Text& text = rect.Object().AddComponent<Text>();
    text.SetText(i_Text);
    text.SetFontSize(i_Size);
    text.SetRaycastTarget(false);
    return text;
}

void BuildUi()
{
    Engine& engine = Engine::Current();
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetMatchWidthOrHeight(0.5f);
    Transform& root = canvasObject.GetTransform();

    Text& title = Label("Title", root, Vector2(0.5f, 1.0f), Vector2(0.0f, -150.0f), "TWERK SMASH", 110.0f);
    title.SetOutline(Color(0.1f, 0.05f, 0.2f, 1.0f), 6.0f);
    Label("Subtitle", root, Vector2(0.5f, 1.0f), Vector2(0.0f, -260.0f), "engine sample", 54.0f);

    // A radial fill sweeping around its centre, over a faint ring.
    RectTransform& ringRect =
        Rect("FillBack", root, Vector2(1.0f, 1.0f), Vector2(-130.0f, -420.0f), Vector2(170.0f));
    Image& ring = ringRect.Object().AddComponent<Image>();
    ring.SetSprite(atlas.Find("Circle"));
    ring.SetColor(Color(1.0f, 1.0f, 1.0f, 0.35f));
    ring.SetRaycastTarget(false);
    // A child of the ring, centred on it and of the same size, so the two discs coincide and move
    // together.
    RectTransform& fillRect =
        Rect("Fill", ringRect.GetTransform(), Vector2(0.5f), Vector2(0.0f), Vector2(170.0f));
    Image& fill = fillRect.Object().AddComponent<Image>();
    fill.SetSprite(atlas.Find("Circle"));
    fill.SetColor(Color(1.0f, 0.8f, 0.15f, 1.0f));
    fill.SetFillMethod(eFillMethod::Radial360);
    fill.SetFillOrigin(eFillOrigin::Top);
    // Shows only until the first update of FillCycler, which overwrites it from then on.
    fill.SetFillAmount(0.65f);
    fill.SetRaycastTarget(false);
    fillRect.Object().AddComponent<FillCycler>();

    // The button plays a short synthesised blip.
    RectTransform& buttonRect =
        Rect("PlayButton", root, Vector2(0.5f, 0.0f), Vector2(0.0f, 260.0f), Vector2(520.0f, 170.0f));
    Image& buttonImage = buttonRect.Object().AddComponent<Image>();
    buttonImage.SetSprite(atlas.Find("RoundedRect"));
    buttonImage.SetColor(Color(0.2f, 0.75f, 0.35f, 1.0f));
    Button& button = buttonRect.Object().AddComponent<Button>();
    button.SetTargetGraphic(&buttonImage);
    Label("Label", buttonRect.GetTransform(), Vector2(0.5f), Vector2(0.0f), "PLAY SOUND", 64.0f);
    AudioSource& source = buttonRect.Object().AddComponent<AudioSource>();
    // The tone glides from 660 to 990, a ratio of 3 to 2. It is synthesised once, here, and each
    // click reuses the clip.
    const AudioClipPtr blip =
        Share(Synth::Envelope(Synth::Sweep(eWave::Square, 660.0f, 990.0f, eGlide::Exponential, 0.18f, 0.35f),
                              Adsr{0.005f, 0.04f, 0.5f, 0.08f}));
    // The source is captured by reference, which works because it sits on the same object as the
    // button. The clip is captured by value, so it outlives this function.
    button.AddClickListener([&source, blip] { source.PlayOneShot(blip); });
}
}  // namespace

// Only hands over the builders; the objects are created when a scene is built. The builders use
// Engine::Current(), so the engine passed here has to be the current one by then.
void RegisterSampleScenes(Engine& io_Engine)
{
    io_Engine.RegisterScene(k_SampleSceneName,
                            [](Scene&)
                            {
                                BuildWorld();
                                BuildUi();
                            });
    io_Engine.RegisterScene(
        k_EmptySceneName,
        [](Scene&)
        {
            SceneObject& cameraObject = Engine::Current().CreateObject("Main Camera");
            cameraObject.SetTag("MainCamera");
            cameraObject.AddComponent<Camera>().SetBackgroundColor(Color(0.1f, 0.1f, 0.12f, 1.0f));
        });
}
}  // namespace TorvinSDKSlim::sample
