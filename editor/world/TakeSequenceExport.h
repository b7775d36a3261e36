#pragma once
// A take turned into a level sequence: one Transform track per captured
// entity, in order of first appearance, keyed at each frame that captured it.

#include <vector>

#include "gameplay/LevelSequence.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

struct TakeFrame;

// Tracks are named after the entity's name when it is alive and named, else
// "Entity_<index>_<generation>". Times start at the first frame's; the
// duration is at least 0.1 s. An empty take gives an empty sequence.
gameplay::LevelSequence TakeToLevelSequence(core::World& world, const std::vector<TakeFrame>& frames);

}  // namespace zorv::editor
