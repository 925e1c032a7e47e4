// Procedural clips: keyframe sampling (linear, slerp for rotations) and event ordering.
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace engine
{
namespace
{
// Needs at least one key, with the keys in ascending time; Apply checks for the empty case. With
// keys at 0, 1 and 3 and a time of 1.5, the walk stops at the key at 3 and mixes from the key at 1
// with t = 0.5 / 2 = 0.25.
template <class T, class Mix>
T Sample(const std::vector<Keyframe<T>>& i_Keys, float i_Time, Mix i_Mix)
{
    if (i_Time <= i_Keys.front().time)
    {
        return i_Keys.front().value;
    }
    if (i_Time >= i_Keys.back().time)
    {
        return i_Keys.back().value;
    }
    // First key after i_Time; keys are few, so a linear walk is the quickest.
    std::size_t next = 1;
    // The check against the last key above guarantees that this stops inside the vector. A time
    // exactly on a key stops at that key and gives t = 1, its own value. Two keys at one time make
    // a step.
    while (i_Keys[next].time < i_Time)
    {
        ++next;
    }
    const Keyframe<T>& a = i_Keys[next - 1];
    const Keyframe<T>& b = i_Keys[next];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (i_Time - a.time) / span : 1.0f;
    return i_Mix(a.value, b.value, t);
}
}  // namespace

// A negative or NaN length becomes 0, which keeps the range 0..m_Length valid for the clamp in
// AddEvent.
AnimationClip::AnimationClip(std::string i_Name, float i_Length, bool i_Loop)
    : m_Name(std::move(i_Name)), m_Length(i_Length > 0.0f ? i_Length : 0.0f), m_Loop(i_Loop)
{
}

// The returned reference holds until the next track is added, which may move the vector's storage;
// fill in one track before adding another.
AnimationTrack& AnimationClip::AddTrack(std::string i_Target)
{
    AnimationTrack& track = m_Tracks.emplace_back();
    track.target = std::move(i_Target);
    return track;
}

AnimationTrack& AnimationClip::AddProceduralTrack(std::string i_Target,
                                                  std::function<void(Transform&, float)> i_Function)
{
    AnimationTrack& track = AddTrack(std::move(i_Target));
    track.procedural = std::move(i_Function);
    return track;
}

void AnimationClip::AddEvent(float i_Time, std::string i_Name)
{
    // An event beyond the end moves to the end: 2.5 in a clip of length 2 is stored at 2.
    const float time = std::clamp(i_Time, 0.0f, m_Length);
    const auto at =
        std::upper_bound(m_Events.begin(), m_Events.end(), time,
                         [](float i_T, const AnimationEvent& i_Event) { return i_T < i_Event.time; });
    m_Events.insert(at, AnimationEvent{time, std::move(i_Name)});
}

// Channels without keys are not written, so the target keeps whatever value it had there.
void AnimationClip::Apply(const AnimationTrack& i_Track, Transform& i_Target, float i_Time, float i_Length)
{
    if (!i_Track.position.empty())
    {
        i_Target.SetLocalPosition(Sample(i_Track.position, i_Time,
                                         [](const Vector3& a, const Vector3& b, float t)
                                         { return glm::mix(a, b, t); }));
    }
    if (!i_Track.rotation.empty())
    {
        i_Target.SetLocalRotation(Sample(i_Track.rotation, i_Time,
                                         [](const Quaternion& a, const Quaternion& b, float t)
                                         { return glm::slerp(a, b, t); }));
    }
    if (!i_Track.scale.empty())
    {
        i_Target.SetLocalScale(Sample(i_Track.scale, i_Time,
                                      [](const Vector3& a, const Vector3& b, float t)
                                      { return glm::mix(a, b, t); }));
    }
    if (i_Track.procedural)
    {
        // A clip without length counts as finished and passes 1; otherwise 0.5 s into a 2 s clip
        // passes 0.25.
        i_Track.procedural(i_Target, i_Length > 0.0f ? std::clamp(i_Time / i_Length, 0.0f, 1.0f) : 1.0f);
    }
}
}  // namespace engine
