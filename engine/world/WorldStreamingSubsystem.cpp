/*
 * Drives streaming frame by frame. Tick lets the grid plan from the camera position, runs a few of
 * the planned operations through LoadCell and UnloadCell, pumps the build queue, ages the release
 * tickets and ends with the level-of-detail pass. m_loadedCells is the only record here of which
 * entities belong to which cell. Enable clears that record without touching the world, so callers
 * that restart streaming run Disable first.
 */
#include "world/WorldStreamingSubsystem.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

using core::LogLevel;

// The queue keeps working with the address of m_cache, so m_cache must stay declared before
// m_buildQueue: it is then constructed earlier and destroyed later.
WorldStreamingSubsystem::WorldStreamingSubsystem() : m_buildQueue(std::make_unique<KeyedBuildQueue>(&m_cache)) {
    m_grid.Configure(kDefaultStreamingCellSize, kDefaultStreamingRing);
    m_releaseQueue.Configure(kReleaseDelayFrames);
    m_lodResidency.Configure(DefaultLodSettings());
}

WorldStreamingSubsystem::~WorldStreamingSubsystem() = default;

// Trailing separators are stripped because CellPath adds its own: "cells//" is stored as "cells"
// and gives "cells/" plus the file name.
void WorldStreamingSubsystem::Enable(std::string cellFolder, float cellSize, int32_t ring) {
    while (!cellFolder.empty() && (cellFolder.back() == '/' || cellFolder.back() == '\\')) cellFolder.pop_back();
    m_cellFolder = std::move(cellFolder);
    m_loadedCells.clear();
    // The same limits as the project settings, whoever calls: a ring or cell size
    // from outside can neither exhaust memory nor push a cell index out of range.
    cellSize = ClampStreamingCellSize(cellSize);
    ring = ClampStreamingRing(ring);
    m_grid.Configure(cellSize, ring);
    m_releaseQueue.Configure(kReleaseDelayFrames);
    m_lodResidency.Configure(DefaultLodSettings());
    m_enabled = true;
    core::Log<"App">(LogLevel::Info, "World streaming enabled: cellDir='{}' cellSize={} ring={}", m_cellFolder, cellSize,
                     ring);
}

void WorldStreamingSubsystem::Disable(core::World& world) {
    // Walks a copied list because UnloadCell erases from m_loadedCells, which would invalidate an
    // iterator over the map itself. All cells go in this one call, without the per-tick limit.
    for (const LoadedCellInfo& cell : GetLoadedCells()) UnloadCell(world, cell.x, cell.z);
    Reset();
    m_enabled = false;
}

void WorldStreamingSubsystem::Reset() {
    m_loadedCells.clear();
    // Configuring the grid with its own values drops the plan but keeps cell size and ring; the
    // folder and m_enabled are not touched.
    m_grid.Configure(m_grid.CellSize(), m_grid.Ring());
}

std::vector<LoadedCellInfo> WorldStreamingSubsystem::GetLoadedCells() const {
    std::vector<LoadedCellInfo> out;
    out.reserve(m_loadedCells.size());
    // The map is unordered, so callers cannot rely on the order of cells. The count is the one
    // recorded at load, including entities destroyed since.
    for (const auto& [key, entities] : m_loadedCells)
        out.push_back(LoadedCellInfo{CellKeyX(key), CellKeyZ(key), static_cast<int32_t>(entities.size())});
    return out;
}

const std::vector<EntityID>* WorldStreamingSubsystem::GetCellEntities(int32_t x, int32_t z) const {
    auto it = m_loadedCells.find(CellKey(x, z));
    // An empty loaded cell gives a pointer to an empty vector, not null. The pointer goes stale
    // once the cell is unloaded or the record is cleared.
    return it == m_loadedCells.end() ? nullptr : &it->second;
}

void WorldStreamingSubsystem::Tick(core::World& world, const glm::vec3& cameraPosition) {
    if (!m_enabled) return;

    m_grid.Update(cameraPosition);
    // The minimum keeps the copied range inside the pending list. With 9 operations pending and an
    // unchanged plan, three ticks run 4, 4 and 1.
    const size_t count = std::min<size_t>(m_grid.PendingCount(), m_maxOpsPerTick);
    // Copied before PopOperations takes them off the grid's list.
    m_scratchOps.assign(m_grid.Pending().begin(), m_grid.Pending().begin() + static_cast<std::ptrdiff_t>(count));
    (void)m_grid.PopOperations(m_maxOpsPerTick);
    for (const CellOperation& op : m_scratchOps) {
        if (op.load)
            LoadCell(world, op.x, op.z);
        else
            UnloadCell(world, op.x, op.z);
    }

    (void)m_buildQueue->Pump(
        [](const BuildRequest& request) {
            // Nothing is built here: the input is passed on as the output, since LoadCell has
            // already created the entities.
            BuildResult result;
            result.output = request.input;
            result.success = true;
            return result;
        },
        m_maxOpsPerTick);

    // Runs after the unloads above, so their tickets are already queued when the queue advances.
    m_releaseQueue.Advance();
    m_scratchTickets.clear();
    m_releasedTicketCount += m_releaseQueue.Drain(m_scratchTickets);

    RunLodPass(world, cameraPosition);
}

void WorldStreamingSubsystem::RunLodPass(core::World& world, const glm::vec3& cameraPosition) {
    const LodStreamingSettings& settings = m_lodResidency.Settings();
    ITextureMipStreamer* textures = m_textureStreamer.get();
    world.Each<Transform, MeshComponent>([&](EntityID, Transform& transform, MeshComponent& mesh) {
        // Hidden meshes make no request this frame, for mesh levels or for textures.
        if (!mesh.visible) return;
        const glm::vec3 d = transform.position - cameraPosition;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const uint32_t level = ComputeLodLevel(distance, kLodLevelCount, settings);
        const int32_t meshId = static_cast<int32_t>(mesh.meshID);
        // Each level halves the size: 1048576 bytes at level 0, 524288 at level 1, 131072 at level
        // 3.
        m_lodResidency.Request(meshId, static_cast<int32_t>(level), kLodLevel0Bytes >> level, distance);
        if (textures) (void)textures->RequestMip(mesh.meshID, std::min(level + 2, kMaxTextureMip), distance);
    });
    (void)m_lodResidency.ProcessRequests(m_maxOpsPerTick);
    // The jobs report through the streamer's callbacks; their counters are not waited on.
    if (textures) (void)textures->PumpFrame(m_maxOpsPerTick);
}

void WorldStreamingSubsystem::ApplySettings(core::World* world, const WorldStreamingSettings& settings) {
    // Enabled settings with an empty folder are treated as switched off.
    if (settings.enabled && !settings.cellFolder.empty()) {
        // Must come before Enable, which would otherwise forget the old cells and leave their
        // entities in the world with nothing to unload them.
        if (m_enabled && world) Disable(*world);
        Enable(settings.cellFolder, ClampStreamingCellSize(settings.cellSize), ClampStreamingRing(settings.ringRadius));
        return;
    }
    if (m_enabled && world) {
        Disable(*world);
        core::Log<"App">(LogLevel::Info, "World streaming disabled");
    }
}

std::string WorldStreamingSubsystem::RunConsoleCommand(core::World* world, const std::vector<std::string>& args) {
    if (args.empty())
        return std::string("r.worldstream ") + (m_enabled ? "enabled" : "disabled") +
               " (usage: r.worldstream <cellDir> [cellSize] [ring])";
    float cellSize = kDefaultStreamingCellSize;
    int32_t ring = kDefaultStreamingRing;
    // Text that does not parse falls back to the default instead of refusing the command: "cells
    // abc 2" runs with size 100 and ring 2.
    if (args.size() > 1 && !ParseStreamingFloat(args[1], cellSize)) cellSize = kDefaultStreamingCellSize;
    if (args.size() > 2 && !ParseStreamingInt(args[2], ring)) ring = kDefaultStreamingRing;
    if (m_enabled && world) Disable(*world);
    Enable(args[0], ClampStreamingCellSize(cellSize), ClampStreamingRing(ring));
    return "r.worldstream enabled: " + args[0];
}

}  // namespace zorv::app
