#pragma once
// A procedural animation clip: a length in seconds, tracks that drive named child transforms,
// and named events at clip times. A track targets a descendant of the animator's object by name
// (searched depth-first; "" is the animator's own object, "A/B" a path of child names) and drives
// it either by keyframes (local position, rotation and scale curves, each optional, linearly
// interpolated, held constant before the first and after the last key) or by a function of the
// normalised clip time (0 at the start, 1 at the end). Clips are authored once and shared.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine
{
class Transform;

template <class T>
struct Keyframe
{
    float time = 0.0f;  // seconds into the clip
    T value{};
};

struct AnimationTrack
{
    std::string target;
    std::vector<Keyframe<Vector3>> position;
    std::vector<Keyframe<Quaternion>> rotation;
    std::vector<Keyframe<Vector3>> scale;
    // Called with the target and the normalised time after the keyframes are applied.
    std::function<void(Transform& i_Target, float i_NormalizedTime)> procedural;
};

struct AnimationEvent
{
    float time = 0.0f;  // seconds into the clip, 0..length
    std::string name;
};

class AnimationClip
{
  public:
    AnimationClip(std::string i_Name, float i_Length, bool i_Loop);

    const std::string& Name() const { return m_Name; }
    float Length() const { return m_Length; }
    bool IsLooping() const { return m_Loop; }

    AnimationTrack& AddTrack(std::string i_Target);
    // Shorthand for a track driven only by a function of normalised time.
    AnimationTrack& AddProceduralTrack(
        std::string i_Target, std::function<void(Transform& i_Target, float i_NormalizedTime)> i_Function);
    void AddEvent(float i_Time, std::string i_Name);

    const std::vector<AnimationTrack>& Tracks() const { return m_Tracks; }
    // Sorted by time (events of equal time keep their order of addition).
    const std::vector<AnimationEvent>& Events() const { return m_Events; }

    // Writes the pose at i_Time seconds into one track's target.
    static void Apply(const AnimationTrack& i_Track, Transform& i_Target, float i_Time, float i_Length);

  private:
    std::string m_Name;
    float m_Length;
    bool m_Loop;
    std::vector<AnimationTrack> m_Tracks;
    std::vector<AnimationEvent> m_Events;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;
}  // namespace engine
