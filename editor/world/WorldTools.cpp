#include "editor/world/WorldTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/world/FoliageSceneData.h"
#include "editor/world/MergeMeshesWindow.h"

namespace zorv::editor {

void RegisterWorldTools(EditorRegistry& registry) {
    registry.AddSceneData(std::make_unique<FoliageSceneData>());
    registry.AddWindow(std::make_unique<MergeMeshesWindow>());
}

}  // namespace zorv::editor
