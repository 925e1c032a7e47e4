#pragma once
// Keeps its scene object alive across scene loads exactly once per key, the key being the object's
// name and its index among its siblings ("Music_0"). A second object with the same key destroys
// itself at creation. The list of keys is cleared when the application quits.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace TorvinSDKSlim
{
class PersistentObject : public engine::Component
{
  public:
    static inline std::vector<std::string> PersistentKeys;

    const std::string& Key() const { return m_Key; }

    void Awake() override;
    void OnApplicationQuit() override { PersistentKeys.clear(); }

  private:
    std::string m_Key;
};
}  // namespace TorvinSDKSlim
