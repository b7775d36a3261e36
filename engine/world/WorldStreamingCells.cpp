// Loading and unloading single streaming cells.

#include <unordered_set>

#include "core/Log.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldStreamingSubsystem.h"

namespace zorv::app {

using core::LogLevel;

// A cell already in m_loadedCells is left alone, and that includes cells recorded with an empty
// list, so a missing file is looked up once and not again until UnloadCell erases the entry.
void WorldStreamingSubsystem::LoadCell(core::World& world, int32_t x, int32_t z) {
    const uint64_t key = CellKey(x, z);
    if (m_loadedCells.count(key)) return;
    const std::string path = CellPath(x, z);
    if (!core::DocumentFileExists(path)) {
        m_loadedCells.emplace(key, std::vector<EntityID>{});  // an empty square of the world
        return;
    }

    BuildRequest request;
    request.name = path;
    request.builderId = kBuilderId;
    // The request only passes through the build queue, which Tick pumps later; the entities come
    // from the LoadScene call below, within this same call.
    m_buildQueue->Submit(QueuedBuild{std::move(request), {}});

    // LoadScene's result here is only success or failure, so the cell's entities are found by
    // difference: ids valid before the call are remembered, and valid ids found afterwards that
    // are not among them belong to the cell.
    const uint32_t slotsBefore = world.GetSlotCount();
    std::unordered_set<uint64_t> before;
    before.reserve(world.GetEntityCount());
    for (uint32_t i = 0; i < slotsBefore; ++i) {
        const EntityID e = world.GetEntity(i);
        if (e.IsValid()) before.insert(e.Value());
    }

    const bool loaded = core::LoadScene(world, path);
    std::vector<EntityID> created;
    // Read again because loading may have added slots; stopping at slotsBefore would miss the
    // entities in them.
    const uint32_t slotsAfter = world.GetSlotCount();
    for (uint32_t i = 0; i < slotsAfter; ++i) {
        const EntityID e = world.GetEntity(i);
        if (e.IsValid() && !before.count(e.Value())) created.push_back(e);
    }

    if (!loaded) {
        // A cell file is outside input: whatever a refused file may have created
        // goes again, so the world stays as it was. The scene loader said why.
        for (EntityID e : created)
            if (world.IsAlive(e)) world.DestroyEntity(e);
        core::Log<"App">(LogLevel::Warning, "Streaming cell ({},{}) refused: '{}' is not a valid scene document", x, z,
                         path);
        // The refused cell counts as loaded with no entities, which prevents another parse and
        // warning while it stays in range.
        m_loadedCells.emplace(key, std::vector<EntityID>{});
        return;
    }

    core::Log<"App">(LogLevel::Info, "Streamed in cell ({},{}) - {} entities", x, z, created.size());
    m_loadedCells.emplace(key, std::move(created));
}

void WorldStreamingSubsystem::UnloadCell(core::World& world, int32_t x, int32_t z) {
    auto it = m_loadedCells.find(CellKey(x, z));
    if (it == m_loadedCells.end()) return;
    // This refers into the map entry, so the erase has to stay last, after the loop and the log
    // line.
    const std::vector<EntityID>& entities = it->second;
    for (EntityID e : entities) {
        if (!world.IsAlive(e)) continue;  // destroyed by other code since
        m_releaseQueue.Push(ReleaseTicket{m_nextTicketId++, kReleaseTicketKind, kReleaseTicketTag});
        ++m_destroyedEntityCount;
        world.DestroyEntity(e);
    }
    // The count is the size at load time: if 2 of 5 entities died earlier, this logs 5 while
    // m_destroyedEntityCount grows by 3.
    core::Log<"App">(LogLevel::Info, "Streamed out cell ({},{}) - {} entities", x, z, entities.size());
    m_loadedCells.erase(it);
}

}  // namespace zorv::app
