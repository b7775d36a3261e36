#pragma once
// The console commands that report the async-compute plan and check GPU
// skinning on the async-compute queue against the graphics queue.

#include <string>

namespace zorv::rhi {

class RendererCore;
class SkinningPass;

void RegisterAsyncSkinningCommands(RendererCore& r, SkinningPass& pass);
void UnregisterAsyncSkinningCommands();

// The replies of r.async, r.async.skintest, r.async.skinning.arm and r.async.skinning.check.
std::string AsyncPlanReport(const RendererCore& r);
std::string RunAsyncSkinTest(RendererCore& r, SkinningPass& pass);
std::string ArmAsyncSkinning(RendererCore& r, SkinningPass& pass);
std::string CheckAsyncSkinning(RendererCore& r, SkinningPass& pass);

}  // namespace zorv::rhi
