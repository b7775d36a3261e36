#include "editor/world/FoliageSceneData.h"

#include "editor/shell/EditorContext.h"
#include "editor/world/FoliageCommands.h"
#include "editor/world/FoliageEntities.h"
#include "editor/world/SceneFoliage.h"

namespace zorv::editor {

void FoliageSceneData::Load(EditorContext&, core::World& world, const std::string& scenePath) {
    if (LoadSceneFoliage(scenePath, m_foliage)) (void)RebuildFoliageEntities(world, m_foliage);
}

bool FoliageSceneData::Save(EditorContext&, const std::string& scenePath) { return SaveSceneFoliage(scenePath, m_foliage); }

std::vector<EditorConsoleCommand> FoliageSceneData::ConsoleCommands() {
    return FoliageCommands(m_foliage, [this](EditorContext& context) {
        context.MarkLevelDataModified();
        if (core::World* world = context.World()) (void)RebuildFoliageEntities(*world, m_foliage);
    });
}

}  // namespace zorv::editor
