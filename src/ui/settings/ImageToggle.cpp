/*
 * Stores the state and shows it by switching the two image objects in opposite directions,
 * skipping an unassigned image.
 */
#include "ui/settings/ImageToggle.h"

#include "platform/core/SceneObject.h"

namespace TorvinSDKSlim
{
void ImageToggle::Set(bool i_State)
{
    m_State = i_State;
    if (engine::Image* off = OffImage.Get())
    {
        off->Object().SetActive(!i_State);
    }
    if (engine::Image* on = OnImage.Get())
    {
        on->Object().SetActive(i_State);
    }
}
}  // namespace TorvinSDKSlim
