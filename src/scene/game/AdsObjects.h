#pragma once
// The advertising part of the game scene: the ads manager with its MAX adapter and the adapter's
// three parts as children, as an editor would author them.
namespace engine
{
class Engine;
class SceneObject;
}  // namespace engine

namespace TorvinSDKSlim
{
class AdsManagerBase;
}

namespace scene
{
// Adds the ads manager to i_Object and builds its adapter below it.
TorvinSDKSlim::AdsManagerBase& BuildAdsObjects(engine::Engine& i_Engine, engine::SceneObject& i_Object);
}  // namespace scene
