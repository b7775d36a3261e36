#pragma once
// The rolling statistics of one GPU timing zone: the last 60 samples in a
// ring, from which each frame's row of the r.profilegpu table is built.

#include <string>
#include <vector>

#include "rhi/private/renderer/RendererCore.h"

namespace zorv::rhi {

// Stores the sample over the oldest one once the ring is full and returns
// the row: this sample, and average, minimum and maximum over the stored ones.
GpuPassResult AddZoneSample(RendererCore::TimerRing& ring, const std::string& name, uint32_t depth, double ms);

// The r.profilegpu text: a fixed-width table, nested zones indented two
// spaces per level with the name column shrunk to keep the numbers aligned.
std::string FormatGpuProfileReport(bool timestampsSupported, const std::vector<GpuPassResult>& rows);

// The frame count r.profilegpu.auto arms: atoi of the argument, 60 without
// one, at least 1.
int32_t ProfileAutoFrames(const std::vector<std::string>& args);

}  // namespace zorv::rhi
