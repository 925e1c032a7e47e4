#pragma once
// A dictionary that can be authored and stored: besides the map it keeps two parallel lists,
// keyData and valueData, which are what is stored. Before storing, the lists are rebuilt from the
// map in its order; after loading, the map is rebuilt from the lists, so a repeated key keeps its
// last value.
#include <cstddef>
#include <map>
#include <vector>

namespace TorvinSDKSlim
{
template <class K, class V>
class SerializedDictionary : public std::map<K, V>
{
  public:
    std::vector<K> keyData;
    std::vector<V> valueData;

    void OnBeforeSerialize()
    {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : *this)
        {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    void OnAfterDeserialize()
    {
        this->clear();
        const std::size_t count = keyData.size() < valueData.size() ? keyData.size() : valueData.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            (*this)[keyData[i]] = valueData[i];
        }
    }
};
}  // namespace TorvinSDKSlim
