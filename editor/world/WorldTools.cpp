#include "editor/world/WorldTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/world/FoliageSceneData.h"

namespace zorv::editor {

void RegisterWorldTools(EditorRegistry& registry) { registry.AddSceneData(std::make_unique<FoliageSceneData>()); }

}  // namespace zorv::editor
