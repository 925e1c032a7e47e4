/*
 * Builds a named rectangle below a parent object, placed and sized as asked, with an image that
 * accepts raycasts so that taps can hit the button a caller adds to it.
 */
#include "MenuFixture.h"

#include "platform/ui/Image.h"

namespace menutest
{
engine::SceneObject& MakeElement(engine::Engine& i_Engine, engine::SceneObject& i_Parent, const char* i_Name,
                                 engine::Vector2 i_Position, engine::Vector2 i_Size)
{
    engine::SceneObject& object = i_Engine.CreateObject(i_Name, &i_Parent.GetTransform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(i_Size);
    rect.SetAnchoredPosition(i_Position);
    object.AddComponent<engine::Image>().SetRaycastTarget(true);
    return object;
}
}  // namespace menutest
