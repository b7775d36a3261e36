/*
 * Turns the evaluated graph into world entities and remembers them in m_spawned, the list that a
 * later clear works from. Spawning only appends, so a caller that wants to replace earlier spawns
 * clears first. Adopting swaps the list without touching any world: entities known only from the
 * former list are forgotten, not destroyed.
 */
#include "editor/world/ProceduralPlacement.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "editor/world/BuiltinMeshName.h"
#include "editor/world/PcgEvaluate.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

std::vector<EntityID> CollectPcgSpawnEntities(core::World& world) {
    std::vector<EntityID> out;
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        // The name is a fixed array that may be filled without a terminator, so its length is
        // bounded by the array. Only the prefix counts: an entity renamed to "pcg:x" by hand is
        // collected too.
        if (std::string_view(n.name, strnlen(n.name, sizeof(n.name))).starts_with("pcg:")) out.push_back(e);
    });
    return out;
}

ProceduralPlacement::ProceduralPlacement() : m_graph(PcgGraph::CreateDefault()) {}

uint32_t ProceduralPlacement::SpawnProceduralPlacements(core::World& world, int defaultMesh) {
    const std::vector<PcgPlacement> placements = EvaluatePcgGraph(m_graph);
    m_spawned.reserve(m_spawned.size() + placements.size());
    for (const PcgPlacement& pl : placements) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = {pl.position[0], pl.position[1], pl.position[2]};
        // The placement stores x, y, z, w while the glm constructor takes w first; the identity
        // {0, 0, 0, 1} becomes quat(1, 0, 0, 0).
        t.rotation = glm::quat(pl.rotation[3], pl.rotation[0], pl.rotation[1], pl.rotation[2]);
        t.scale = {pl.scale[0], pl.scale[1], pl.scale[2]};
        world.AddComponent(e, t);
        MeshComponent mesh;
        mesh.meshID = static_cast<uint32_t>(BuiltinMeshForName(pl.meshPath, defaultMesh));
        mesh.materialID = 1;
        mesh.visible = true;
        mesh.useLightmap = true;
        world.AddComponent(e, mesh);
        world.AddComponent(e, MaterialParamsComponent{});
        // Not pickable in the viewport: a spawn is changed through its graph.
        world.AddComponent(e, LockedComponent{1});
        NameComponent name;
        // The number is the list length before this entity is appended, so a second spawn counts
        // on: with three entries in the list, the next is "pcg:3".
        std::snprintf(name.name, sizeof(name.name), "pcg:%u", static_cast<unsigned>(m_spawned.size()));
        world.AddComponent(e, name);
        m_spawned.push_back(e);
    }
    return static_cast<uint32_t>(placements.size());
}

void ProceduralPlacement::ClearProceduralSpawns(core::World& world) {
    for (const EntityID e : m_spawned) {
        // A spawn may have been deleted by other means since, so only ids still alive are
        // destroyed.
        if (e.generation != 0 && world.IsAlive(e)) world.DestroyEntity(e);
    }
    m_spawned.clear();
}

void ProceduralPlacement::ResetPcgGraph(core::World& world) {
    ClearProceduralSpawns(world);
    m_graph = PcgGraph::CreateDefault();
    ++m_generation;
}

void ProceduralPlacement::AdoptGraph(PcgGraph graph, std::vector<EntityID> spawned) {
    m_graph = std::move(graph);
    m_spawned = std::move(spawned);
    ++m_generation;
}

}  // namespace zorv::editor
