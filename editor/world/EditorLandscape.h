#pragma once
// The editor's one landscape: a heightmap the Landscape window brushes, kept
// in the scene's side document. A scene opens with a flat 64 x 64 grid of
// 2 m cells, replaced by the scene's own landscape when it has one; a flat
// grid nobody brushed is not a landscape (not drawn, not saved).

#include <functional>

#include "editor/world/LandscapeBrush.h"
#include "rhi/assets/Heightmap.h"

namespace zorv::editor {

class EditorLandscape {
public:
    // How the program shows it: hands it the landscape (null: none).
    using Publisher = std::function<void(const rhi::Heightmap*)>;

    EditorLandscape() { Reset(); }

    void SetPublisher(Publisher publish) { m_publish = std::move(publish); }
    // A scene without a landscape opened: the flat default, not in use, and none shown.
    void Reset();
    // Takes `heightmap` as the scene's landscape (a document's).
    void Adopt(rhi::Heightmap heightmap);
    // The heightmap changed: it is in use from now on and the program shows it.
    void Edited();
    // Reset Landscape: flat at height 0 and layer 0, same grid and cell size.
    void Flatten();
    // An undone or redone edit: the heightmap and its in-use flag as they were then.
    void Restore(const rhi::Heightmap& heightmap, bool inUse);

    rhi::Heightmap& Heightmap() { return m_heightmap; }
    const rhi::Heightmap& Heightmap() const { return m_heightmap; }
    bool InUse() const { return m_inUse; }
    LandscapeBrush& Brush() { return m_brush; }

private:
    void Publish() const;

    Publisher m_publish;
    rhi::Heightmap m_heightmap;
    bool m_inUse = false;
    LandscapeBrush m_brush;
};

}  // namespace zorv::editor
