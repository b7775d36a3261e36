#pragma once
// Save slots: the world stored as "<directory>/<slot>.sav", through installed
// backends (the engine's scene JSON) or the service's own "VROZ" binary form.
// One process-wide instance; main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "world/World.h"

namespace zorv::gameplay {

using SaveBackend = std::function<bool(core::World&, const std::string& path)>;
// Gets the slot file's bytes, already read whole by the service.
using LoadBackend = std::function<bool(core::World&, const std::string& path, std::string_view bytes)>;
// Why the load backend would refuse these bytes; empty when it would load them. Logs nothing.
using SlotCheck = std::function<std::string(std::string_view bytes)>;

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

// Who asks for a save. Content (a project's start-up commands, a script, a
// widget) writes only slots that were not there, or that content itself wrote
// in this run: the player's own saves are never written over by it.
enum class SaveWriter : uint8_t { User, Content };

class SaveSystem {
public:
    // Largest entity count a binary save may ask the world to create.
    static constexpr uint32_t kMaxSaveEntityCount = core::World::kMaxBinaryEntityCount;

    static SaveSystem& Get();

    // Stores the folder and creates it (a failure to create is not reported here).
    void SetSaveDirectory(std::string directory);
    const std::string& GetSaveDirectory() const { return m_saveDirectory; }
    // Any may be empty; with no load backend the binary form is read. The
    // check tells the listing which files the load backend would accept.
    void SetBackends(SaveBackend save, LoadBackend load, SlotCheck check = {});
    std::string GetSlotPath(std::string_view slot) const;

    bool SaveToSlot(core::World& world, std::string_view slot, SaveWriter writer = SaveWriter::User);
    // True when the slot holds nothing, or what content saved there in this run.
    bool ContentMayWrite(std::string_view slot) const;
    // The world changes only when the whole slot file was read and accepted.
    bool LoadFromSlot(core::World& world, std::string_view slot);
    // Slot files are read whole, as regular files of at most this size.
    static constexpr uint64_t kMaxSaveFileBytes = 64ull << 20;
    // Files a listing looks at; a folder holding more is reported.
    static constexpr size_t kMaxListedSlots = 1024;

    // The ".sav" slots that would load (a usable name, a regular file within
    // the size limit, bytes the installed reader accepts), unsorted. Each file
    // left out is named in a warning. With a load backend but no check, every
    // readable file is listed.
    std::vector<SaveSlotInfo> ListSlots() const;
    bool DeleteSlot(std::string_view slot);

private:
    // Why a slot file would not load; empty when it would.
    std::string SlotFileProblem(const std::string& path) const;

    // Slots content made in this run; a save or delete by the user takes one back.
    std::unordered_set<std::string> m_contentSlots;
    std::string m_saveDirectory;
    SaveBackend m_saveBackend;
    LoadBackend m_loadBackend;
    SlotCheck m_slotCheck;
};

}  // namespace zorv::gameplay
