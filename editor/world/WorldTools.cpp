#include "editor/world/WorldTools.h"

#include <memory>

#include "editor/shell/EditorRegistry.h"
#include "editor/world/EditorFoliage.h"
#include "editor/world/EditorLandscape.h"
#include "editor/world/FoliageSceneData.h"
#include "editor/world/FoliageTool.h"
#include "editor/world/LandscapeSceneData.h"
#include "editor/world/LandscapeTool.h"
#include "editor/world/MergeMeshesWindow.h"
#include "editor/world/PcgGraphPanel.h"
#include "editor/world/PcgSceneData.h"
#include "editor/world/PlaceActorsPanel.h"
#include "editor/world/ProceduralPlacement.h"
#include "editor/world/TakeRecorder.h"
#include "editor/world/WorldStreamingPanel.h"

namespace zorv::editor {

void RegisterWorldTools(EditorRegistry& registry) {
    registry.AddWindow(std::make_unique<MergeMeshesWindow>());
    registry.RegisterPanel(std::make_unique<WorldStreamingPanel>());
    registry.RegisterPanel(std::make_unique<PlaceActorsPanel>());
    registry.RegisterPanel(std::make_unique<TakeRecorder>());
    auto placement = std::make_shared<ProceduralPlacement>();
    registry.AddSceneData(std::make_unique<PcgSceneData>(placement));
    registry.RegisterPanel(std::make_unique<PcgGraphPanel>(placement));
    auto landscape = std::make_shared<EditorLandscape>();
    registry.AddSceneData(std::make_unique<LandscapeSceneData>(landscape));
    registry.RegisterPanel(std::make_unique<LandscapeTool>(landscape));
    auto foliage = std::make_shared<EditorFoliage>();
    registry.AddSceneData(std::make_unique<FoliageSceneData>(foliage, landscape));
    registry.RegisterPanel(std::make_unique<FoliageTool>(foliage, landscape));
}

}  // namespace zorv::editor
