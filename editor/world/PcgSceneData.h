#pragma once
// The procedural placement graph travels with the scene as the "pcg" value
// of the scene's side document. Opening a scene with one replaces the graph
// and takes the scene's "pcg:" entities as the spawns; a graph the document
// holds in a form the reader refuses leaves the editor's graph as it was.

#include <memory>

#include "editor/shell/registry/EditorSceneData.h"

namespace zorv::editor {

class ProceduralPlacement;

class PcgSceneData : public EditorSceneData {
public:
    explicit PcgSceneData(std::shared_ptr<ProceduralPlacement> placement) : m_placement(std::move(placement)) {}

    void Load(EditorContext& context, core::World& world, const std::string& scenePath) override;
    bool Save(EditorContext& context, const std::string& scenePath) override;
    bool HasLevelData() const override;

private:
    std::shared_ptr<ProceduralPlacement> m_placement;
};

}  // namespace zorv::editor
