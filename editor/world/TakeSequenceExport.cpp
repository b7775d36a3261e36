/*
 * Turns a take, stored frame by frame, into a level sequence stored entity by entity: one
 * transform track for each captured id, with a key for each frame that holds it. Tracks come in
 * the order the ids first appear. The world is consulted only for names, so entities that no
 * longer exist are exported as well.
 */
#include "editor/world/TakeSequenceExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "editor/world/TakeRecorder.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Uses the name the entity has at export time. A dead, unnamed or empty-named one is labelled from
// its id: index 12 with generation 3 gives "Entity_12_3".
std::string EntityLabel(core::World& world, EntityID id) {
    if (world.IsAlive(id) && world.HasComponent<NameComponent>(id)) {
        const NameComponent& name = world.GetComponent<NameComponent>(id);
        const size_t length = strnlen(name.name, sizeof(name.name));
        if (length > 0) return std::string(name.name, length);
    }
    char label[48];
    std::snprintf(label, sizeof(label), "Entity_%u_%u", id.index, id.generation);
    return label;
}

}  // namespace

gameplay::LevelSequence TakeToLevelSequence(core::World& world, const std::vector<TakeFrame>& frames) {
    gameplay::LevelSequence sequence;
    if (frames.empty()) return sequence;
    const float first = static_cast<float>(frames.front().t);
    // A take of one frame spans no time, so the duration is held to at least 0.1 seconds.
    sequence.duration = std::max(static_cast<float>(frames.back().t) - first, 0.1f);
    sequence.fps = 60.0f;
    std::map<uint64_t, uint32_t> trackOf;
    for (const TakeFrame& frame : frames) {
        // Times are shifted to start at zero: frames at 0.5 and 2.5 get keys at 0 and 2, which
        // matches the duration of 2.
        const float rel = static_cast<float>(frame.t) - first;
        const size_t n = std::min(frame.entities.size(), frame.transforms.size());
        for (size_t i = 0; i < n; ++i) {
            const EntityID id = frame.entities[i];
            // Looked up by id and not by label, so two entities of the same name keep separate
            // tracks.
            auto found = trackOf.find(id.Value());
            if (found == trackOf.end()) {
                gameplay::SequenceTrack track;
                track.kind = static_cast<uint8_t>(gameplay::SequenceTrackType::Transform);
                track.name = track.target = EntityLabel(world, id);
                // Stores the track's index, not a pointer, because adding further tracks may move
                // them in memory.
                found = trackOf.emplace(id.Value(), sequence.AddTrack(std::move(track))).first;
            }
            const Transform& t = frame.transforms[i];
            sequence.tracks[found->second].transformKeys.push_back({rel, t.position, t.rotation, t.scale});
        }
    }
    return sequence;
}

}  // namespace zorv::editor
