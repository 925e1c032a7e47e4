// The tween service: owns the store and advances each update kind in its phase of the frame.
#include "platform/tween/TweenEngine.h"

#include <cassert>

#include "platform/tween/TweenStore.h"

namespace engine
{
namespace
{
TweenEngine* s_Current = nullptr;
uint32_t s_NextSerial = 1;
}  // namespace

TweenEngine::TweenEngine(Engine& i_Engine, std::size_t i_Capacity)
    : m_Engine(i_Engine), m_Store(std::make_unique<TweenStore>(i_Capacity)), m_Serial(s_NextSerial++)
{
    m_Engine.AddService(*this);
    m_Previous = s_Current;
    s_Current = this;
}

TweenEngine::~TweenEngine()
{
    if (s_Current == this)
    {
        s_Current = m_Previous;
    }
}

TweenEngine& TweenEngine::Current()
{
    assert(s_Current != nullptr && "no tween engine exists: create a TweenEngine after the Engine");
    return *s_Current;
}

bool TweenEngine::HasCurrent()
{
    return s_Current != nullptr;
}

void TweenEngine::Reserve(std::size_t i_Count)
{
    m_Store->Reserve(i_Count);
}

void TweenEngine::ManualUpdate(float i_Delta, float i_UnscaledDelta)
{
    m_Store->UpdateList(eUpdateType::Manual, i_Delta, i_UnscaledDelta);
}

int TweenEngine::ActiveCount() const
{
    return m_Store->ActiveCount();
}
int TweenEngine::PlayingCount() const
{
    return m_Store->PlayingCount();
}

// Physics-kind tweens step with the physics clock whether or not they ignore the time scale:
// a step only runs when scaled time has accumulated.
void TweenEngine::BeforePhysicsStep(float i_FixedDelta)
{
    m_Store->UpdateList(eUpdateType::Fixed, i_FixedDelta, i_FixedDelta);
}

void TweenEngine::AfterUpdate(float i_Delta, float i_UnscaledDelta)
{
    m_Store->UpdateList(eUpdateType::Normal, i_Delta, i_UnscaledDelta);
}

void TweenEngine::AfterLateUpdate(float i_Delta, float i_UnscaledDelta)
{
    m_Store->UpdateList(eUpdateType::Late, i_Delta, i_UnscaledDelta);
}

Tween TweenEngine::Handle(uint32_t i_Index) const
{
    return Tween(m_Serial, i_Index, m_Store->At(i_Index).generation);
}

Sequence TweenEngine::SequenceHandle(uint32_t i_Index) const
{
    return Sequence(m_Serial, i_Index, m_Store->At(i_Index).generation);
}
}  // namespace engine
