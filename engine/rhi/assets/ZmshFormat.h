#pragma once
// ZMSH: the cooked model, one flat little-endian stream (magic "ZMSH", version 1).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rhi/assets/ModelData.h"

namespace zorv::rhi {

inline constexpr uint32_t kZmshVersion = 1;
inline constexpr uint32_t kZmshMaxMaterials = 4096;
inline constexpr uint32_t kZmshMaxMeshes = 65536;
inline constexpr uint32_t kZmshMaxElements = 0x4000000;
inline constexpr uint32_t kZmshMaxChannels = 256;
inline constexpr uint32_t kZmshMaxClips = 4096;
inline constexpr uint32_t kZmshMaxCurves = 65536;

// Writes whatever the record holds; never fails.
std::vector<uint8_t> SerializeModel(const ModelData& model);

// `loaded` is true only when the whole layout was read and every index the
// engine will follow (mesh indices, vertex bone indices, bone parents, channel
// bones) lies in range. `error`, when given, receives why a file was refused.
ModelData DeserializeModel(const uint8_t* data, size_t size, std::string* error = nullptr);

}  // namespace zorv::rhi
