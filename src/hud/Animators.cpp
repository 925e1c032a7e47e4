/*
 * Builds the tweens that move, turn, scale or recolour one object and hands them to Play. Each
 * StartAnimation calls the base one first, so a tween still running is completed before the new
 * start is taken. Mover and AnchorMover then go back to their recorded position, while Rotator and
 * TextBlinker go on from the present value, as does Scaler unless it is given a starting scale.
 */
#include "hud/Animators.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace TorvinSDKSlim
{
void Mover::Awake()
{
    AnimatorBase::Awake();
    // Recorded in the same space that ResetValues writes, so IsLocal must not change afterwards.
    m_InitialPosition = IsLocal ? GetTransform().LocalPosition() : GetTransform().Position();
}

void Mover::ResetValues()
{
    AnimatorBase::ResetValues();
    if (IsLocal)
    {
        GetTransform().SetLocalPosition(m_InitialPosition);
    }
    else
    {
        GetTransform().SetPosition(m_InitialPosition);
    }
}

void Mover::StartAnimation()
{
    AnimatorBase::StartAnimation();
    // Going back first keeps a relative move from creeping: from x 2 with FinalPosition x 5, each
    // run ends at 7 instead of 7, then 12.
    ResetValues();
    Play(IsLocal ? engine::Tweens::LocalMove(GetTransform(), FinalPosition, Duration)
                 : engine::Tweens::Move(GetTransform(), FinalPosition, Duration),
         IsRelative);
}

void Rotator::Awake()
{
    AnimatorBase::Awake();
    SetInitialValues();
}

void Rotator::SetInitialValues()
{
    m_InitialRotation = IsLocal ? GetTransform().LocalRotation() : GetTransform().Rotation();
}

void Rotator::ResetValues()
{
    AnimatorBase::ResetValues();
    if (IsLocal)
    {
        GetTransform().SetLocalRotation(m_InitialRotation);
    }
    else
    {
        GetTransform().SetRotation(m_InitialRotation);
    }
}

// Restarts add up. With a turn of 90 degrees begun at 0 and no loops, a restart halfway first
// completes to 90, then heads for 180; ResetValues brings back the recorded rotation.
void Rotator::StartAnimation()
{
    AnimatorBase::StartAnimation();
    // The angles are added about the object's own axes, from where it stands now.
    engine::Transform& transform = GetTransform();
    const engine::Quaternion turn = engine::EulerDegrees(FinalLocalRotation);
    engine::Tween tween;
    if (IsLocal)
    {
        tween = engine::Tweens::LocalRotateQuaternion(transform, transform.LocalRotation() * turn, Duration);
    }
    else
    {
        // The world-space turn supplies its own getter and setter. They hold a handle, so a
        // destroyed transform reads as identity and is not written.
        const engine::Ref<engine::Transform> ref(&transform);
        tween = engine::Tweens::To(
            transform.Object(),
            [ref]() -> engine::Quaternion
            {
                engine::Transform* t = ref.Get();
                return t != nullptr ? t->Rotation() : engine::IdentityRotation();
            },
            [ref](const engine::Quaternion& i_Value)
            {
                if (engine::Transform* t = ref.Get())
                {
                    t->SetRotation(i_Value);
                }
            },
            transform.Rotation() * turn, Duration, &transform);
    }
    // The end is already the start plus the turn.
    Play(tween, false);
}

void Scaler::Awake()
{
    AnimatorBase::Awake();
    m_InitialScale = GetTransform().LocalScale();
}

void Scaler::ResetValues()
{
    AnimatorBase::ResetValues();
    GetTransform().SetLocalScale(m_InitialScale);
}

void Scaler::StartAnimation()
{
    AnimatorBase::StartAnimation();
    // InitialScale only sets where this run begins; ResetValues still goes back to the scale
    // recorded in Awake.
    if (SetInitialScaleStart)
    {
        GetTransform().SetLocalScale(InitialScale);
    }
    engine::Tween tween = engine::Tweens::Scale(GetTransform(), FinalScale, Duration);
    tween.SetUpdate(UpdateType, UpdateFrameIndependant);
    Play(tween, IsRelative);
}

// Text wins when both handles are alive; the result is null when neither is.
engine::Text* TextBlinker::Present() const
{
    engine::Text* text = Text.Get();
    return text != nullptr ? text : TextTMP.Get();
}

void TextBlinker::Awake()
{
    AnimatorBase::Awake();
    // The resting colour is the configured Initial, not one read from the text, so it is applied
    // at once.
    ResetValues();
}

void TextBlinker::ResetValues()
{
    AnimatorBase::ResetValues();
    if (engine::Text* text = Present())
    {
        text->SetColor(Initial);
    }
}

void TextBlinker::StartAnimation()
{
    AnimatorBase::StartAnimation();
    if (engine::Text* text = Present())
    {
        Play(engine::UiTweens::ColorTo(*text, Final, Duration), false);
    }
}

// Takes effect once, from Awake or the first ResetValues, whichever comes first. The latch keeps a
// later reset from recording a position that the tween has already moved.
void AnchorMover::Init()
{
    if (m_WasInit)
    {
        return;
    }
    m_WasInit = true;
    m_rectTransform = GetComponent<engine::RectTransform>();
    if (const engine::RectTransform* rect = m_rectTransform.Get())
    {
        const engine::Vector2 anchored = rect->AnchoredPosition();
        m_InitialPosition = engine::Vector3(anchored.x, anchored.y, GetTransform().LocalPosition().z);
    }
}

void AnchorMover::Awake()
{
    AnimatorBase::Awake();
    Init();
}

void AnchorMover::ResetValues()
{
    Init();
    StopAnimation();
    if (engine::RectTransform* rect = m_rectTransform.Get())
    {
        // Only x and y are restored; the recorded z is not written back.
        rect->SetAnchoredPosition({m_InitialPosition.x, m_InitialPosition.y});
    }
}

void AnchorMover::StartAnimation()
{
    AnimatorBase::StartAnimation();
    ResetValues();
    if (engine::RectTransform* rect = m_rectTransform.Get())
    {
        Play(engine::UiTweens::AnchoredPosition(*rect, {FinalPosition.x, FinalPosition.y}, Duration),
             IsRelative);
    }
}
}  // namespace TorvinSDKSlim
