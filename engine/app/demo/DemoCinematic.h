#pragma once
// The built-in demo cinematic of "seq.test": a named cube that slides along X,
// with one event cue halfway. Used to check sequences, players and transform
// tracks without any file.

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::gameplay {
class LevelSequence;
}

namespace zorv::app {

// The remembered cube while it is alive, otherwise a new one at (0, 2, 0).
EntityID EnsureDemoCube(core::World& world, EntityID remembered);
// 3 s: "Cube Move" drives "CineCube" from x 0 to 6, "Cues" fires "midpoint" at 1.5 s.
gameplay::LevelSequence MakeDemoCinematic();

}  // namespace zorv::app
