// Particle simulation. Time is cut into sub-steps of at most k_MaxStep so that a long Simulate
// (a warm-up, or one large frame) integrates like many small frames. In each sub-step living
// particles age and move first, then the cycle clock moves and emits (bursts whose time it
// passes, then the rate), so a particle emitted in a step starts moving in the next one.
#include "platform/anim/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine
{
namespace
{
// Simulates particles on the CPU and keeps a registry of the enabled systems. Update and Simulate
// both end in Advance, which ages and moves the pool and then emits through Emit and EmitOne.
// Living particles fill the first m_Count slots of the pool, so emitting appends, dying swaps in
// the last one, and clearing just sets the count to 0. Play and Stop only switch emission, while
// the manual-step flag decides whether Update advances the system. SetSettings has to run before
// anything is emitted, since it sizes the pool; the constructors see to that.
constexpr float k_MaxStep = 1.0f / 30.0f;
constexpr float k_DegToRad = 3.14159265358979f / 180.0f;
const Vector3 k_Gravity(0.0f, -9.81f, 0.0f);

// Non-owning pointers, added in OnEnable and removed in OnDisable. Being a local static, the
// vector is built on first use, whichever system asks first. The reserve spares regrowth up to 256
// systems.
std::vector<ParticleSystem*>& Live()
{
    static std::vector<ParticleSystem*> s_Live = []
    {
        std::vector<ParticleSystem*> v;
        v.reserve(256);
        return v;
    }();
    return s_Live;
}

template <class Key, class Value, class Get>
Value Evaluate(const std::vector<Key>& i_Keys, float i_T, Value i_Default, Get&& i_Get)
{
    if (i_Keys.empty())
    {
        return i_Default;
    }
    if (i_T <= i_Keys.front().time)
    {
        return i_Get(i_Keys.front());
    }
    for (std::size_t i = 1; i < i_Keys.size(); ++i)
    {
        if (i_T <= i_Keys[i].time)
        {
            const Key& a = i_Keys[i - 1];
            const Key& b = i_Keys[i];
            const float span = b.time - a.time;
            const float f = span > 0.0f ? (i_T - a.time) / span : 1.0f;
            return i_Get(a) + (i_Get(b) - i_Get(a)) * f;
        }
    }
    return i_Get(i_Keys.back());
}
}  // namespace

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSettings{}) {}

ParticleSystem::ParticleSystem(const ParticleSettings& i_Settings)
{
    m_ChildScratch.reserve(8);
    SetSettings(i_Settings);
}

// Takes the pointer out of the registry if it is still there; after an earlier OnDisable this does
// nothing.
ParticleSystem::~ParticleSystem()
{
    OnDisable();
}

void ParticleSystem::SetSettings(const ParticleSettings& i_Settings)
{
    m_Settings = i_Settings;
    m_Settings.maxParticles = std::max(0, m_Settings.maxParticles);
    // The cycle must have a length above zero: Advance uses up its step in parts no longer than
    // the cycle, and with parts of length 0 a looping system would never get through it.
    m_Settings.duration = std::max(0.001f, m_Settings.duration);
    // Advance walks the bursts with a single index and stops at the first one not yet due, so they
    // must be in time order.
    std::sort(m_Settings.bursts.begin(), m_Settings.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    m_Particles.assign(static_cast<std::size_t>(m_Settings.maxParticles), Particle{});
    Restart();
}

// Clears, rewinds and reseeds but leaves m_Playing and m_ManualStep alone; callers set those
// themselves.
void ParticleSystem::Restart()
{
    m_Count = 0;
    m_Time = 0.0f;
    m_RateEmitted = 0;
    m_NextBurst = 0;
    m_Finished = false;
    m_Random.Seed(m_Settings.seed);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool i_WithChildren, F&& i_Do)
{
    if (!i_WithChildren)
    {
        i_Do(*this);
        return;
    }
    // The list belongs to the system the call was made on. i_Do must not come back here on that
    // same system, as this would refill the vector during the loop below.
    m_ChildScratch.clear();
    Object().GetComponentsInChildren<ParticleSystem>(m_ChildScratch, true);
    // Makes sure this system is handled once, whether or not the search returned it.
    if (std::find(m_ChildScratch.begin(), m_ChildScratch.end(), this) == m_ChildScratch.end())
    {
        m_ChildScratch.insert(m_ChildScratch.begin(), this);
    }
    for (ParticleSystem* system : m_ChildScratch)
    {
        i_Do(*system);
    }
}

void ParticleSystem::Play(bool i_WithChildren)
{
    ForSelfAndChildren(i_WithChildren,
                       [](ParticleSystem& s)
                       {
                           s.m_ManualStep = false;
                           // Only a cycle that ran out is rewound; a system stopped halfway goes
                           // on from its m_Time. Living particles stay and the random sequence
                           // continues, unlike in Restart.
                           if (s.m_Finished)
                           {
                               s.m_Time = 0.0f;
                               s.m_NextBurst = 0;
                               s.m_RateEmitted = 0;
                               s.m_Finished = false;
                           }
                           s.m_Playing = true;
                       });
}

void ParticleSystem::Stop(bool i_WithChildren, bool i_Clear)
{
    ForSelfAndChildren(i_WithChildren,
                       [i_Clear](ParticleSystem& s)
                       {
                           s.m_Playing = false;
                           if (i_Clear)
                           {
                               s.m_Count = 0;
                           }
                       });
}

void ParticleSystem::Clear(bool i_WithChildren)
{
    ForSelfAndChildren(i_WithChildren, [](ParticleSystem& s) { s.m_Count = 0; });
}

// Leaves the system manually stepped, so Update no longer moves it until Play,
// SetManualStep(false) or a playOnAwake enable. Without i_Restart the playing state is kept: a
// stopped system then only ages the particles it has.
void ParticleSystem::Simulate(float i_Seconds, bool i_WithChildren, bool i_Restart)
{
    ForSelfAndChildren(i_WithChildren,
                       [i_Seconds, i_Restart](ParticleSystem& s)
                       {
                           s.m_ManualStep = true;
                           if (i_Restart)
                           {
                               s.Restart();
                               s.m_Playing = true;
                           }
                           s.Advance(i_Seconds);
                       });
}

// A count of zero or less emits nothing. This works on a stopped system too, since m_Playing isn't
// consulted.
void ParticleSystem::Emit(int i_Count)
{
    for (int i = 0; i < i_Count; ++i)
    {
        EmitOne();
    }
}

Matrix4 ParticleSystem::ParticleToWorld() const
{
    if (m_Settings.space == eParticleSpace::World)
    {
        return Matrix4(1.0f);
    }
    return GetTransform().LocalToWorld();
}

void ParticleSystem::EmitOne()
{
    // With a full pool the particle is dropped before any random number is drawn, so the sequence
    // doesn't move on.
    if (m_Count >= static_cast<int>(m_Particles.size()))
    {
        return;
    }
    const ParticleSettings& s = m_Settings;
    Random& rng = m_Random;

    // Direction uniform over the cone's cap; start point uniform over the disc.
    const float cosMax = std::cos(std::clamp(s.coneAngle, 0.0f, 180.0f) * k_DegToRad);
    // Equal ranges of the cosine cover equal areas of a sphere, so a uniform cosine gives uniform
    // directions; a uniform angle would crowd them around the axis. At 90 degrees cosMax is about
    // 0 (a half sphere), at 180 it is -1 (the full sphere).
    const float cosTheta = rng.RangeFloat(cosMax, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = rng.RangeFloat(0.0f, 360.0f) * k_DegToRad;
    Vector3 direction(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    // The square root evens out the density: the inner disc of half the radius holds a quarter of
    // the area, and a draw of 0.25 gives exactly half the radius.
    const float r = s.radius * std::sqrt(rng.Value01());
    const float a = rng.RangeFloat(0.0f, 360.0f) * k_DegToRad;
    Vector3 position(r * std::cos(a), 0.0f, r * std::sin(a));

    // World particles are placed through the transform once, here, and no longer follow the
    // object. Local ones keep object coordinates and are brought to the world by ParticleToWorld.
    if (s.space == eParticleSpace::World)
    {
        const Transform& t = GetTransform();
        position = t.TransformPoint(position);
        direction = t.TransformDirection(direction);
    }

    Particle& p = m_Particles[static_cast<std::size_t>(m_Count++)];
    p.position = position;
    // The order of the draws from here on is part of the result: adding, removing or swapping one
    // changes what a given seed produces.
    p.velocity = direction * rng.RangeFloat(s.speedMin, s.speedMax);
    p.startColor = glm::mix(s.colorA, s.colorB, rng.Value01());
    p.startSize = rng.RangeFloat(s.sizeMin, s.sizeMax);
    p.rotation = rng.RangeFloat(s.rotationMin, s.rotationMax);
    p.angularSpeed = rng.RangeFloat(s.angularSpeedMin, s.angularSpeedMax);
    // Advance divides the age by the lifetime, so it must stay above zero.
    p.lifetime = std::max(0.001f, rng.RangeFloat(s.lifetimeMin, s.lifetimeMax));
    p.age = 0.0f;
    // Colour and size are set for age 0 now, because the particle isn't touched by Advance until
    // the next sub-step but may be drawn before that.
    p.color = p.startColor *
              Evaluate(s.colorOverLife, 0.0f, Colors::White, [](const ColorKey& k) { return k.color; });
    p.size = p.startSize * Evaluate(s.sizeOverLife, 0.0f, 1.0f, [](const FloatKey& k) { return k.value; });
}

void ParticleSystem::Advance(float i_Seconds)
{
    if (i_Seconds <= 0.0f)
    {
        return;
    }
    const ParticleSettings& s = m_Settings;
    Vector3 gravity = k_Gravity * s.gravity;
    if (s.space == eParticleSpace::Local)
    {
        // Local velocities are in the object's axes, so gravity is turned by the inverse rotation
        // to keep pulling down in the world. On an object turned upside down it points along local
        // +y.
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    }

    float remaining = i_Seconds;
    while (remaining > 0.0f)
    {
        // A call with 0.05 s runs one step of 1/30 s and one of about 0.0167 s.
        const float h = std::min(remaining, k_MaxStep);
        remaining -= h;

        // Age and move the living.
        const float keep = std::max(0.0f, 1.0f - s.drag * h);
        for (int i = 0; i < m_Count;)
        {
            Particle& p = m_Particles[static_cast<std::size_t>(i)];
            p.age += h;
            if (p.age >= p.lifetime)
            {
                // The last living particle fills the gap and i stays put, so that the moved
                // particle, not yet aged in this sub-step, comes next. This changes the order of
                // the pool.
                p = m_Particles[static_cast<std::size_t>(--m_Count)];
                continue;
            }
            // Velocity is updated first and the new value moves the particle. The lower bound on
            // keep matters for strong drag: 40 at a step of 1/30 s would give 1 - 1.33, and a
            // negative factor would throw the particle backwards.
            p.velocity = (p.velocity + gravity * h) * keep;
            p.position += p.velocity * h;
            p.rotation += p.angularSpeed * h;
            const float life = p.age / p.lifetime;
            p.color = p.startColor * Evaluate(s.colorOverLife, life, Colors::White,
                                              [](const ColorKey& k) { return k.color; });
            p.size =
                p.startSize * Evaluate(s.sizeOverLife, life, 1.0f, [](const FloatKey& k) { return k.value; });
            ++i;
        }

        // Move the cycle clock and emit what it passes.
        float step = h;
        // One sub-step may span several cycles: with a duration of 0.01 s, a step of 1/30 s passes
        // three ends and leaves the rest to a fourth cycle. A stopped or finished system skips
        // this, though its particles were still moved above.
        while (step > 0.0f && m_Playing && !m_Finished)
        {
            const float untilEnd = s.duration - m_Time;
            const float part = std::min(step, untilEnd);
            const float end = m_Time + part;
            const bool cycleEnds = part >= untilEnd;
            // A burst exactly at the end of a part waits for the next part, except at the end of
            // the cycle, where no next part would reach it. So a burst at time 0 fires in the
            // first step and one at the full duration in the last; later ones don't fire at all.
            while (m_NextBurst < static_cast<int>(s.bursts.size()) &&
                   (s.bursts[static_cast<std::size_t>(m_NextBurst)].time < end ||
                    (cycleEnds && s.bursts[static_cast<std::size_t>(m_NextBurst)].time <= end)))
            {
                Emit(s.bursts[static_cast<std::size_t>(m_NextBurst)].count);
                ++m_NextBurst;
            }
            // Counted from the cycle start, so rounding never loses a particle over a cycle.
            const int due = static_cast<int>(std::floor(static_cast<double>(s.rate) * end + 1e-4));
            // With a rate of 10 and 0.25 s into the cycle, due is 2; if 1 was emitted before, 1
            // more follows.
            Emit(due - m_RateEmitted);
            // Set to due even if the pool was full, so particles that found no room aren't made up
            // for later.
            m_RateEmitted = due;
            m_Time = end;
            step -= part;
            if (cycleEnds)
            {
                if (s.looping)
                {
                    // What is left of step carries on in the new cycle, so no time is lost at the
                    // seam.
                    m_Time = 0.0f;
                    m_NextBurst = 0;
                    m_RateEmitted = 0;
                }
                else
                {
                    // m_Playing stays true; IsEmitting tells the difference, and the next Play
                    // rewinds.
                    m_Finished = true;
                }
            }
        }
    }
}

const std::vector<ParticleSystem*>& ParticleSystem::LiveSystems()
{
    return Live();
}

void ParticleSystem::Awake() {}

void ParticleSystem::OnEnable()
{
    auto& live = Live();
    // The index doubles as the "registered" mark, so a repeated enable doesn't add the system
    // twice.
    if (m_RegistryIndex < 0)
    {
        m_RegistryIndex = static_cast<int32_t>(live.size());
        live.push_back(this);
    }
    if (m_Settings.playOnAwake)
    {
        Restart();
        m_Playing = true;
        m_ManualStep = false;
    }
}

void ParticleSystem::OnDisable()
{
    auto& live = Live();
    if (m_RegistryIndex >= 0)
    {
        // Removal in constant time by moving the last entry into the gap: taking A out of [A, B,
        // C] leaves [C, B] with C at index 0. When this system is itself the last, the moves
        // change nothing, but its own index must be reset only after them.
        ParticleSystem* last = live.back();
        live[static_cast<std::size_t>(m_RegistryIndex)] = last;
        last->m_RegistryIndex = m_RegistryIndex;
        live.pop_back();
        m_RegistryIndex = -1;
    }
}

void ParticleSystem::Update()
{
    // Playing isn't checked, so after Stop the remaining particles still live out their time.
    if (!m_ManualStep)
    {
        Advance(Time::DeltaTime());
    }
}
}  // namespace engine
