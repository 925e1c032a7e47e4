#pragma once
// The table of named screen resolutions in the game configuration. This holds its data; the
// lookup by screen size comes with the screen utilities.
#include <string>
#include <vector>

#include "framework/ConfigRange.h"

namespace TorvinSDKSlim
{
struct ResolutionData
{
    std::string Name;
    int Width = 0;
    int Height = 0;
    float DPI = 0.0f;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("Name", Name);
        i_Visitor("Width", Width, ConfigRange{0.0, 100000.0});
        i_Visitor("Height", Height, ConfigRange{0.0, 100000.0});
        i_Visitor("DPI", DPI, k_NonNegative);
    }
};

struct ResolutionsData
{
    std::vector<ResolutionData> m_ResolutionDatas;
    bool IsDebugEnabled = true;

    template <class V>
    void Reflect(V& i_Visitor)
    {
        i_Visitor("m_ResolutionDatas", m_ResolutionDatas);
        i_Visitor("IsDebugEnabled", IsDebugEnabled);
    }
};
}  // namespace TorvinSDKSlim
