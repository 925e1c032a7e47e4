/*
 * Keeps one process-wide SDK pointer, which it does not own, with a counter that each installation
 * raises, and adds pure functions that check key and id text and size a banner.
 */
#include "platform/sdk/MediationSdk.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine::sdk
{
namespace
{
IMediationSdk* s_Sdk = nullptr;
uint64_t s_Generation = 1;

bool IsKeyCharacter(char i_Char)
{
    // The cast matters: isalnum is undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(i_Char)) != 0 || i_Char == '-' || i_Char == '_';
}
}  // namespace

bool IsWellFormedSdkKey(const std::string& i_SdkKey)
{
    return i_SdkKey.size() == 86 && std::all_of(i_SdkKey.begin(), i_SdkKey.end(), IsKeyCharacter);
}

bool IsWellFormedAdUnitId(const std::string& i_AdUnitId)
{
    return !i_AdUnitId.empty() && i_AdUnitId.size() <= 64 &&
           std::all_of(i_AdUnitId.begin(), i_AdUnitId.end(),
                       [](char c) { return IsKeyCharacter(c) || c == '.'; });
}

int BannerHeightPixels(int i_ScreenHeight, float i_Dpi)
{
    const float scale = (i_Dpi > 0.0f ? i_Dpi : 160.0f) / 160.0f;
    const float height = static_cast<float>(i_ScreenHeight);
    // At 320 dpi the scale is 2, so a height of 1334 lies between 800 and 1440 and gives 50 units,
    // 100 pixels.
    const float units = height > 720.0f * scale ? 90.0f : (height > 400.0f * scale ? 50.0f : 32.0f);
    return static_cast<int>(std::lround(units * scale));
}

IMediationSdk* MediationSdk()
{
    return s_Sdk;
}

void SetMediationSdk(IMediationSdk* i_Sdk)
{
    s_Sdk = i_Sdk;
    ++s_Generation;
}

uint64_t MediationSdkGeneration()
{
    return s_Generation;
}
}  // namespace engine::sdk
