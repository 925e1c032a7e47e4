#pragma once
// The tween engine: an engine service that owns every tween in pooled storage and advances them
// in the frame: physics-kind tweens before each world step, normal ones after Update, late ones
// after LateUpdate, manual ones only through ManualUpdate. Tweens independent of the time scale
// advance by the unscaled delta (so they run at time scale 0). The engine created last is
// current; the factories in Tweens:: use it.
//
// Storage: slots live in fixed-size chunks (addresses never move), are recycled through a free
// list and carry a generation, so handles to dead tweens read as dead. Ids and target keys are
// indexed by hash chains through the slots. After warm-up, starting and killing tweens does not
// allocate (callbacks and accessors are stored inline up to their inline size).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace engine
{
class TweenStore;

class TweenEngine : public EngineService
{
  public:
    // Registers itself with i_Engine and becomes current; i_Capacity slots are made up front.
    explicit TweenEngine(Engine& i_Engine, std::size_t i_Capacity = 512);
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    static TweenEngine& Current();
    static bool HasCurrent();

    // Makes room for i_Count tweens and sequence items in total without further allocation.
    void Reserve(std::size_t i_Count);

    // Advances the manual-kind tweens: scaled ones by i_Delta, independent ones by i_UnscaledDelta.
    void ManualUpdate(float i_Delta, float i_UnscaledDelta);

    // Top-level tweens alive (playing or paused), and those playing.
    int ActiveCount() const;
    int PlayingCount() const;

    // EngineService.
    void BeforePhysicsStep(float i_FixedDelta) override;
    void AfterUpdate(float i_Delta, float i_UnscaledDelta) override;
    void AfterLateUpdate(float i_Delta, float i_UnscaledDelta) override;

    // Used by the handles and factories.
    TweenStore& Store() { return *m_Store; }
    uint32_t Serial() const { return m_Serial; }
    Tween Handle(uint32_t i_Index) const;
    Sequence SequenceHandle(uint32_t i_Index) const;
    static uint32_t IndexOf(const Tween& i_Tween) { return i_Tween.m_Index; }

  private:
    Engine& m_Engine;
    std::unique_ptr<TweenStore> m_Store;
    uint32_t m_Serial;
    TweenEngine* m_Previous = nullptr;
};
}  // namespace engine
