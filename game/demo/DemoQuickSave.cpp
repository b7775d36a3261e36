/*
 * Saves and restores the demo by adding one block of its own to an ordinary scene document.
 * Writing goes from the world to a side file, back into memory as JSON, and with the block added
 * out to the final path. Reading runs the other way: the block is parsed and checked before the
 * world is touched, and the caller gets the state back to apply once the scene has loaded.
 */
#include "game/demo/DemoQuickSave.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "asset/EngineOwnFile.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::game {
namespace {

using core::Log;
using core::LogLevel;
using json = nlohmann::json;

constexpr const char* kStateKey = "demoGame";
constexpr int kStateVersion = 1;

// Tells a missing key, a non-number and a non-finite value apart from a good one by returning
// false; out may already hold the non-finite value then, so use it only after true.
bool ReadNumber(const json& block, const char* key, double& out) {
    const auto it = block.find(key);
    if (it == block.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

bool ReadBool(const json& block, const char* key, bool& out) {
    const auto it = block.find(key);
    if (it == block.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Every field present, finite and in range, or nothing.
std::optional<DemoSaveState> StateFromJson(const json& block, std::string& why) {
    if (!block.is_object()) {
        why = "no demoGame block";
        return std::nullopt;
    }
    DemoSaveState s;
    double version = 0, score = 0, elapsed = 0, mana = 0, fireball = 0, dash = 0;
    // The version is compared as a double, so 1 and 1.0 both pass while 1.5 is refused rather than
    // truncated to 1.
    if (!ReadNumber(block, "version", version) || version != kStateVersion) {
        why = "unsupported demoGame version";
        return std::nullopt;
    }
    if (!ReadNumber(block, "score", score) || !ReadNumber(block, "elapsed", elapsed) ||
        !ReadNumber(block, "mana", mana) || !ReadNumber(block, "fireballCooldown", fireball) ||
        !ReadNumber(block, "dashCooldown", dash) || !ReadBool(block, "rainStarted", s.rainStarted) ||
        !ReadBool(block, "stormStarted", s.stormStarted)) {
        why = "demoGame block lacks a field or holds a wrong type";
        return std::nullopt;
    }
    // These bounds come before the casts because converting a double that does not fit into
    // uint32_t is undefined. A score of 4294967295 passes and 4294967296 is refused; a fraction is
    // cut off, so 12.7 loads as 12.
    if (score < 0 || score > 4294967295.0 || elapsed < 0 || mana < 0 || fireball < 0 || dash < 0 ||
        fireball > 3600 || dash > 3600 || mana > 1e6) {
        why = "demoGame value out of range";
        return std::nullopt;
    }
    s.score = static_cast<uint32_t>(score);
    s.elapsed = elapsed;
    s.mana = static_cast<float>(mana);
    s.fireballCooldown = static_cast<float>(fireball);
    s.dashCooldown = static_cast<float>(dash);
    return s;
}

}  // namespace

// An empty result is a value the write and read functions both check for and turn into an error
// line.
std::string QuickSavePath(const std::string& savedDir) {
    if (savedDir.empty()) return {};
    return savedDir + "/SaveGames/quicksave.json";
}

bool WriteQuickSave(core::World& world, const std::string& path, const DemoSaveState& state) {
    if (path.empty()) {
        Log<"App">(LogLevel::Error, "Quick Save: no Saved folder to write into");
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !platform::IsDirectory(folder) && !platform::CreateDirectories(folder)) {
        Log<"App">(LogLevel::Error, "Quick Save: could not create folder '{}'", folder);
        return false;
    }
    // The scene goes to a side file first, so a failure keeps the last good quick save.
    const std::string scenePath = path + ".scene";
    bool written = false;
    json doc;
    const asset::EngineOwnFile own(scenePath);
    // The scene is read back as JSON because the block has to be merged into its root object,
    // which is why anything but an object stops the save here. The file at path is first touched
    // by the write below.
    if (core::SaveScene(world, scenePath) && core::LoadJsonDocument(scenePath, doc) && doc.is_object()) {
        doc[kStateKey] = {{"version", kStateVersion},
                          {"score", state.score},
                          {"elapsed", state.elapsed},
                          {"mana", state.mana},
                          {"fireballCooldown", state.fireballCooldown},
                          {"dashCooldown", state.dashCooldown},
                          {"rainStarted", state.rainStarted},
                          {"stormStarted", state.stormStarted}};
        written = core::WriteDocumentFile(path, doc);
        if (!written) Log<"App">(LogLevel::Error, "Quick Save: could not write '{}'", path);
    }
    // The error_code overload does not throw, and its result is ignored: a side file that is
    // absent or cannot be removed does not change whether the save counts as written.
    std::error_code ec;
    std::filesystem::remove(scenePath, ec);
    return written;
}

std::optional<DemoSaveState> ReadQuickSave(core::World& world, const std::string& path) {
    json doc;
    // The save lies in Saved/, outside the project whose content rule the reads follow.
    const asset::EngineOwnFile own(path);
    if (path.empty() || !core::LoadJsonDocument(path, doc)) {
        Log<"App">(LogLevel::Error, "Quick Load: cannot read '{}'", path);
        return std::nullopt;
    }
    std::string why;
    // Calling find on a JSON value that is not an object would not give a usable block, so such a
    // document takes the same end iterator as one without the key. In both cases why stays empty
    // and the log line below supplies the reason.
    const auto block = doc.is_object() ? doc.find(kStateKey) : doc.end();
    std::optional<DemoSaveState> state = block == doc.end() ? std::nullopt : StateFromJson(*block, why);
    if (!state) {
        Log<"App">(LogLevel::Error, "Quick Load: '{}' refused: {}", path, why.empty() ? "no demoGame block" : why);
        return std::nullopt;
    }
    // The scene loader checks the entities before it clears the world.
    if (!core::ClearAndLoadScene(world, path)) return std::nullopt;
    return state;
}

}  // namespace zorv::game
