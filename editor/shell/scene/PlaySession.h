#pragma once
// Play-in-Editor: the edited world is written to a snapshot file when play
// starts; stopping destroys what play made or changed and reloads the
// snapshot. The snapshot is checked in a scratch world before the played
// world is touched, so a snapshot that cannot be read is kept on disk.

#include <string>
#include <unordered_map>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class PlaySession {
public:
    // Notes the entities scene files never hold, writes the snapshot and starts playing.
    void SaveSnapshot(core::World& world);
    // Back to the snapshot; false when it could not be restored (the file then stays).
    bool RestoreSnapshot(core::World& world);
    std::string MakeSnapshotPath() const;

    void Pause();
    void Resume();
    void StepFrame();
    // Whether the simulation runs a step this frame; takes a pending single step.
    bool TakeSimulationStep();

    bool playing = false;
    bool paused = false;
    bool stepRequested = false;
    std::string snapshotPath;
    bool snapshotWritten = false;
    std::vector<EntityID> keptEntities;
    std::vector<EntityID> savedEntities;  // what the snapshot holds, in its order
    // After a restore: each saved entity's id to the id it came back with.
    std::unordered_map<EntityID, EntityID> restoredIds;
    // The selection when play started, given back at Stop.
    std::vector<EntityID> editedSelection;

    // The ids of the edited world that are alive after a restore, in their order.
    std::vector<EntityID> MapToRestored(const std::vector<EntityID>& edited, const core::World& world) const;
};

}  // namespace zorv::editor
