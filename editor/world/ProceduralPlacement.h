#pragma once
// The editor's one procedural placement graph and the entities its last
// spawn made. Spawning writes straight into the world (no undo entry, the
// scene is only marked modified); the spawns are ordinary scene entities
// named "pcg:<n>", saved with the scene and adopted again when it is opened.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/world/PcgGraph.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

// The built-in tree-foliage mesh, for placements whose mesh name is none of the built-in ones.
inline constexpr int kPcgDefaultMesh = 8;

// Every live entity whose name starts with "pcg:", in archetype and row order.
std::vector<EntityID> CollectPcgSpawnEntities(core::World& world);

class ProceduralPlacement {
public:
    // Starts with the default chain.
    ProceduralPlacement();

    PcgGraph& Graph() { return m_graph; }
    const PcgGraph& Graph() const { return m_graph; }
    const std::vector<EntityID>& Spawned() const { return m_spawned; }
    // Changes whenever the graph is replaced, so a view of it can drop its selection.
    uint32_t GraphGeneration() const { return m_generation; }

    // One entity per placement of the graph, appended to the spawn list; the number of placements.
    uint32_t SpawnProceduralPlacements(core::World& world, int defaultMesh);
    // Destroys the spawned entities still alive and empties the list.
    void ClearProceduralSpawns(core::World& world);
    // Clears the spawns, then puts the default chain in place of the graph.
    void ResetPcgGraph(core::World& world);
    // A graph read with a scene, and that scene's "pcg:" entities as the spawn list.
    void AdoptGraph(PcgGraph graph, std::vector<EntityID> spawned);
    // An opened scene's "pcg:" entities as the spawn list, the graph unchanged.
    void AdoptSpawns(std::vector<EntityID> spawned) { m_spawned = std::move(spawned); }

private:
    PcgGraph m_graph;
    std::vector<EntityID> m_spawned;
    uint32_t m_generation = 0;
};

}  // namespace zorv::editor
