#pragma once
// The level's foliage: the database the editor.foliage commands paint into,
// opened and saved with the scene's side document, its instances shown as
// mesh entities.

#include "editor/shell/EditorSceneData.h"
#include "effects/FoliageDB.h"

namespace zorv::editor {

class FoliageSceneData : public EditorSceneData {
public:
    void Load(EditorContext& context, core::World& world, const std::string& scenePath) override;
    bool Save(EditorContext& context, const std::string& scenePath) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

private:
    rhi::FoliageDB m_foliage;  // starts empty
};

}  // namespace zorv::editor
