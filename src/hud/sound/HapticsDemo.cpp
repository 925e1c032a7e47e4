/*
 * Walks the table of haptic kind names once, in Start, and turns its entries into labelled buttons
 * whose click asks the haptic manager for that vibration. The manager is looked up at click time,
 * so the panel can be built before one exists. Finished buttons are recorded in value order, and
 * an early stop leaves those already made in place.
 */
#include "hud/sound/HapticsDemo.h"

#include "framework/HapticManager.h"
#include "framework/HapticTypes.h"
#include "framework/Managers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace TorvinSDKSlim
{
void HapticsDemo::Start()
{
    engine::Button* first = Object().GetComponentInChildren<engine::Button>(true);
    if (first == nullptr)
    {
        LOG_WARNING(Name(), "Start()", "no button among the children: nothing to show");
        return;
    }
    engine::Transform* parent = first->GetTransform().Parent();
    constexpr auto& names = ConfigEnumNames<eHapticKind>::k_Names;
    for (std::size_t value = 0; value < names.size(); ++value)
    {
        engine::Button* button = first;
        if (value > 0)
        {
            if (!ButtonTemplate)
            {
                LOG_WARNING(Name(), "Start()", "no button template: only the first kind has a button");
                return;
            }
            button = Object()
                         .GetEngine()
                         .Instantiate(ButtonTemplate, parent)
                         .GetComponentInChildren<engine::Button>(true);
            // A template without a button ends the build, since there is nothing to wire or label.
            if (button == nullptr)
            {
                return;
            }
        }
        button->RemoveAllClickListeners();
        // The table index doubles as the enum value. The listener captures it by copy, because the
        // loop's variables are gone by the time a click comes.
        const auto kind = static_cast<eHapticKind>(value);
        button->AddClickListener(
            [kind]
            {
                if (HapticManager* haptics = HapticManager::Find())
                {
                    haptics->Haptic(kind, false, true);
                }
            });
        if (engine::Text* label = button->Object().GetComponentInChildren<engine::Text>(true))
        {
            label->SetText(names[value]);
        }
        m_Buttons.emplace_back(button);
    }
}
}  // namespace TorvinSDKSlim
