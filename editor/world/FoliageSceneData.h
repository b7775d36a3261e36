#pragma once
// The level's foliage: the database the Foliage window and the editor.foliage
// commands paint into, opened and saved with the scene's side document, its
// instances shown as mesh entities.

#include <functional>
#include <memory>

#include "editor/shell/registry/EditorSceneData.h"

namespace zorv::editor {

class EditorFoliage;
class EditorLandscape;

class FoliageSceneData : public EditorSceneData {
public:
    FoliageSceneData(std::shared_ptr<EditorFoliage> foliage, std::shared_ptr<EditorLandscape> landscape)
        : m_foliage(std::move(foliage)), m_landscape(std::move(landscape)) {}

    void Load(EditorContext& context, core::World& world, const std::string& scenePath) override;
    bool Save(EditorContext& context, const std::string& scenePath) override;
    bool HasLevelData() const override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

private:
    std::shared_ptr<EditorFoliage> m_foliage;
    std::shared_ptr<EditorLandscape> m_landscape;  // the ground painted on
};

}  // namespace zorv::editor
