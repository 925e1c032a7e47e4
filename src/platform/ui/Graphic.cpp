/*
 * Fetches the RectTransform here because the header only forward-declares that type.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine
{
RectTransform* Graphic::GetRectTransform() const
{
    return GetComponent<RectTransform>();
}
}  // namespace engine
