#pragma once
// The r.pt console commands and r.primary.mode: the path tracer's switch, its
// integrator settings, analytic lights, material overrides and denoiser
// settings. Nearly every stored change restarts accumulation; queries, usage
// replies and the denoiser's settings do not.

#include <functional>

namespace zorv::rhi {

class PathTracerPass;

namespace detail {

// Whether path-traced primary visibility can run: the path tracer is ready and
// the device has ray-tracing pipelines, acceleration structures and a TLAS.
using PrimaryModeCapsQuery = std::function<bool()>;

void RegisterPathTracerCommands(PathTracerPass& pt, PrimaryModeCapsQuery capsAvailable);
void UnregisterPathTracerCommands();

// The r.primary.mode decision: 0 unless requested, 1 when requested and every cap is present.
struct PrimaryModeDecision {
    int mode = 0;
    bool fellBack = false;
};
PrimaryModeDecision ResolvePrimaryMode(bool requested, bool capsAvailable);

}  // namespace detail
}  // namespace zorv::rhi
