#pragma once
// The world streaming cell under a position, and the smallest cell file: a
// scene document with no entities, made for "New Cell Here".

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

namespace zorv::editor {

// floor(position / max(cellSize, 1)) on x and z. A result beyond the 32-bit
// range is held at its end, and a position that is not a number gives 0.
void WorldStreamingCellOf(const glm::vec3& position, float cellSize, int32_t& cellX, int32_t& cellZ);

// True when something (a file, folder or link) is already at `path`, which is
// then left alone, or when {"entities": [], "version": 1} was written there,
// whole, through a temporary file; missing parent folders are made. False
// when it could not be written; the caller reports it.
bool CreateEmptyCellFile(const std::string& path);

}  // namespace zorv::editor
