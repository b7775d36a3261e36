#pragma once
// Save slots: the world stored as "<directory>/<slot>.sav", through installed
// backends (the engine's scene JSON) or the service's own "VROZ" binary form.
// One process-wide instance; main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/World.h"

namespace zorv::gameplay {

using SaveBackend = std::function<bool(core::World&, const std::string&)>;
using LoadBackend = std::function<bool(core::World&, const std::string&)>;

// One listed slot, and the body of the binary file's header.
struct SaveSlotInfo {
    char name[64] = {};
    int64_t timestamp = 0;  // seconds since 1970-01-01 UTC
    double reservedValue = 0.0;
    uint8_t reservedBytes[256] = {};
};

// Slot names become file names: empty names, names over 63 bytes (the header's
// room), and names with "/", "\\", "..", ":" or control characters are refused.
// Returns the cause, or an empty string for a usable name.
std::string SaveSlotNameProblem(std::string_view slot);

class SaveSystem {
public:
    // Largest entity count a binary save may ask the world to create.
    static constexpr uint32_t kMaxSaveEntityCount = core::World::kMaxBinaryEntityCount;

    static SaveSystem& Get();

    // Stores the folder and creates it (a failure to create is not reported here).
    void SetSaveDirectory(std::string directory);
    const std::string& GetSaveDirectory() const { return m_saveDirectory; }
    // Either may be empty; with none installed the binary form is used.
    void SetBackends(SaveBackend save, LoadBackend load);
    std::string GetSlotPath(std::string_view slot) const;

    bool SaveToSlot(core::World& world, std::string_view slot);
    // The world changes only when the whole slot file was read and accepted.
    bool LoadFromSlot(core::World& world, std::string_view slot);
    // The ".sav" slots whose names could be loaded, unsorted.
    std::vector<SaveSlotInfo> ListSlots() const;
    bool DeleteSlot(std::string_view slot);

private:
    std::string m_saveDirectory;
    SaveBackend m_saveBackend;
    LoadBackend m_loadBackend;
};

}  // namespace zorv::gameplay
