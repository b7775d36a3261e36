#pragma once
// Small helpers for the gameplay tests: a temporary folder removed afterwards,
// whole-file writes, named entities and a fixed-step driver.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("zorv_gameplay_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path m_path;
};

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
