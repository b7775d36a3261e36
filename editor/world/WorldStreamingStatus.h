#pragma once
// What the running world streaming shows the editor: a copy taken on the
// main thread, so the World Streaming window may keep it across frames.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace zorv::editor {

struct WorldStreamingStatus {
    struct Cell {
        int32_t x = 0;
        int32_t z = 0;
        uint32_t count = 0;  // entities the cell holds
    };

    bool enabled = false;  // false too when the engine has no streaming
    std::string cellFolder;
    float cellSize = 100.0f;
    std::vector<Cell> loadedCells;
    uint32_t pending = 0;      // cell operations queued
    glm::vec3 camera{0.0f};    // where streaming last looked from
    bool playing = false;      // cells stream in the editor only while playing
};

}  // namespace zorv::editor
