#pragma once
// The start-up order of the managers. A component class takes its value with
//     static constexpr int k_ExecutionOrder = eExecutionOrderBase::GameManager;
// lower values run every kind of hook earlier; classes without a value run at 0.
namespace TorvinSDKSlim
{
struct eExecutionOrderBase
{
    static constexpr int StorageManager = -300;
    static constexpr int AnalyticsManager = -200;
    static constexpr int AdsManager = -80;
    static constexpr int InputManager = -75;
    static constexpr int GameManager = -70;
    static constexpr int LevelManager = -65;
    static constexpr int MenuManager = -60;
    static constexpr int MenuScreenRef = -55;
    static constexpr int SoundManager = -50;
    static constexpr int Animator = -10;
    static constexpr int CameraBehaviour = 100;
};

// The game's own order constants; it adds none.
struct eExecutionOrder : eExecutionOrderBase
{
};
}  // namespace TorvinSDKSlim
