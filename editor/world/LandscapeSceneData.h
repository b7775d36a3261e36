#pragma once
// The landscape travels with the scene as the "landscape" value of its side
// document (or, from a game's scene file, its own "landscape" member).
// Opening a scene without one starts from the flat default; one the reader
// refuses is reported and left out.

#include <memory>

#include "editor/shell/registry/EditorSceneData.h"

namespace zorv::editor {

class EditorLandscape;

class LandscapeSceneData : public EditorSceneData {
public:
    explicit LandscapeSceneData(std::shared_ptr<EditorLandscape> landscape) : m_landscape(std::move(landscape)) {}

    void Load(EditorContext& context, core::World& world, const std::string& scenePath) override;
    bool Save(EditorContext& context, const std::string& scenePath) override;
    bool HasLevelData() const override;
    // The brushed heightmap once in use (opened with the scene or sculpted).
    const rhi::Heightmap* Landscape() const override;

private:
    std::shared_ptr<EditorLandscape> m_landscape;
};

}  // namespace zorv::editor
