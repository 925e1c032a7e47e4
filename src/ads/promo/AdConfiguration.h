#pragma once
// One game promoted by the cross-promotion window: its store identifiers and its clip. Only the
// Android id and the clip are used; the iOS fields are kept for the asset's layout.
#include <string>

#include "platform/video/VideoClip.h"

namespace TorvinSDKSlim
{
struct AdConfiguration
{
    bool IOS = false;
    std::string IOSAppID;
    bool Android = true;
    std::string AndroidAppID;  // the store package id; empty: the play button does nothing
    engine::VideoClip VideoClip;
};
}  // namespace TorvinSDKSlim
