#pragma once
// The rolling statistics of one GPU timing zone: the last 60 samples in a
// ring, from which each frame's row of the r.profilegpu table is built.

#include <string>

#include "rhi/Renderer.h"

namespace zorv::rhi {

// Stores the sample over the oldest one once the ring is full and returns
// the row: this sample, and average, minimum and maximum over the stored ones.
GpuPassResult AddZoneSample(Renderer::TimerRing& ring, const std::string& name, uint32_t depth, double ms);

}  // namespace zorv::rhi
