#pragma once
// Streams a large world in square cells of the ground plane: while enabled,
// each rendered frame hands it the camera position and it keeps the cells of
// a square ring around the camera's cell loaded into the World, a few cell
// operations per frame. It also runs the per-frame level-of-detail pass
// (mesh residency and texture mip requests), owns the engine's texture
// streamer and the keyed build queue that cell loads go through.
// The engine owns exactly one; everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "world/EntityID.h"
#include "world/FrameDelayedReleaseQueue.h"
#include "world/KeyedBuildQueue.h"
#include "world/LruByteCache.h"
#include "world/MeshLodResidency.h"
#include "world/StreamingCell.h"
#include "world/StreamingCellGrid.h"
#include "world/TextureMipStreamer.h"
#include "world/WorldStreamingSettings.h"

namespace zorv::core {
class World;
}

namespace zorv::app {

class WorldStreamingSubsystem {
public:
    static constexpr const char* kBuilderId = "CellStreamer v1";
    static constexpr const char* kConsoleCommand = "r.worldstream";
    static constexpr const char* kConsoleHelp =
        "World-partition cell streaming: r.worldstream <cellDir> [cellSize=100] [ring=1].";
    static constexpr uint32_t kReleaseDelayFrames = 3;
    static constexpr uint8_t kReleaseTicketKind = 2;
    static constexpr uint32_t kReleaseTicketTag = 20;
    static constexpr uint32_t kLodLevelCount = 4;
    static constexpr uint64_t kLodLevel0Bytes = 1048576;
    static constexpr uint32_t kMaxTextureMip = 10;
    static LodStreamingSettings DefaultLodSettings() { return LodStreamingSettings{10.0f, 400.0f, 268435456}; }

    WorldStreamingSubsystem();
    ~WorldStreamingSubsystem();
    WorldStreamingSubsystem(const WorldStreamingSubsystem&) = delete;
    WorldStreamingSubsystem& operator=(const WorldStreamingSubsystem&) = delete;

    // Switches streaming on with new settings (ring clamped to 0..8, cell size to
    // at least 1); unloads nothing, so cells loaded before stay in the world untracked.
    void Enable(std::string cellFolder, float cellSize, int32_t ring);
    // Unloads every loaded cell from the world, resets and switches streaming off.
    void Disable(core::World& world);
    // Forgets the loaded cells (the world keeps their entities) and the grid's plan.
    void Reset();
    void Tick(core::World& world, const glm::vec3& cameraPosition);
    std::vector<LoadedCellInfo> GetLoadedCells() const;

    // The project's "worldStreaming" settings; world may be null (nothing to unload then).
    void ApplySettings(core::World* world, const WorldStreamingSettings& settings);
    // "r.worldstream [<cellDir> [cellSize] [ring]]": returns the text to print.
    std::string RunConsoleCommand(core::World* world, const std::vector<std::string>& args);

    std::string CellPath(int32_t x, int32_t z) const { return m_cellFolder + "/" + CellFileName(x, z); }

    // The engine installs its texture streamer at start-up; without one the
    // level-of-detail pass asks for no texture mips.
    void SetTextureStreamer(std::unique_ptr<ITextureMipStreamer> streamer) { m_textureStreamer = std::move(streamer); }
    ITextureMipStreamer* GetTextureStreamer() const { return m_textureStreamer.get(); }

    bool IsEnabled() const { return m_enabled; }
    const std::string& GetCellFolder() const { return m_cellFolder; }
    uint32_t MaxOpsPerTick() const { return m_maxOpsPerTick; }
    const StreamingCellGrid& GetGrid() const { return m_grid; }
    float GetCellSize() const { return m_grid.CellSize(); }
    size_t GetPendingOperationCount() const { return m_grid.PendingCount(); }
    const FrameDelayedReleaseQueue& GetReleaseQueue() const { return m_releaseQueue; }
    const LruByteCache& GetCache() const { return m_cache; }
    const KeyedBuildQueue& GetBuildQueue() const { return *m_buildQueue; }
    MeshLodResidency& GetLodResidency() { return m_lodResidency; }
    const MeshLodResidency& GetLodResidency() const { return m_lodResidency; }
    bool IsCellLoaded(int32_t x, int32_t z) const { return m_loadedCells.count(CellKey(x, z)) != 0; }
    // The entities a loaded cell created; null for a cell that is not loaded.
    const std::vector<EntityID>* GetCellEntities(int32_t x, int32_t z) const;
    uint64_t GetNextTicketId() const { return m_nextTicketId; }
    uint64_t GetDestroyedEntityCount() const { return m_destroyedEntityCount; }
    uint64_t GetReleasedTicketCount() const { return m_releasedTicketCount; }

private:
    void LoadCell(core::World& world, int32_t x, int32_t z);
    void UnloadCell(core::World& world, int32_t x, int32_t z);
    void RunLodPass(core::World& world, const glm::vec3& cameraPosition);

    bool m_enabled = false;
    std::string m_cellFolder;
    const uint32_t m_maxOpsPerTick = 4;
    StreamingCellGrid m_grid;
    FrameDelayedReleaseQueue m_releaseQueue;
    LruByteCache m_cache;
    std::unique_ptr<KeyedBuildQueue> m_buildQueue;
    std::unique_ptr<ITextureMipStreamer> m_textureStreamer;
    MeshLodResidency m_lodResidency;
    std::unordered_map<uint64_t, std::vector<EntityID>> m_loadedCells;
    uint64_t m_nextTicketId = 1;
    uint64_t m_destroyedEntityCount = 0;
    uint64_t m_releasedTicketCount = 0;

    std::vector<CellOperation> m_scratchOps;
    std::vector<ReleaseTicket> m_scratchTickets;
};

}  // namespace zorv::app
