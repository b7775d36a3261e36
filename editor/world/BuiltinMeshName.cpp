/*
 * Reduces a path to a lower-case key and looks it up in a fixed alias table, so several names can
 * share one mesh id and a name outside the table gets the caller's default.
 */
#include "editor/world/BuiltinMeshName.h"

#include <array>

namespace zorv::editor {

namespace {

struct NameRow {
    std::string_view key;
    int mesh;
};

constexpr std::array<NameRow, 18> kNames{{
    {"cube", 0},     {"box", 0},        {"plane", 1},      {"ground", 1},  {"sphere", 2},
    {"ball", 2},     {"cylinder", 3},   {"tube", 3},       {"hair", 4},    {"grass", 5},
    {"rock", 6},     {"boulder", 6},    {"stone", 6},      {"tree", 7},    {"trunk", 7},
    {"treefoliage", 8}, {"leaves", 8},  {"foliage", 8},
}};

}  // namespace

std::string MeshNameKey(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Folders are already gone, so a dot in a folder name cuts nothing. "Props/Rock.v2.glb" gives
    // "rock.v2", which matches no row; ".obj" gives an empty key.
    const size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

int BuiltinMeshForName(std::string_view path, int defaultMesh) {
    const std::string key = MeshNameKey(path);
    if (key.empty()) return defaultMesh;
    for (const NameRow& row : kNames) {
        if (row.key == key) return row.mesh;
    }
    return defaultMesh;
}

}  // namespace zorv::editor
