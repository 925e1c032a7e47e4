#include "scene/game/AdsObjects.h"

#include "ads/AdsManager.h"
#include "ads/MAXBanner.h"
#include "ads/MAXInterstitial.h"
#include "ads/MAXMediation.h"
#include "ads/MAXRewardVideo.h"
#include "platform/core/Engine.h"

namespace scene
{
TorvinSDKSlim::AdsManagerBase& BuildAdsObjects(engine::Engine& i_Engine, engine::SceneObject& i_Object)
{
    using namespace TorvinSDKSlim;
    engine::SceneObject& adapter = i_Engine.CreateObject("MAXMediation", &i_Object.GetTransform());
    adapter.AddComponent<MAXMediation>();
    i_Engine.CreateObject(MAXBanner::ClassName, &adapter.GetTransform()).AddComponent<MAXBanner>();
    i_Engine.CreateObject(MAXInterstitial::ClassName, &adapter.GetTransform()).AddComponent<MAXInterstitial>();
    i_Engine.CreateObject(MAXRewardVideo::ClassName, &adapter.GetTransform()).AddComponent<MAXRewardVideo>();
    AdsManager& manager = i_Object.AddComponent<AdsManager>();
    // Scene values: the adapter starts as soon as the remote configuration has answered or 3 s
    // have passed.
    manager.RemoteConfigTimeoutSeconds = 3;
    return manager;
}
}  // namespace scene
