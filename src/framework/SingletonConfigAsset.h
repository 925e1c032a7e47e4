#pragma once
// Single-instance configuration assets (GameConfig, GameSettings). Instance() returns the asset
// installed at start-up; on first access without one it loads T from the built-in resources
// (T::LoadBuiltIn(), which validates) and keeps it. When that fails too it returns nullptr, and
// every reader fails at its access: there is no silent fallback to code defaults.
// Main thread only.
#include <memory>
#include <utility>

namespace TorvinSDKSlim
{
template <class T>
class SingletonConfigAsset
{
  public:
    static T* Instance()
    {
        if (!s_Instance)
        {
            s_Instance = T::LoadBuiltIn();
        }
        return s_Instance.get();
    }

    // Installs the asset every reader sees from now on (nullptr forgets it).
    static void SetInstance(std::unique_ptr<T> i_Asset) { s_Instance = std::move(i_Asset); }
    static bool HasInstance() { return s_Instance != nullptr; }

  private:
    static inline std::unique_ptr<T> s_Instance;
};
}  // namespace TorvinSDKSlim
