#include "editor/world/WorldStreamingCells.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/JsonWrite.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace {

int32_t CellIndex(float position, float size) {
    const double cell = std::floor(static_cast<double>(position) / static_cast<double>(size));
    if (std::isnan(cell)) return 0;
    return static_cast<int32_t>(std::clamp(cell, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A dangling link counts as taken: writing there would replace the link.
bool SomethingAt(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    return std::filesystem::status_known(status) && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

void WorldStreamingCellOf(const glm::vec3& position, float cellSize, int32_t& cellX, int32_t& cellZ) {
    const float size = std::max(1.0f, cellSize);  // NaN compares false: 1
    cellX = CellIndex(position.x, size);
    cellZ = CellIndex(position.z, size);
}

bool CreateEmptyCellFile(const std::string& path) {
    if (path.empty()) return false;
    if (SomethingAt(path)) return true;
    nlohmann::json document = nlohmann::json::object();
    document["entities"] = nlohmann::json::array();
    document["version"] = 1;
    // Never over a file made since the check: if one appeared, it is the cell.
    if (platform::CreateFileAtomic(path, core::FormatJsonDocument(document))) return true;
    return SomethingAt(path);
}

}  // namespace zorv::editor
