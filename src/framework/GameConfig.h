#pragma once
// The game configuration asset: every tuning value of the game in variable groups, reached as
// GameConfig::Instance()-><group>.<field> at each use (nothing copies or caches it). Member
// initialisers are the defaults of a fresh asset; assets/GameConfig.json holds the authored
// values, embedded in the binary, and a config folder may replace it (ConfigLoader.h).
//
// Each group is a framework base (...VariablesEditorBase) and the game's subclass
// (...VariablesEditor). Reflect() lists the fields that configuration may set, with their ranges.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/AdsMediation.h"
#include "framework/AnimationCurve.h"
#include "framework/ConfigRange.h"
#include "framework/GDPRData.h"
#include "framework/HapticTypes.h"
#include "framework/ObjectTypes.h"
#include "framework/ResolutionsData.h"
#include "framework/SingletonConfigAsset.h"
#include "framework/TweenData.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/tween/Ease.h"

namespace TorvinSDKSlim
{
class GameConfig;

// Debug switches. Every derived property is false in a release build whatever the asset says.
struct DebugVariablesEditorBase
{
    bool m_DebugMode = false;
    bool m_EmulateLowFPS = false;
    bool m_ShowFPSCounter = false;
    engine::Template FPSCounterTemplate;
    bool m_ShowGameLoopButtons = false;
    engine::Template GameLoopButtonsTemplate;

    bool DebugMode() const;
    bool EmulateLowFPS() const;
    bool ShowFPSCounter() const;
    bool ShowGameLoopButtons() const;
    void SetShowGameLoopButtons(bool i_Value) { m_ShowGameLoopButtons = i_Value; }

    // Creates the FPS counter when its switch is effective, and the game-loop button row whenever
    // debug mode is (the row shows itself only while ShowGameLoopButtons holds).
    void InitOnGameManagerCreateEvent() const;
    // Back to the default frame rate once low-frame-rate emulation is off.
    void OnEmulateLowFPSChange() const;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("m_DebugMode", m_DebugMode);
        i_Visitor("m_EmulateLowFPS", m_EmulateLowFPS);
        i_Visitor("m_ShowFPSCounter", m_ShowFPSCounter);
        i_Visitor("m_ShowGameLoopButtons", m_ShowGameLoopButtons);
    }
};
struct DebugVariablesEditor : DebugVariablesEditorBase
{
};

struct InputVariablesEditorBase
{
    engine::Vector2 DragSensitivity{1.0f, 1.0f};

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("DragSensitivity", DragSensitivity, ConfigRange{-100.0, 100.0});
    }
};
struct InputVariablesEditor : InputVariablesEditorBase
{
};

struct GamePlayVariablesEditorBase
{
};
struct GamePlayVariablesEditor : GamePlayVariablesEditorBase
{
    bool DecreaseMultiplierValue = false;
    float MultiplierValueDuration = 2.0f;
    int InitialMultiplierValue = 2;
    int MultiplierValueToRemove = 3;
    float CharacterSpeed = 2.0f;
    float CharacterFeverSpeed = 2.0f;
    float ObjectExitSpeed = 5.0f;
    float ObjectSmashDuration = 1.0f;
    int PlayerMaxHealth = 2;
    float PlayerHitAreaSize = 0.8f;
    eHapticKind BreakableHapticFeedback = eHapticKind::Selection;
    eHapticKind UnbreakableHapticFeedback = eHapticKind::Selection;
    eHapticKind MissBreakableHapticFeedback = eHapticKind::Selection;
    int FeverMultiplierValue = 4;
    float FeverDuration = 2.0f;
    float FeverDecayDuration = 0.5f;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("DecreaseMultiplierValue", DecreaseMultiplierValue);
        // The bar divides by it.
        i_Visitor("MultiplierValueDuration", MultiplierValueDuration, ConfigRange{0.01, 1000.0});
        i_Visitor("InitialMultiplierValue", InitialMultiplierValue, ConfigRange{0.0, 1000.0});
        i_Visitor("MultiplierValueToRemove", MultiplierValueToRemove, ConfigRange{0.0, 1000.0});
        i_Visitor("CharacterSpeed", CharacterSpeed, ConfigRange{0.0, 1000.0});
        i_Visitor("CharacterFeverSpeed", CharacterFeverSpeed, ConfigRange{0.0, 1000.0});
        i_Visitor("ObjectExitSpeed", ObjectExitSpeed, ConfigRange{0.0, 1000.0});
        i_Visitor("ObjectSmashDuration", ObjectSmashDuration, ConfigRange{0.0, 60.0});
        i_Visitor("PlayerMaxHealth", PlayerMaxHealth, ConfigRange{0.0, 1000.0});
        i_Visitor("PlayerHitAreaSize", PlayerHitAreaSize, ConfigRange{0.0, 100.0});
        i_Visitor("BreakableHapticFeedback", BreakableHapticFeedback);
        i_Visitor("UnbreakableHapticFeedback", UnbreakableHapticFeedback);
        i_Visitor("MissBreakableHapticFeedback", MissBreakableHapticFeedback);
        i_Visitor("FeverMultiplierValue", FeverMultiplierValue, ConfigRange{0.0, 1000.0});
        i_Visitor("FeverDuration", FeverDuration, ConfigRange{0.0, 600.0});
        i_Visitor("FeverDecayDuration", FeverDecayDuration, ConfigRange{0.0, 600.0});
    }
};

// A level gate: objects of Type may be placed from level LevelToShow on.
struct BreakableObjectConfig
{
    eBreakableObjectTypes Type = eBreakableObjectTypes::Apple;
    int LevelToShow = 1;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Type", Type);
        i_Visitor("LevelToShow", LevelToShow, ConfigRange{1.0, 100000.0});
    }
};
struct UnBreakableObjectConfig
{
    eUnBreakableObjectTypes Type = eUnBreakableObjectTypes::Shuriken;
    int LevelToShow = 1;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Type", Type);
        i_Visitor("LevelToShow", LevelToShow, ConfigRange{1.0, 100000.0});
    }
};

struct LevelsVariablesEditorBase
{
};
struct LevelsVariablesEditor : LevelsVariablesEditorBase
{
    AnimationCurve NumberOfObjectToSpawn;
    float ObjectStartDistance = 3.0f;
    AnimationCurve DistanceBetweenObjects;
    std::vector<BreakableObjectConfig> BreakableObjectConfigs;
    std::vector<UnBreakableObjectConfig> UnBreakableObjectConfigs;

    // Bounds of a level's layout. The curves' keys must lie inside them, and what a curve gives
    // between its keys (a steep tangent overshoots) is held inside them too.
    static constexpr int k_MaxObjectsPerLevel = 500;
    static constexpr float k_MinDistanceBetweenObjects = 0.01f;
    static constexpr float k_MaxDistanceBetweenObjects = 50.0f;

    // The object count of a level: the curve at the level number, truncated toward zero, within
    // [0, k_MaxObjectsPerLevel].
    int ObjectCountForLevel(int i_Level) const;
    // The curve at the level number, within the distance bounds.
    float DistanceBetweenObjectsForLevel(int i_Level) const;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        // A level needs at least one object; spacing must move forward.
        i_Visitor("NumberOfObjectToSpawn", NumberOfObjectToSpawn,
                  ConfigRange{1.0, static_cast<double>(k_MaxObjectsPerLevel)});
        i_Visitor("ObjectStartDistance", ObjectStartDistance, ConfigRange{-10000.0, 10000.0});
        i_Visitor("DistanceBetweenObjects", DistanceBetweenObjects,
                  ConfigRange{k_MinDistanceBetweenObjects, k_MaxDistanceBetweenObjects});
        i_Visitor("BreakableObjectConfigs", BreakableObjectConfigs);
        i_Visitor("UnBreakableObjectConfigs", UnBreakableObjectConfigs);
    }
};

struct HUDVariablesEditorBase
{
    TorvinSDKSlim::CoinUIAnimData CoinUIAnimData;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("CoinUIAnimData", CoinUIAnimData);
    }
};
struct HUDVariablesEditor : HUDVariablesEditorBase
{
};

struct MenuVariablesEditorBase
{
    virtual ~MenuVariablesEditorBase() = default;

    bool UseScreenSettings = false;
    bool OpenLevelFailedScreenAfterReviveScreen = false;
    float TimeToShowNoThanks = 2.0f;
    float ShowNoThanksDuration = 1.0f;
    engine::eEase ShowNoThanksEase = engine::eEase::InOutQuad;
    float TimeToAllowRevive = 10.0f;
    GDPRData GDPR;

    virtual void OpenGDPRScreen() const {}

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("UseScreenSettings", UseScreenSettings);
        i_Visitor("OpenLevelFailedScreenAfterReviveScreen", OpenLevelFailedScreenAfterReviveScreen);
        i_Visitor("TimeToShowNoThanks", TimeToShowNoThanks, ConfigRange{0.0, 600.0});
        i_Visitor("ShowNoThanksDuration", ShowNoThanksDuration, ConfigRange{0.0, 600.0});
        i_Visitor("ShowNoThanksEase", ShowNoThanksEase);
        i_Visitor("TimeToAllowRevive", TimeToAllowRevive, ConfigRange{0.0, 600.0});
        i_Visitor("GDPR", GDPR);
    }
};
struct MenuVariablesEditor : MenuVariablesEditorBase
{
    // Opens "Screen_GDPR" when the menu manager has it registered; otherwise does nothing.
    void OpenGDPRScreen() const override;
};

struct PlayerVariablesEditorBase
{
};
struct PlayerVariablesEditor : PlayerVariablesEditorBase
{
    template <class V>
    void Reflect(V&)
    {
    }
};

struct CameraVariablesEditorBase
{
};
struct CameraVariablesEditor : CameraVariablesEditorBase
{
    template <class V>
    void Reflect(V&)
    {
    }
};

class GameConfigBase : public SingletonConfigAsset<GameConfig>
{
  public:
    TorvinSDKSlim::AdsMediation AdsMediation;
    TorvinSDKSlim::ResolutionsData ResolutionsData;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("AdsMediation", AdsMediation);
        i_Visitor("ResolutionsData", ResolutionsData);
    }
};

class GameConfig : public GameConfigBase
{
  public:
    static constexpr std::string_view k_FileName = "GameConfig.json";

    DebugVariablesEditor Debug;
    InputVariablesEditor Input;
    GamePlayVariablesEditor GamePlay;
    LevelsVariablesEditor Levels;
    HUDVariablesEditor HUD;
    MenuVariablesEditor Menus;
    PlayerVariablesEditor Player;
    CameraVariablesEditor Camera;

    // The asset of the built-in resources (the embedded GameConfig.json), or nullptr with a log
    // line when it does not validate.
    static std::unique_ptr<GameConfig> LoadBuiltIn();

    template <class V>
    void Reflect(V& i_Visitor)
    {
        GameConfigBase::Reflect(i_Visitor);
        i_Visitor("Debug", Debug);
        i_Visitor("Input", Input);
        i_Visitor("GamePlay", GamePlay);
        i_Visitor("Levels", Levels);
        i_Visitor("HUD", HUD);
        i_Visitor("Menus", Menus);
        i_Visitor("Player", Player);
        i_Visitor("Camera", Camera);
    }
};

namespace Constants
{
// The label of analytics events that have none.
inline constexpr const char* k_None = "None";
}  // namespace Constants
}  // namespace TorvinSDKSlim
