#pragma once
// A headless engine with a tween service, a float to drive and a log of callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"

namespace tweentest
{
class TweenFixture : public testing::Test
{
  protected:
    engine::Engine m_Engine;
    engine::TweenEngine m_Tweens{m_Engine};
    float m_Value = 0.0f;
    std::vector<std::string> m_Log;

    // A linear tween of m_Value.
    engine::Tween ValueTo(float i_End, float i_Duration)
    {
        return engine::Tweens::To([this] { return m_Value; }, [this](float i_V) { m_Value = i_V; }, i_End,
                                  i_Duration)
            .SetEase(engine::eEase::Linear);
    }
    auto Note(std::string i_What)
    {
        return [this, i_What] { m_Log.push_back(i_What); };
    }
    void Frames(int i_Count, float i_Delta)
    {
        for (int i = 0; i < i_Count; ++i)
        {
            m_Engine.Frame(i_Delta);
        }
    }
    // Advances only manual-kind tweens by exactly i_Seconds.
    void Manual(float i_Seconds) { m_Tweens.ManualUpdate(i_Seconds, i_Seconds); }
};
}  // namespace tweentest
