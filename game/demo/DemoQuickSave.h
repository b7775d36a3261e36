#pragma once
// The demo's quick save: one scene document under the Saved folder's
// "SaveGames" holding the world plus a "demoGame" block with the state the
// scene keys do not carry (score, time, abilities, weather).

#include <cstdint>
#include <optional>
#include <string>

namespace zorv::core {
class World;
}

namespace zorv::game {

struct DemoSaveState {
    uint32_t score = 0;
    double elapsed = 0.0;
    float mana = 0.0f;
    float fireballCooldown = 0.0f;
    float dashCooldown = 0.0f;
    bool rainStarted = false;
    bool stormStarted = false;
};

// "<savedDir>/SaveGames/quicksave.json"; empty when there is no Saved folder.
std::string QuickSavePath(const std::string& savedDir);

// Writes the world and the state atomically; the folder is created. False, with one line, on failure.
bool WriteQuickSave(core::World& world, const std::string& path, const DemoSaveState& state);

// Reads and checks the whole file first; only then replaces the world's
// entities with the file's. Empty, with one line, when the file is missing or malformed.
std::optional<DemoSaveState> ReadQuickSave(core::World& world, const std::string& path);

}  // namespace zorv::game
