#pragma once
// The engine's first console commands, block by block, in the order start-up
// registers them (the console's built-in commands come before). Each block
// belongs to one module, which registers it when the engine asks for it; a
// module that owns no block registers its commands from its own start.

#include <cstdint>

namespace zorv::app {

enum class CommandBlock : uint8_t {
    Voice,                // voice.*: the voice module
    FramePacing,          // stat.fps, stat.frames, t.maxfps: frame pacing
    PhysicsStats,         // stat.physics: physics
    World,                // stat.entities and the entity pokes: the engine's ECS world
    TestCasters,          // r.vsm.testcaster, .add: the renderer
    PhysicsTests,         // r.fracture.test, r.shatter.test: physics
    Online,               // online
    Localization,         // loc: content
    DataTables,           // datatable: content
    Telemetry,            // telemetry
    Experiments,          // experiment
    Saves,                // save, load, saves, savedel: gameplay
    Dlc,                  // dlc.*: content
    Sequences,            // seq.*: gameplay
    SaveLoadScreen,       // screen.saveload: the screens
    TestCasterMaterials,  // r.vsm.testcaster.<material>: the renderer
    Count,
};

}  // namespace zorv::app
