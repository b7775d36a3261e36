/*
 * Converts between cell coordinates and cell file names, and lists the cells stored in a folder. A
 * listing takes paths from the virtual file system, parses the last segment of each as a cell
 * name, and loads each match to count its entities. The parser eats a string_view from the front,
 * one literal or number at a time, and accepts a name only when nothing is left over. No state is
 * kept here between calls.
 */
#include "world/StreamingCell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"

namespace zorv::app {

namespace {

// substr stops at the end of s, so a shorter s simply compares unequal. On a mismatch s is left
// unchanged.
bool ConsumeLiteral(std::string_view& s, std::string_view literal) {
    if (s.substr(0, literal.size()) != literal) return false;
    s.remove_prefix(literal.size());
    return true;
}

// A "%d" conversion, but range-checked: scanf's overflow behaviour is undefined.
bool ConsumeInt32(std::string_view& s, int32_t& out) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t digitsStart = i;
    int64_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        // Checked after each digit, so value is at most 2147483648 before the next multiplication
        // and cannot overflow 64 bits. That magnitude is let through for the minus sign:
        // "-2147483648" parses, while "2147483648" is refused by the check after the loop.
        if (value > 2147483648ll) return false;
        ++i;
    }
    if (i == digitsStart) return false;
    if (negative) value = -value;
    if (value > 2147483647ll) return false;
    out = static_cast<int32_t>(value);
    s.remove_prefix(i);
    return true;
}

uint32_t CountCellEntities(const std::string& path) {
    // A cell file is a scene document, bounded as one.
    static_assert(kMaxCellFileDepth == core::kSceneDocumentBounds.maxDepth);
    nlohmann::json document;
    // A document that fails to load counts as 0, so its cell is still listed.
    if (!core::LoadJsonDocument(path, document, core::kSceneDocumentBounds)) return 0;
    const nlohmann::json* entities = core::JsonMember(document, "entities");
    if (!entities || !entities->is_array()) return 0;
    return static_cast<uint32_t>(std::min<size_t>(entities->size(), UINT32_MAX));
}

}  // namespace

std::string CellFileName(int32_t x, int32_t z) {
    return "cell_" + std::to_string(x) + "_" + std::to_string(z) + ".json";
}

bool ParseCellFileName(const std::string& name, int32_t& x, int32_t& z) {
    std::string_view s = name;
    int32_t px = 0, pz = 0;
    if (!ConsumeLiteral(s, "cell_") || !ConsumeInt32(s, px) || !ConsumeLiteral(s, "_") || !ConsumeInt32(s, pz) ||
        !ConsumeLiteral(s, ".json") || !s.empty())
        return false;
    x = px;
    z = pz;
    return true;
}

std::vector<CellFileInfo> ListCellFiles(const std::string& folder) {
    std::vector<CellFileInfo> cells;
    // Listed and read through the file layer: a folder the project may not name lists nothing.
    for (const std::string& path : asset::VirtualFileSystem::Get().ListFolder(folder, kMaxCellFolderEntries)) {
        // Counts the cells kept, not the paths seen, so files with other names use up none of this
        // limit.
        if (cells.size() >= kMaxListedCellFiles) break;
        CellFileInfo cell;
        const size_t slash = path.find_last_of('/');
        if (!ParseCellFileName(slash == std::string::npos ? path : path.substr(slash + 1), cell.x, cell.z)) continue;
        cell.path = path;
        cell.entityCount = CountCellEntities(cell.path);
        cells.push_back(std::move(cell));
    }
    std::sort(cells.begin(), cells.end(), [](const CellFileInfo& a, const CellFileInfo& b) {
        return a.z != b.z ? a.z < b.z : a.x < b.x;
    });
    return cells;
}

}  // namespace zorv::app
