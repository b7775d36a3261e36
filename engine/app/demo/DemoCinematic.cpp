/*
 * Makes a cube entity and a three-second sequence that are tied together by name alone: the
 * transform track targets the name the cube carries. Both put the cube at (0, 2, 0) at the start,
 * so the first key does not move it. The caller keeps the cube's id and hands it back, which stops
 * repeated calls from piling up cubes.
 */
#include "app/demo/DemoCinematic.h"

#include <utility>

#include "gameplay/LevelSequence.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::app {

namespace {
constexpr const char* kCubeName = "CineCube";
}

EntityID EnsureDemoCube(core::World& world, EntityID remembered) {
    // Being alive is the whole test: a cube that was moved or renamed since is returned as it is.
    if (world.IsAlive(remembered)) return remembered;
    const EntityID cube = world.CreateEntity();
    Transform t;
    t.position = {0.0f, 2.0f, 0.0f};
    world.AddComponent(cube, t);
    NameComponent name;
    core::CopyText(name.name, kCubeName);
    world.AddComponent(cube, name);
    world.AddComponent(cube, MeshComponent{});
    return cube;
}

gameplay::LevelSequence MakeDemoCinematic() {
    gameplay::LevelSequence sequence;
    sequence.duration = 3.0f;
    sequence.fps = 30.0f;

    gameplay::SequenceTrack move;
    move.kind = static_cast<uint8_t>(gameplay::SequenceTrackType::Transform);
    move.name = "Cube Move";
    move.target = kCubeName;
    gameplay::SequenceTransformKey from;
    from.time = 0.0f;
    from.position = {0.0f, 2.0f, 0.0f};
    gameplay::SequenceTransformKey to;
    // The last key sits exactly at the sequence's duration, so the move fills it: 6 units in 3 s.
    to.time = 3.0f;
    to.position = {6.0f, 2.0f, 0.0f};
    move.transformKeys = {from, to};
    (void)sequence.AddTrack(std::move(move));

    gameplay::SequenceTrack cues;
    cues.kind = static_cast<uint8_t>(gameplay::SequenceTrackType::Event);
    cues.name = "Cues";
    // At 30 fps, 1.5 s is frame 45, so the cue falls on a whole frame.
    cues.eventKeys.push_back({1.5f, "midpoint"});
    (void)sequence.AddTrack(std::move(cues));
    return sequence;
}

}  // namespace zorv::app
