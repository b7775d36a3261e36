#pragma once
// Level sequences in the running game: named playback (Play/Stop) and
// auto-play for entities with a SequenceComponent, sharing one cache of loaded
// documents and four hooks. Main thread only; hooks must not start or stop
// sequences on the same runtime.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "gameplay/LevelSequence.h"
#include "gameplay/SequencePlayer.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

class SequenceRuntime {
public:
    struct RunningSequence {
        std::string path;
        std::unique_ptr<SequencePlayer> player;
        bool cameraHeld = false;
    };

    bool Play(const std::string& path, bool loop);
    void Stop(const std::string& path);
    void StopAll();
    bool IsPlaying(const std::string& path) const;
    // Ends every player of the path and forgets it; an empty path means every path.
    void InvalidateSequence(const std::string& path);
    // Loads on first use; a failed path is warned about once and then refused silently.
    // `sceneNamed`: a scene or sequence names the path, so it must stay inside the open project.
    const LevelSequence* LoadSequence(const std::string& path, bool sceneNamed = false);
    void Tick(core::World& world, float dt);

    std::function<void(const std::string&, float)> onEvent;
    std::function<void(const std::string&, float)> onAudioCue;
    std::function<void(EntityID)> onCameraCut;
    std::function<void(EntityID, const std::string&, float)> onProperty;

    std::unordered_map<std::string, std::unique_ptr<LevelSequence>> sequences;
    std::unordered_set<std::string> failedPaths;
    std::unordered_map<std::string, RunningSequence> namedPlayers;
    std::unordered_map<EntityID, RunningSequence> entityPlayers;
    std::unordered_set<EntityID> finishedEntities;

private:
    std::unique_ptr<SequencePlayer> MakePlayer(const LevelSequence* sequence, bool loop, bool& cameraHeld);
    void ReleasePlayer(RunningSequence& entry);
};

}  // namespace zorv::gameplay
