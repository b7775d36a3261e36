#include "editor/world/PcgSceneData.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/world/ProceduralPlacement.h"
#include "world/SceneOFPA.h"

namespace zorv::editor {

using core::LogLevel;

void PcgSceneData::Load(EditorContext&, core::World& world, const std::string& scenePath) {
    // The previous scene's spawns went with its entities; whatever happens to
    // the graph, the spawn list names this scene's own, so Clear and the next
    // spawn replace them rather than add a second generation.
    std::vector<EntityID> spawned = CollectPcgSpawnEntities(world);
    m_placement->AdoptSpawns(spawned);
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) sidecar = nlohmann::json::object();
    const auto it = sidecar.find("pcg");
    // A level saved with the graph a new level starts with stores none: it gets that graph back,
    // not the graph of the level open before it.
    if (it == sidecar.end()) {
        m_placement->AdoptGraph(PcgGraph::CreateDefault(), std::move(spawned));
        return;
    }
    std::string why, warnings;
    std::optional<PcgGraph> graph = PcgGraph::FromJson(*it, &why, &warnings);
    if (!graph) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Scene '{}': its placement graph was refused ({}); the graph stays as it was",
                            core::LoggedName(scenePath), core::LoggedName(why));
        return;
    }
    if (!warnings.empty()) {
        core::Log<"Editor">(LogLevel::Warning, "Scene '{}': placement graph: {}", core::LoggedName(scenePath),
                            core::LoggedName(warnings));
    }
    const size_t nodes = graph->nodes.size(), links = graph->links.size(), spawns = spawned.size();
    m_placement->AdoptGraph(std::move(*graph), std::move(spawned));
    core::Log<"Editor">(LogLevel::Info, "PCG: graph loaded with the scene: {} nodes, {} links, {} spawns", nodes, links,
                        spawns);
}

bool PcgSceneData::HasLevelData() const { return m_placement->Graph().ToJson() != PcgGraph::CreateDefault().ToJson(); }

bool PcgSceneData::Save(EditorContext&, const std::string& scenePath) {
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) sidecar = nlohmann::json::object();
    // The graph a new level starts with is not written where the level has no graph saved yet.
    const nlohmann::json graph = m_placement->Graph().ToJson();
    if (!sidecar.contains("pcg") && graph == PcgGraph::CreateDefault().ToJson()) return true;
    sidecar["pcg"] = graph;
    if (!core::WriteSceneSidecar(scenePath, sidecar)) {
        core::Log<"Editor">(LogLevel::Warning,
                            "Scene '{}': its placement graph could not be written to the side document",
                            core::LoggedName(scenePath));
        return false;
    }
    return true;
}

}  // namespace zorv::editor
