#pragma once
// The menu manager: screens addressed by name ("Screen_Welcome", "Screen_LevelCompleted", ...),
// the record of which were opened, and the reset of every screen on a game reset.
//
// The manager lives in the framework so that the game manager can open screens by name; it knows
// a screen only through IMenuScreen. The screens themselves (MenuScreenBase and its subclasses,
// src/ui/) and the screens root that registers them sit in the menu layer above. Until a root
// registers screens, opening does nothing and IsScreenOpened answers false.
#include <string>
#include <string_view>
#include <vector>

#include "framework/ExecutionOrder.h"
#include "framework/Singleton.h"
#include "platform/core/Ref.h"

namespace TorvinSDKSlim::MenuManagerV1
{
// What the manager needs of a screen component. Open and Close run the screen's whole open or
// close sequence, which reports back through OnMenu_Screen...; Reset shows or hides it for the
// start of a level.
class IMenuScreen
{
  public:
    virtual ~IMenuScreen() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Reset() = 0;
    // The back key (Esc on desktop) while this is the latest screen opened: closes it by default;
    // a screen with its own meaning for back overrides it. False leaves the key unused.
    virtual bool OnBackKey()
    {
        Close();
        return true;
    }
};

class MenuManagerBase : public Singleton<MenuManagerBase>
{
  public:
    static constexpr int k_ExecutionOrder = eExecutionOrderBase::MenuManager;

    // Scene-object names of the screens opened and not yet closed; duplicates allowed.
    std::vector<std::string> OpenedScreens;

    // Registers a screen component (which must implement IMenuScreen) under a name; the first
    // screen registered under a name wins. Also marks the registry present.
    void AddScreen(std::string_view i_Name, engine::Component& i_Screen);
    // Whether a screens root has registered (even an empty set).
    bool HasScreensRoot() const { return m_HasScreensRoot; }
    void SetScreensRootPresent(bool i_Present) { m_HasScreensRoot = i_Present; }
    bool HasScreen(std::string_view i_Name) const;
    // The registered screens' names, in registry order.
    std::vector<std::string_view> ScreenNames() const;
    // The screen component registered under a name, or nullptr.
    engine::Component* FindScreen(std::string_view i_Name) const;
    // The registered screen whose class is T, or nullptr.
    template <class T>
    T* GetMenuScreen() const
    {
        return dynamic_cast<T*>(FindScreen(ClassName(engine::TypeName<T>())));
    }
    // The class name a screen is registered under: the last part of its full type name
    // ("TorvinSDKSlim.MenuManagerV1.Screen_Welcome" -> "Screen_Welcome").
    static std::string_view ClassName(std::string_view i_FullTypeName);

    virtual void OpenMenuScreen(std::string_view i_MenuScreen);
    virtual void CloseMenuScreen(std::string_view i_MenuScreen);
    virtual void CloseAll();
    virtual bool IsScreenOpened(std::string_view i_MenuScreen) const;
    // Hands the back key to the latest opened screen still registered; false when no screen is
    // open or it left the key unused.
    bool HandleBackKey();

    void OnEnable() override;
    void OnDisable() override;

    virtual void OnCoreLoop_Reset();
    virtual void OnMenu_ScreenOpenStart(engine::Component& /*i_MenuScreen*/) {}
    virtual void OnMenu_ScreenOpenEnd(engine::Component& i_MenuScreen);
    virtual void OnMenu_ScreenCloseStart(engine::Component& /*i_MenuScreen*/) {}
    virtual void OnMenu_ScreenCloseEnd(engine::Component& i_MenuScreen);

  private:
    struct Entry
    {
        std::string name;
        engine::Ref<engine::Component> screen;
    };
    IMenuScreen* FindEntry(std::string_view i_Name, engine::Component** o_Component = nullptr) const;

    std::vector<Entry> m_Screens;  // registry order
    // Buffers of closed screens' names, reused by the next opens so that opening and closing
    // screens during play allocates nothing once every screen has been open.
    std::vector<std::string> m_SpareNames;
    bool m_HasScreensRoot = false;
};

class MenuManager : public MenuManagerBase
{
};
}  // namespace TorvinSDKSlim::MenuManagerV1

namespace TorvinSDKSlim
{
using MenuManagerV1::MenuManager;
using MenuManagerV1::MenuManagerBase;
}  // namespace TorvinSDKSlim
