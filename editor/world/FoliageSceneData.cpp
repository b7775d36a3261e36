/*
 * Connects the shared foliage to scene loading, saving and console commands. Load drops the old
 * entities, reads the database and then syncs, in that order, so new entities are built from the
 * loaded instances.
 */
#include "editor/world/FoliageSceneData.h"

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/world/FoliageCommands.h"
#include "editor/world/EditorFoliage.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/SceneFoliage.h"

namespace zorv::editor {

void FoliageSceneData::Load(EditorContext&, core::World& world, const std::string& scenePath) {
    m_foliage->ForgetEntities(world);
    (void)LoadSceneFoliage(scenePath, m_foliage->Database());
    (void)m_foliage->SyncInstanceEntities(world);
}

bool FoliageSceneData::HasLevelData() const {
    // Types alone count as level data, even with nothing painted yet.
    return !m_foliage->Database().types.empty() || !m_foliage->Database().instances.empty();
}

bool FoliageSceneData::Save(EditorContext&, const std::string& scenePath) {
    return SaveSceneFoliage(scenePath, m_foliage->Database());
}

std::vector<EditorConsoleCommand> FoliageSceneData::ConsoleCommands() {
    // The callbacks capture `this` and the database reference points into m_foliage, so this
    // object must outlive the commands.
    return FoliageCommands(
        m_foliage->Database(),
        [this]() -> const rhi::Heightmap* { return m_landscape && m_landscape->InUse() ? &m_landscape->Heightmap() : nullptr; },
        [this](EditorContext& context) {
            context.Documents().SetModified(true);
            if (core::World* world = context.World()) (void)m_foliage->SyncInstanceEntities(*world);
        });
}

}  // namespace zorv::editor
