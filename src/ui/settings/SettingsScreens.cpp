/*
 * Connects the settings widgets to the sound manager and the storage. Screen_Settings knows its
 * switches by position alone: index 0 is music, 1 is SFX and 2 is vibration, in SetRefs,
 * StoredState and Start alike. Start gives the switches their titles and callbacks, and later
 * enables refresh them from the stored values. The two button components hold click listeners
 * between OnEnable and OnDisable, and the vibration image is drawn from storage after each change
 * made there.
 */
#include "ui/settings/SettingsScreens.h"

#include "framework/MenuManager.h"
#include "framework/StorageManager.h"
#include "framework/Utils.h"
#include "hud/sound/SoundManager.h"
#include "platform/core/SceneObject.h"
#include "ui/buttons/ExtendedButton.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void Screen_Settings::SetRefs()
{
    MenuScreenBase::SetRefs();
    // Cleared first, so that running SetRefs again does not append the same switches and shift
    // their positions.
    m_Toggles.clear();
    std::vector<ToggleButton*> toggles;
    // The switches active below the screen, in child order (the screen itself may still be hidden).
    Object().GetComponentsInChildren<ToggleButton>(toggles, true);
    for (ToggleButton* toggle : toggles)
    {
        // Walks from the switch up to the screen, leaving the screen itself out. A switch that is
        // active under an inactive group is dropped, and positions count the kept ones only: with
        // the first of three hidden, the second gets index 0.
        bool active = true;
        for (const engine::SceneObject* o = &toggle->Object(); o != nullptr && o != &Object();
             o = o->Parent())
        {
            active = active && o->ActiveSelf();
        }
        if (active)
        {
            m_Toggles.emplace_back(toggle);
        }
    }
    m_CloseButton = ExtensionMethods::FindDeepChild<ExtendedButton>(GetTransform(), k_CloseButton);
}

void Screen_Settings::OnEnable()
{
    MenuScreenBase::OnEnable();
    if (ExtendedButton* close = m_CloseButton.Get())
    {
        const engine::Ref<Screen_Settings> self(this);
        close->Setup(
            [self]
            {
                if (Screen_Settings* screen = self.Get())
                {
                    screen->Close();
                }
            });
    }
    // Before the switches' own enable steps report their state again: show what is stored, so
    // that a setting changed while the screen was closed is not written back over.
    if (m_TogglesSet)
    {
        // Stops at three because StoredState and the callbacks in Start cover just indices 0 to 2.
        for (std::size_t i = 0; i < m_Toggles.size() && i < 3; ++i)
        {
            if (ToggleButton* toggle = m_Toggles[i].Get())
            {
                // SetState also raises OnToggle, so the callback attached in Start writes back the
                // value just read, which leaves the setting as it was.
                toggle->SetState(StoredState(i), false);
            }
        }
    }
}

// True means the switch is on, so the mutes are inverted: muted music gives false. The default
// case serves index 2, the highest the callers pass.
bool Screen_Settings::StoredState(std::size_t i_Index)
{
    switch (i_Index)
    {
        case 0:
            return !SoundManager::Instance().IsMusicMuted();
        case 1:
            return !SoundManager::Instance().IsSFXMuted();
        default:
            return StorageManager::Instance().IsVibrationOn();
    }
}

void Screen_Settings::Start()
{
    MenuScreenBase::Start();
    // The inverse of StoredState, in the same order: switching music on passes true and calls
    // SetMusicMute(false).
    const ToggleCallback callbacks[3] = {
        [](bool i_State) { SoundManager::Instance().SetMusicMute(!i_State); },
        [](bool i_State) { SoundManager::Instance().SetSFXMute(!i_State); },
        [](bool i_State) { StorageManager::Instance().SetIsVibrationOn(i_State); },
    };
    const char* titles[3] = {"Music", "SFX", "Vibration"};
    for (std::size_t i = 0; i < m_Toggles.size() && i < 3; ++i)
    {
        if (ToggleButton* toggle = m_Toggles[i].Get())
        {
            // Set applies the state before it subscribes the callback, so this first display does
            // not write to the settings.
            toggle->Set(titles[i], StoredState(i), callbacks[i]);
        }
    }
    // From now on the switches carry their callbacks, and OnEnable has to refresh them before they
    // report again.
    m_TogglesSet = true;
}
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
void SettingsButton::Awake()
{
    m_SettingsButton = GetComponentInChildren<ExtendedButton>(true);
}

void SettingsButton::OnEnable()
{
    if (ExtendedButton* button = m_SettingsButton.Get())
    {
        const engine::Ref<SettingsButton> self(this);
        button->AddClickListener(
            [self]
            {
                if (SettingsButton* settings = self.Get())
                {
                    settings->OnSettingsButtonDown();
                }
            });
    }
}

void SettingsButton::OnDisable()
{
    if (ExtendedButton* button = m_SettingsButton.Get())
    {
        // Without this, each further enable would add another listener, and one tap would open the
        // screen several times.
        button->RemoveAllClickListeners();
    }
}

void SettingsButton::OnSettingsButtonDown()
{
    MenuManagerBase::Instance().OpenMenuScreen("Screen_Settings");
}

void VibrationButton::Awake()
{
    m_VibrationButton = GetComponentInChildren<ExtendedButton>(true);
    m_VibrationImageToggle = GetComponentInChildren<ImageToggle>(true);
}

void VibrationButton::OnEnable()
{
    if (ExtendedButton* button = m_VibrationButton.Get())
    {
        const engine::Ref<VibrationButton> self(this);
        button->AddClickListener(
            [self]
            {
                if (VibrationButton* vibration = self.Get())
                {
                    vibration->OnVibrationButtonDown();
                }
            });
    }
    // The setting may have changed while this button was disabled, for instance through the
    // settings screen, so the image is redrawn on each enable.
    UpdateVibrationButtonImage();
}

void VibrationButton::OnDisable()
{
    if (ExtendedButton* button = m_VibrationButton.Get())
    {
        // A listener left behind would be doubled by the next enable, and two flips per tap would
        // cancel each other out.
        button->RemoveAllClickListeners();
    }
}

void VibrationButton::OnVibrationButtonDown()
{
    StorageManager& storage = StorageManager::Instance();
    // The new value comes from storage, not from the image: a stored true becomes false, and the
    // image is redrawn only afterwards, since it reads the same stored value.
    storage.SetIsVibrationOn(!storage.IsVibrationOn());
    UpdateVibrationButtonImage();
}

void VibrationButton::UpdateVibrationButtonImage()
{
    if (ImageToggle* image = m_VibrationImageToggle.Get())
    {
        image->Set(StorageManager::Instance().IsVibrationOn());
    }
}
}  // namespace TorvinSDKSlim
