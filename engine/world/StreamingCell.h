#pragma once
// Streaming cells: squares of the ground plane named by two signed 32-bit
// coordinates (x on world X, z on world Z), each stored as one scene
// document "cell_<x>_<z>.json" in the cell folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorv::app {

// x in the high 32 bits, z in the low 32 bits (two's complement).
constexpr uint64_t CellKey(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}
constexpr int32_t CellKeyX(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key >> 32)); }
constexpr int32_t CellKeyZ(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key & 0xFFFFFFFFull)); }

// "cell_" + x + "_" + z + ".json", plain decimals: cell (-3, 12) is cell_-3_12.json.
std::string CellFileName(int32_t x, int32_t z);

// The inverse of CellFileName, read as "cell_%d_%d.json" with nothing after it
// (leading white space and a sign are accepted before each number). Numbers
// outside the 32-bit range are refused. x and z are written only on success.
bool ParseCellFileName(const std::string& name, int32_t& x, int32_t& z);

struct LoadedCellInfo {
    int32_t x = 0;
    int32_t z = 0;
    int32_t entityCount = 0;
};

// One cell file found in a cell folder.
struct CellFileInfo {
    int32_t x = 0;
    int32_t z = 0;
    std::string path;
    uint32_t entityCount = 0;  // the size of its "entities" array; 0 when unreadable
};

// A folder is outside input: the listing stops at this many cells, and the
// walk at this many directory entries.
inline constexpr size_t kMaxListedCellFiles = 4096;
inline constexpr size_t kMaxCellFolderEntries = 65536;
// Entity counts come from a parse with the nesting bounded to this depth.
inline constexpr int kMaxCellFileDepth = 64;

// The regular files of `folder` (not its subfolders) named as CellFileName
// names them, sorted by z, then x. Empty for an empty path or one that is not
// a folder; an error while walking ends the list with what was found.
std::vector<CellFileInfo> ListCellFiles(const std::string& folder);

}  // namespace zorv::app
