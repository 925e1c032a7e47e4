/*
 * Keeps a registry of named screens and a list of the opened ones in opening order, and forwards
 * open, close, back and reset requests to them. Opening or closing by name only asks the screen;
 * the list changes when OnMenu_ScreenOpenEnd or OnMenu_ScreenCloseEnd is called, or at a game
 * reset. The registry is searched by entry name while the opened list holds component names, so
 * HandleBackKey finds only screens registered under their component's name.
 */
#include "framework/MenuManager.h"

#include <algorithm>

#include "framework/GameManager.h"

namespace TorvinSDKSlim::MenuManagerV1
{
void MenuManagerBase::AddScreen(std::string_view i_Name, engine::Component& i_Screen)
{
    // Set before the checks, so even a rejected screen enables the lookups. The first screen added
    // under a name keeps it.
    m_HasScreensRoot = true;
    if (dynamic_cast<IMenuScreen*>(&i_Screen) == nullptr || HasScreen(i_Name))
    {
        return;
    }
    m_Screens.push_back({std::string(i_Name), engine::Ref<engine::Component>(i_Screen)});
}

// Null for an unknown name and for a screen whose component is gone. o_Component is written only
// when the name matches, so callers initialise it to null first.
IMenuScreen* MenuManagerBase::FindEntry(std::string_view i_Name, engine::Component** o_Component) const
{
    if (!m_HasScreensRoot)
    {
        return nullptr;
    }
    for (const Entry& entry : m_Screens)
    {
        if (entry.name == i_Name)
        {
            engine::Component* component = entry.screen.Get();
            if (o_Component != nullptr)
            {
                *o_Component = component;
            }
            return component != nullptr ? dynamic_cast<IMenuScreen*>(component) : nullptr;
        }
    }
    return nullptr;
}

engine::Component* MenuManagerBase::FindScreen(std::string_view i_Name) const
{
    engine::Component* component = nullptr;
    return FindEntry(i_Name, &component) != nullptr ? component : nullptr;
}

std::string_view MenuManagerBase::ClassName(std::string_view i_FullTypeName)
{
    const std::size_t dot = i_FullTypeName.rfind('.');
    // "Game.UI.Shop" has its last dot at index 7, so the result is "Shop", a view into the
    // caller's text.
    return dot == std::string_view::npos ? i_FullTypeName : i_FullTypeName.substr(dot + 1);
}

bool MenuManagerBase::HasScreen(std::string_view i_Name) const
{
    return std::any_of(m_Screens.begin(), m_Screens.end(), [&](const Entry& e) { return e.name == i_Name; });
}

std::vector<std::string_view> MenuManagerBase::ScreenNames() const
{
    std::vector<std::string_view> names;
    names.reserve(m_Screens.size());
    for (const Entry& entry : m_Screens)
    {
        // These views point into m_Screens; adding a screen can reallocate it and leave them
        // dangling.
        names.push_back(entry.name);
    }
    return names;
}

void MenuManagerBase::OpenMenuScreen(std::string_view i_MenuScreen)
{
    if (IMenuScreen* screen = FindEntry(i_MenuScreen))
    {
        screen->Open();
    }
}

void MenuManagerBase::CloseMenuScreen(std::string_view i_MenuScreen)
{
    if (IMenuScreen* screen = FindEntry(i_MenuScreen))
    {
        screen->Close();
    }
}

bool MenuManagerBase::HandleBackKey()
{
    // The latest screen opened is the one on top.
    for (auto it = OpenedScreens.rbegin(); it != OpenedScreens.rend(); ++it)
    {
        if (IMenuScreen* screen = FindEntry(*it))
        {
            // Returns at once, so the iterator is not used again if the screen changes
            // OpenedScreens. Names without a live screen are skipped.
            return screen->OnBackKey();
        }
    }
    return false;
}

void MenuManagerBase::CloseAll()
{
    if (!m_HasScreensRoot)
    {
        return;
    }
    // Covers all registered screens, opened or not. An index stays usable if Close leads to a
    // screen being added, where an iterator might not.
    for (std::size_t i = 0; i < m_Screens.size(); ++i)
    {
        if (auto* screen = dynamic_cast<IMenuScreen*>(m_Screens[i].screen.Get()))
        {
            screen->Close();
        }
    }
}

bool MenuManagerBase::IsScreenOpened(std::string_view i_MenuScreen) const
{
    engine::Component* component = nullptr;
    if (FindEntry(i_MenuScreen, &component) == nullptr)
    {
        return false;
    }
    return std::find(OpenedScreens.begin(), OpenedScreens.end(), component->Name()) != OpenedScreens.end();
}

void MenuManagerBase::OnEnable()
{
    GameManager::OnGameReset.Subscribe<&MenuManagerBase::OnCoreLoop_Reset>(this);
}

void MenuManagerBase::OnDisable()
{
    Singleton<MenuManagerBase>::OnDisable();
    GameManager::OnGameReset.Unsubscribe<&MenuManagerBase::OnCoreLoop_Reset>(this);
}

void MenuManagerBase::OnCoreLoop_Reset()
{
    for (std::string& name : OpenedScreens)
    {
        m_SpareNames.push_back(std::move(name));
    }
    // The list is emptied before the screens reset, so they see no opened screens, and a name
    // added during Reset is kept.
    OpenedScreens.clear();
    for (std::size_t i = 0; i < m_Screens.size(); ++i)
    {
        if (auto* screen = dynamic_cast<IMenuScreen*>(m_Screens[i].screen.Get()))
        {
            screen->Reset();
        }
    }
}

void MenuManagerBase::OnMenu_ScreenOpenEnd(engine::Component& i_MenuScreen)
{
    if (m_SpareNames.empty())
    {
        OpenedScreens.push_back(i_MenuScreen.Name());
        return;
    }
    // Reuses a string retired by a close or a reset, so its buffer can take the new name without a
    // fresh allocation.
    std::string name = std::move(m_SpareNames.back());
    m_SpareNames.pop_back();
    name.assign(i_MenuScreen.Name());
    OpenedScreens.push_back(std::move(name));
}

void MenuManagerBase::OnMenu_ScreenCloseEnd(engine::Component& i_MenuScreen)
{
    const auto it = std::find(OpenedScreens.begin(), OpenedScreens.end(), i_MenuScreen.Name());
    if (it != OpenedScreens.end())
    {
        m_SpareNames.push_back(std::move(*it));
        OpenedScreens.erase(it);
    }
}
}  // namespace TorvinSDKSlim::MenuManagerV1
