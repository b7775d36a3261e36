#pragma once
// Plays one LevelSequence: keeps the playback time, wraps or stops at the end
// and applies every enabled track over the window each tick covered. Transform
// tracks write the world; everything else leaves through the hooks.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gameplay/LevelSequence.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::gameplay {

class SequencePlayer {
public:
    // Deepest nesting of subsequences evaluated; deeper sections are skipped.
    static constexpr uint32_t kMaxSubsequenceDepth = 8;

    void SetSequence(const LevelSequence* sequence);
    void Seek(float seconds);
    void StepFrames(int frames);
    void Tick(float dt, core::World& world);
    void ResetPlaybackState();
    // The entity carrying the name, or the null id.
    EntityID ResolveEntity(core::World& world, const std::string& name);

    const LevelSequence* sequence = nullptr;
    float time = 0.0f;
    bool playing = false;
    bool loop = true;
    std::unordered_set<uint64_t> firedKeys;
    std::string currentCamera;
    std::unordered_map<std::string, EntityID> entityCache;

    std::function<void(const std::string&, float)> onEvent;
    std::function<void(const std::string&, float)> onAudioCue;
    std::function<void(EntityID, const std::string&, float)> onProperty;
    std::function<void(EntityID)> onCameraCut;
    std::function<const LevelSequence*(const std::string&)> resolveSequence;

private:
    // The sequences being evaluated from the outermost player down, for the depth and cycle checks.
    struct Nesting {
        std::vector<const LevelSequence*> chain;
        std::unordered_set<std::string>* refused = nullptr;
    };
    void Advance(float dt, core::World& world, Nesting& nesting);
    void Evaluate(float from, float to, core::World& world, Nesting& nesting);
    void Fire(uint32_t track, uint32_t key, const std::function<void()>& call);

    // Subsequence paths already reported as too deep or cyclic (one warning each).
    std::unordered_set<std::string> m_refusedSubsequences;
};

}  // namespace zorv::gameplay
