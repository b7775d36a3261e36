#pragma once
// The device layer's hook before each pipeline compile, which can take long on a
// software device. The program fills it at start-up (the render module pumps
// the window there, so the window stays responsive); empty, nothing runs.

#include <functional>

namespace zorv::rhi {

// Process-wide, because the first compiles run inside the renderer's
// initialisation, before anything outside could reach its device.
void SetBeforePipelineCompileHook(std::function<void()> hook);
// Called by the pipeline factory; any thread.
void RunBeforePipelineCompileHook();

}  // namespace zorv::rhi
