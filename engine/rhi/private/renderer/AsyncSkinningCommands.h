#pragma once
// The console commands that report the async-compute plan and check GPU
// skinning on the async-compute queue against the graphics queue.

#include <string>

namespace zorv::rhi {

class Renderer;
class SkinningPass;

void RegisterAsyncSkinningCommands(Renderer& r, SkinningPass& pass);
void UnregisterAsyncSkinningCommands();

// The replies of r.async, r.async.skintest, r.async.skinning.arm and r.async.skinning.check.
std::string AsyncPlanReport(const Renderer& r);
std::string RunAsyncSkinTest(Renderer& r, SkinningPass& pass);
std::string ArmAsyncSkinning(Renderer& r, SkinningPass& pass);
std::string CheckAsyncSkinning(Renderer& r, SkinningPass& pass);

}  // namespace zorv::rhi
