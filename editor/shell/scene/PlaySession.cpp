/*
 * Saves the edited world to a scene file when play starts and rebuilds the world from it when play
 * ends. SaveSnapshot keeps two lists, the entities that were saved and those the restore must
 * leave alone. RestoreSnapshot destroys the rest, loads the file and notes which new id stands for
 * each saved one, which MapToRestored then uses. In between, the pause and step flags only change
 * during play, and TakeSimulationStep turns them into a yes or no, using up a requested step.
 */
#include "editor/shell/scene/PlaySession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "asset/EngineOwnFile.h"
#include "core/Log.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
// Shared by all sessions, so two names differ even when the clock and the object's address are the
// same.
std::atomic<unsigned> g_snapshotCounter{0};
}

std::string PlaySession::MakeSnapshotPath() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const unsigned long long ns = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    char name[96];
    std::snprintf(name, sizeof(name), "zorv_play_snapshot_%llx_%llx_%u.json", ns,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), g_snapshotCounter.fetch_add(1));
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    // Without a usable temporary folder the file goes into the working directory.
    if (ec || folder.empty()) folder = ".";
    return (folder / name).string();
}

void PlaySession::SaveSnapshot(core::World& world) {
    // A second call during play would replace the edited scene's snapshot with the played world.
    if (playing) return;
    keptEntities.clear();
    for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
        const EntityID e = world.GetEntity(i);
        if (!e.IsValid()) continue;
        // Entities without a transform and transient ones are set aside; the restore spares them
        // instead of destroying them.
        if (!world.HasComponent<Transform>(e) || world.HasComponent<TransientComponent>(e)) keptEntities.push_back(e);
    }
    snapshotPath = MakeSnapshotPath();
    restoredIds.clear();
    snapshotWritten = core::SaveScene(world, snapshotPath, savedEntities);
    if (snapshotWritten) {
        core::Log<"Editor">(LogLevel::Info, "Play mode snapshot saved ({} entities)", world.GetEntityCount());
    } else {
        core::Log<"Editor">(LogLevel::Warning, "Failed to save play mode snapshot");
    }
    // Play starts even when the save failed; RestoreSnapshot then leaves the played world as it
    // is.
    playing = true;
    paused = false;
    stepRequested = false;
}

// True when there was nothing to restore or the load worked. False still ends the session, with a
// written file left on disk.
bool PlaySession::RestoreSnapshot(core::World& world) {
    if (!playing) return true;
    bool restored = false;
    restoredIds.clear();
    if (snapshotWritten) {
        // The snapshot lies in Saved/, outside the project whose content rule the reads follow.
        const asset::EngineOwnFile own(snapshotPath);
        // Read it first where nothing is lost if it fails.
        core::World scratch;
        // A failure at this point leaves the played world untouched.
        if (!core::LoadScene(scratch, snapshotPath)) {
            core::Log<"Editor">(LogLevel::Warning, "Failed to restore play mode snapshot; it is kept at {}", snapshotPath);
        } else {
            std::vector<EntityID> doomed;
            for (uint32_t i = 0; i < world.GetSlotCount(); ++i) {
                const EntityID e = world.GetEntity(i);
                // Whatever was not set aside goes, including entities spawned during play. They
                // are collected first so that the slot walk does not run over a changing world.
                if (e.IsValid() && std::find(keptEntities.begin(), keptEntities.end(), e) == keptEntities.end()) doomed.push_back(e);
            }
            for (EntityID e : doomed) {
                // An earlier destroy in this loop may already have taken this entity with it.
                if (world.IsAlive(e)) world.DestroyEntity(e);
            }
            // Settings changed during play must not linger under what the file loads.
            world.SetResource(WorldSettings{});
            // Each saved entity takes back its own slot, so the outliner's order is the edited one.
            std::vector<uint32_t> places;
            places.reserve(savedEntities.size());
            for (EntityID e : savedEntities) places.push_back(e.index);
            world.ReuseIndicesNext(places);
            std::vector<EntityID> created;
            restored = core::LoadScene(world, snapshotPath, created);
            // The snapshot was written from these entities, one element each.
            if (restored && created.size() == savedEntities.size()) {
                // Pairs old and new ids by position. If the counts differ the map stays empty, and
                // MapToRestored then takes each id as it is.
                for (size_t i = 0; i < created.size(); ++i) restoredIds.emplace(savedEntities[i], created[i]);
            }
            if (restored) {
                core::Log<"Editor">(LogLevel::Info, "Play mode snapshot restored");
                std::error_code ec;
                std::filesystem::remove(snapshotPath, ec);
            } else {
                core::Log<"Editor">(LogLevel::Warning, "Failed to restore play mode snapshot; it is kept at {}", snapshotPath);
            }
        }
    } else {
        core::Log<"Editor">(LogLevel::Warning, "Play mode ended without a snapshot; the played world stays as it is");
    }
    // Reached on success and failure alike. restoredIds is left filled, since MapToRestored needs
    // it after the session has ended.
    keptEntities.clear();
    savedEntities.clear();
    snapshotPath.clear();
    snapshotWritten = false;
    playing = false;
    paused = false;
    stepRequested = false;
    return restored;
}

// An id without a mapping stands for itself. Dead results are dropped, and two ids that lead to
// the same entity give it once, at its first place.
std::vector<EntityID> PlaySession::MapToRestored(const std::vector<EntityID>& edited, const core::World& world) const {
    std::vector<EntityID> mapped;
    for (EntityID e : edited) {
        const auto it = restoredIds.find(e);
        const EntityID now = it != restoredIds.end() ? it->second : e;
        if (world.IsAlive(now) && std::find(mapped.begin(), mapped.end(), now) == mapped.end()) mapped.push_back(now);
    }
    return mapped;
}

void PlaySession::Pause() {
    if (playing && !paused) paused = true;
}

void PlaySession::Resume() {
    if (playing && paused) {
        paused = false;
        // A step still waiting is dropped, or it would let a frame through at the next pause.
        stepRequested = false;
    }
}

// Requests don't add up: two calls before the next TakeSimulationStep give one step.
void PlaySession::StepFrame() {
    if (playing && paused) stepRequested = true;
}

// Not a plain query: while paused, one StepFrame makes the next call return true and the one after
// it false.
bool PlaySession::TakeSimulationStep() {
    if (!playing) return false;
    if (!paused) return true;
    if (!stepRequested) return false;
    stepRequested = false;
    return true;
}

}  // namespace zorv::editor
