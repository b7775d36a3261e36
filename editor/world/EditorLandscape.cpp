/*
 * Holds one heightmap and an in-use flag, and passes changes on through Publish, which hands out
 * null while the landscape is not in use.
 */
#include "editor/world/EditorLandscape.h"

namespace zorv::editor {

void EditorLandscape::Reset() {
    m_heightmap.Resize(64, 64, 2.0f, 0.0f);
    m_inUse = false;
    Publish();
}

void EditorLandscape::Adopt(rhi::Heightmap heightmap) {
    m_heightmap = std::move(heightmap);
    m_inUse = true;
    Publish();
}

void EditorLandscape::Edited() {
    m_inUse = true;
    Publish();
}

void EditorLandscape::Flatten() {
    m_heightmap.Resize(m_heightmap.cellsX, m_heightmap.cellsZ, m_heightmap.cellSize, 0.0f);
    if (m_inUse) Publish();
}

void EditorLandscape::Restore(const rhi::Heightmap& heightmap, bool inUse) {
    m_heightmap = heightmap;
    m_inUse = inUse;
    Publish();
}

void EditorLandscape::Publish() const {
    // The constructor calls Reset before a publisher can be set, so an empty one must be tolerated
    // here.
    if (m_publish) m_publish(m_inUse ? &m_heightmap : nullptr);
}

}  // namespace zorv::editor
