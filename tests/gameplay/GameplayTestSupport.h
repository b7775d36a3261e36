#pragma once
// Small helpers for the gameplay tests: files in a temporary folder, named
// entities and a fixed-step driver.

#include <string>

#include "tests/core/TempFolder.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::test {

// Writes the bytes to a file in the folder; returns its path.
inline std::string WriteIn(const TempFolder& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir / name;
    WriteTextFile(path, bytes);
    return path;
}

inline EntityID MakeNamed(core::World& world, const char* name, const glm::vec3& position = glm::vec3(0.0f)) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    world.AddComponent(e, t);
    NameComponent n;
    core::CopyText(n.name, name);
    world.AddComponent(e, n);
    return e;
}

inline constexpr double kStep = 1.0 / 60.0;

inline void RunSteps(core::World& world, int steps, double step = kStep) {
    for (int i = 0; i < steps; ++i) world.RunSystems(step);
}

}  // namespace zorv::test
