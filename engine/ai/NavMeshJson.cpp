// The navigation grid as the "navmesh" value of a scene's side document.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"
#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::ai {

using nlohmann::json;

namespace {

// A count key: absent gives 0; a negative, fractional-negative or non-number value refuses.
std::optional<uint64_t> ReadCount(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return 0;
    if (it->is_number_unsigned()) return it->get<uint64_t>();
    if (it->is_number_integer()) return it->get<int64_t>() < 0 ? std::nullopt : std::optional<uint64_t>(it->get<int64_t>());
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // Written as !(v >= 0.0) to catch NaN too; the upper bound lies under 2^64, keeping the
        // cast defined. A fraction is cut: 12.7 reads as 12.
        if (!(v >= 0.0) || v >= 1.8e19) return std::nullopt;
        return static_cast<uint64_t>(v);
    }
    return std::nullopt;
}

// Returns false so that FromJson can return it directly, and drops polygons already added.
bool Refuse(NavMesh& mesh, std::string_view why) {
    mesh.Clear();
    core::Log<"AI">(core::LogLevel::Warning, "NavMesh document refused: {}", why);
    return false;
}

}  // namespace

// Stores each polygon as three numbers in one flat array: column, row and height in millimetres,
// so column 5, row 2 at 1.25 m is 5, 2, 1250. Corners, bounds and links are left out because
// FromJson rebuilds them.
json NavMesh::ToJson() const {
    json cells = json::array();
    for (size_t i = 0; i < polygons.size(); ++i) {
        const uint32_t cell = polygonCells[i];
        cells.push_back(cell % cols);
        cells.push_back(cell / cols);
        cells.push_back(static_cast<int64_t>(std::llround(static_cast<double>(polygons[i].centre.y) * 1000.0)));
    }
    json doc = json::object();
    doc["version"] = 1;
    doc["cell"] = static_cast<double>(cellSize);
    doc["origin"] = json::array({static_cast<double>(origin.x), static_cast<double>(origin.y)});
    doc["cols"] = cols;
    doc["rows"] = rows;
    doc["step"] = static_cast<double>(stepHeight);
    doc["cells"] = std::move(cells);
    return doc;
}

// Clears first, so a refused document leaves an empty grid. Checks on the whole document come
// before ResetGrid; the triples are then added one by one and linked at the end.
bool NavMesh::FromJson(const json& doc) {
    Clear();
    if (!doc.is_object()) return false;
    auto cellsIt = doc.find("cells");
    if (cellsIt == doc.end() || !cellsIt->is_array()) return false;
    const std::optional<uint64_t> c = ReadCount(doc, "cols"), r = ReadCount(doc, "rows");
    if (!c || !r) return Refuse(*this, "\"cols\" and \"rows\" must be whole numbers");
    float cell = 0.0f, step = 1e9f;  // beyond the float range they clamp
    if (!core::ReadJsonNumber(doc, "cell", cell) || !core::ReadJsonNumber(doc, "step", step))
        return Refuse(*this, "\"cell\" and \"step\" must be numbers");
    if (*c == 0 || *r == 0 || !(cell > 0.0f)) return false;
    // Each factor is limited before the product, which then stays under 2.6e14 and cannot wrap.
    if (*c > kNavMeshFileCellLimit || *r > kNavMeshFileCellLimit || *c * *r > kNavMeshFileCellLimit) return false;

    glm::vec2 o{0.0f};
    if (auto it = doc.find("origin"); it != doc.end() && it->is_array() && it->size() == 2) {
        if (!core::ReadJsonNumberValue((*it)[0], "origin", o.x, nullptr) ||
            !core::ReadJsonNumberValue((*it)[1], "origin", o.y, nullptr))
            return Refuse(*this, "\"origin\" must hold two numbers");
    }
    const json& cells = *cellsIt;
    // get<double>() throws on a value such as a string, so all are checked before the loop below
    // reads them.
    for (const json& v : cells)
        if (!v.is_number()) return Refuse(*this, "\"cells\" must hold numbers only");
    if (cells.size() / 3 > kNavMeshFilePolygonLimit)
        return Refuse(*this, "\"cells\" holds more than " + std::to_string(kNavMeshFilePolygonLimit) + " polygons");

    ResetGrid(o.x, o.y, static_cast<uint32_t>(*c), static_cast<uint32_t>(*r), cell, step);
    for (size_t off = 0; off + 2 < cells.size(); off += 3) {
        // Truncated toward zero; anything beyond the 32-bit range cannot name a cell.
        const double colValue = std::trunc(cells[off].get<double>()), rowValue = std::trunc(cells[off + 1].get<double>());
        // A triple outside the grid is skipped, not refused. A column of -0.5 truncates to zero
        // and passes.
        if (!(colValue >= 0.0 && colValue < cols) || !(rowValue >= 0.0 && rowValue < rows)) continue;
        const double mm = cells[off + 2].get<double>();
        // Rejects NaN and keeps the cast to int64_t in range.
        if (!(std::fabs(mm) < 9.0e18)) continue;
        const int64_t millimetres = cells[off + 2].is_number_float() ? static_cast<int64_t>(mm) : cells[off + 2].get<int64_t>();
        const uint32_t col = static_cast<uint32_t>(colValue), row = static_cast<uint32_t>(rowValue);
        // Equality is enough, as the count grows by one and is tested before each add.
        if (cellPolygons.CountIn(row * cols + col) == kNavMeshCellPolygonLimit)
            return Refuse(*this, "a cell holds more than " + std::to_string(kNavMeshCellPolygonLimit) + " polygons");
        AddCellPolygon(col, row, static_cast<float>(millimetres) / 1000.0f);
    }
    // Runs once after the last triple, since neighbours may come later in the array.
    LinkNeighbours();
    return true;
}

}  // namespace zorv::ai
