/*
 * Saves, loads, lists and deletes worlds as one file per named slot. Saving, loading and deleting
 * check the slot name before using its path, because GetSlotPath only joins text. Worlds go
 * through the installed backends when there are any, otherwise through a fixed header followed by
 * the world's own binary block. Listing applies the same file checks as loading, but needs no
 * world. m_contentSlots links the operations that write: a successful save or delete updates it,
 * and it lets content overwrite what it saved earlier.
 */
#include "gameplay/SaveSystem.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "world/ByteStream.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::gameplay {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {

constexpr uint32_t kSaveMagic = 0x5A4F5256u;  // "VROZ" as a little-endian u32
constexpr uint32_t kSaveVersion = 1;
// Magic 4, version 4, name 64, timestamp 8, reserved value 8 and reserved bytes 256 make 344. The
// loader looks for the world block at this offset, so a change to AppendHeader or to the arrays in
// SaveSlotInfo must change it too.
constexpr size_t kHeaderBytes = 344;
// Three u32 values: the block's magic, one the check skips, and the entity count.
constexpr size_t kWorldBlockBytes = 12;

void AppendHeader(core::ByteWriter& out, const SaveSlotInfo& info) {
    out.WriteU32(kSaveMagic);
    out.WriteU32(kSaveVersion);
    out.Append(info.name, sizeof(info.name));
    uint8_t le[8];
    const uint64_t time = static_cast<uint64_t>(info.timestamp);
    // Bytes go out lowest first, whatever the machine's own order: 0x0102 is stored as 02 01 and
    // six zeros.
    for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(time >> (8 * i));
    out.Append(le, 8);
    uint64_t value = 0;
    // The double's bits are copied into an integer because shifts do not work on a double; its
    // value is not converted.
    std::memcpy(&value, &info.reservedValue, 8);
    for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(value >> (8 * i));
    out.Append(le, 8);
    out.Append(info.reservedBytes, sizeof(info.reservedBytes));
}

// Both refusals stop a load; they differ in the message LoadFromSlot logs.
enum class BinaryCheck { Loadable, ForeignHeader, Damaged };

// Everything the binary reader checks before the world is touched: a short
// file, a foreign block or a count past the service's limit.
BinaryCheck CheckBinarySave(std::string_view bytes, std::string& why) {
    core::ByteReader in{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0};
    const uint32_t magic = in.ReadU32();
    const uint32_t version = in.ReadU32();
    // Compared before the length, so a small file of another kind is called foreign rather than
    // cut short.
    if (magic != kSaveMagic || version != kSaveVersion) {
        why = "not a save game";
        return BinaryCheck::ForeignHeader;
    }
    // 344 + 12: a file under 356 bytes cannot hold the header and the three values read below.
    if (bytes.size() < kHeaderBytes + kWorldBlockBytes) {
        why = "the file ends early";
        return BinaryCheck::Damaged;
    }
    // Skips the name, timestamp and reserved fields, which play no part in deciding whether the
    // file loads.
    in.position = kHeaderBytes;
    const uint32_t blockMagic = in.ReadU32();
    (void)in.ReadU32();
    const uint32_t count = in.ReadU32();
    if (blockMagic != kSaveMagic) {
        why = "the world block is damaged";
        return BinaryCheck::Damaged;
    }
    if (count > SaveSystem::kMaxSaveEntityCount) {
        why = std::to_string(count) + " entities exceed the limit (" +
              std::to_string(SaveSystem::kMaxSaveEntityCount) + ")";
        return BinaryCheck::Damaged;
    }
    return BinaryCheck::Loadable;
}

int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string SaveSlotNameProblem(std::string_view slot) {
    if (slot.empty()) return "empty name";
    // One of the 64 bytes is kept for the terminating zero.
    if (slot.size() > sizeof(SaveSlotInfo::name) - 1) return "longer than 63 bytes";
    if (slot.find('/') != std::string_view::npos || slot.find('\\') != std::string_view::npos)
        return "contains a path separator";
    // Refused anywhere in the name, so "a..b" fails as well as "..".
    if (slot.find("..") != std::string_view::npos) return "contains \"..\"";
    if (slot.find(':') != std::string_view::npos) return "contains ':'";
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
    // pass for control characters.
    for (const char c : slot)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "contains a control character";
    return {};
}

namespace {

// One error line for a refused name; true when the name is usable.
bool CheckSlotName(const char* operation, std::string_view slot) {
    const std::string problem = SaveSlotNameProblem(slot);
    if (problem.empty()) return true;
    core::Log<"Gameplay">(LogLevel::Error, "{}: refused save slot name '{}': {}", operation, core::LoggedName(slot), problem);
    return false;
}

}  // namespace

SaveSystem& SaveSystem::Get() {
    static SaveSystem instance;
    return instance;
}

void SaveSystem::SetSaveDirectory(std::string directory) {
    // What content made was made in the old folder.
    if (directory != m_saveDirectory) m_contentSlots.clear();
    m_saveDirectory = std::move(directory);
    // An empty directory is stored but creates nothing; SaveToSlot then refuses and ListSlots
    // returns an empty list.
    if (!m_saveDirectory.empty()) (void)platform::CreateDirectories(m_saveDirectory);
}

// All three are replaced together, so an argument left empty removes what was installed. Saving
// and loading choose their form separately: with a save backend alone, loads still expect the
// binary form.
void SaveSystem::SetBackends(SaveBackend save, LoadBackend load, SlotCheck check) {
    m_saveBackend = std::move(save);
    m_loadBackend = std::move(load);
    m_slotCheck = std::move(check);
}

// "saves" and "slot1" give "saves/slot1.sav". The name is not checked here.
std::string SaveSystem::GetSlotPath(std::string_view slot) const {
    std::string path = m_saveDirectory;
    if (!path.empty() && path.back() != '/') path += '/';
    path += slot;
    path += ".sav";
    return path;
}

bool SaveSystem::ContentMayWrite(std::string_view slot) const {
    if (m_contentSlots.count(std::string(slot))) return true;
    // Whatever lies there (a file, a link, a folder) is not content's to replace.
    std::error_code ec;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // occupied. A missing file may come back with or without an error code, and the return handles
    // both. Any other error counts as occupied, so content is refused when the path cannot be
    // examined.
    const fs::file_status there = fs::symlink_status(GetSlotPath(slot), ec);
    return ec ? ec == std::errc::no_such_file_or_directory : !fs::exists(there);
}

bool SaveSystem::SaveToSlot(core::World& world, std::string_view slot, SaveWriter writer) {
    if (m_saveDirectory.empty()) {
        core::Log<"Gameplay">(LogLevel::Error, "Save directory not set");
        return false;
    }
    if (!CheckSlotName("SaveToSlot", slot)) return false;
    const std::string path = GetSlotPath(slot);
    const std::string name(slot);
    // Asked before either form of saving starts, so the rule also holds when a backend does the
    // writing.
    if (writer == SaveWriter::Content && !ContentMayWrite(slot)) {
        core::Log<"Gameplay">(LogLevel::Error,
                              "SaveToSlot: slot '{}' not written: it holds a save content did not make in this run",
                              core::LoggedName(slot));
        return false;
    }
    // A slot the user saves is the user's from then on, whoever made it first.
    const auto saved = [&] {
        // Reached only after a successful write, so a failed save leaves the slot's ownership as
        // it was.
        if (writer == SaveWriter::Content) m_contentSlots.insert(name);
        else m_contentSlots.erase(name);
        core::Log<"Gameplay">(LogLevel::Info, "Game saved to slot '{}'", core::LoggedName(slot));
        return true;
    };
    // The backend gets the path and has to produce the file itself; nothing more is written here
    // after it returns.
    if (m_saveBackend) {
        if (!m_saveBackend(world, path)) {
            core::Log<"Gameplay">(LogLevel::Error, "Save backend failed for slot '{}'", core::LoggedName(slot));
            return false;
        }
        return saved();
    }
    SaveSlotInfo info;
    core::CopyText(info.name, slot);
    info.timestamp = SecondsNow();
    core::ByteWriter out;
    AppendHeader(out, info);
    // The whole save is built in memory first, so a world that fails to serialize leaves the
    // slot's present file as it was.
    if (!world.SerializeBinaryHeader(out)) {
        core::Log<"Gameplay">(LogLevel::Error, "Failed to serialize world for save '{}'", core::LoggedName(slot));
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size());
    if (!platform::WriteFileAtomic(path, bytes)) {
        core::Log<"Gameplay">(LogLevel::Error, "Failed to write save file '{}'", core::LoggedName(path));
        return false;
    }
    return saved();
}

bool SaveSystem::LoadFromSlot(core::World& world, std::string_view slot) {
    if (!CheckSlotName("LoadFromSlot", slot)) return false;
    const std::string path = GetSlotPath(slot);
    std::string refusal;
    // Read before a reader is chosen, so the size limit applies to the backend and the binary form
    // alike.
    const std::optional<std::string> data = platform::ReadRegularFile(path, kMaxSaveFileBytes, &refusal);
    if (!data) {
        if (refusal.empty())
            core::Log<"Gameplay">(LogLevel::Error, "Save file not found: '{}'", core::LoggedName(path));
        else
            core::Log<"Gameplay">(LogLevel::Error, "Invalid save file format in '{}': {}", core::LoggedName(path),
                                  core::LoggedName(refusal));
        return false;
    }
    if (m_loadBackend) {
        if (!m_loadBackend(world, path, *data)) {
            core::Log<"Gameplay">(LogLevel::Error, "Load backend failed for slot '{}'", core::LoggedName(slot));
            return false;
        }
        core::Log<"Gameplay">(LogLevel::Info, "Game loaded from slot '{}'", core::LoggedName(slot));
        return true;
    }
    std::string why;
    // Each refusal returns before the world is used, so a rejected file leaves the running game
    // unchanged.
    switch (CheckBinarySave(*data, why)) {
    case BinaryCheck::ForeignHeader:
        core::Log<"Gameplay">(LogLevel::Error, "Invalid save file format in '{}'", core::LoggedName(path));
        return false;
    case BinaryCheck::Damaged:
        core::Log<"Gameplay">(LogLevel::Error, "Failed to deserialize world from save '{}': {}", core::LoggedName(slot),
                              core::LoggedName(why));
        return false;
    case BinaryCheck::Loadable:
        break;
    }
    // Starts at the world block, so the world reads for itself the magic and count that were just
    // checked.
    core::ByteReader in{reinterpret_cast<const uint8_t*>(data->data()), data->size(), kHeaderBytes};
    if (!world.DeserializeBinaryHeader(in)) {
        core::Log<"Gameplay">(LogLevel::Error, "Failed to deserialize world from save '{}'", core::LoggedName(slot));
        return false;
    }
    core::Log<"Gameplay">(LogLevel::Info, "Game loaded from slot '{}'", core::LoggedName(slot));
    return true;
}

// Follows LoadFromSlot's order: read the file, then ask whichever reader is installed. The two
// must stay in step, or the listing would offer slots that fail to load.
std::string SaveSystem::SlotFileProblem(const std::string& path) const {
    std::string refusal;
    const std::optional<std::string> data = platform::ReadRegularFile(path, kMaxSaveFileBytes, &refusal);
    if (!data) return refusal.empty() ? "cannot be read" : refusal;
    // With a load backend the binary check is skipped, because a file in the backend's own format
    // would fail it.
    if (m_loadBackend) return m_slotCheck ? m_slotCheck(*data) : std::string();
    std::string why;
    return CheckBinarySave(*data, why) == BinaryCheck::Loadable ? std::string() : why;
}

std::vector<SaveSlotInfo> SaveSystem::ListSlots() const {
    std::vector<SaveSlotInfo> slots;
    if (m_saveDirectory.empty() || !platform::IsDirectory(m_saveDirectory)) return slots;
    std::error_code ec;
    size_t examined = 0;
    // The error_code forms keep a folder that cannot be read from throwing. An error ends the walk
    // and is logged below, and the slots found so far are still returned.
    for (fs::directory_iterator it(m_saveDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError) continue;
        const fs::path& file = it->path();
        // Only ".sav" files are ever loaded, and only under a name the service accepts.
        if (file.extension().string() != ".sav") continue;
        const std::string stem = file.stem().string();
        if (!SaveSlotNameProblem(stem).empty()) continue;
        // Each file is read whole: a folder of thousands must not stall the caller.
        if (++examined > kMaxListedSlots) {
            core::Log<"Gameplay">(LogLevel::Warning,
                                  "ListSlots: more than {} save files in '{}'; the rest are not listed",
                                  kMaxListedSlots, m_saveDirectory);
            break;
        }
        // A slot that cannot load is not offered: loading it would only fail.
        if (const std::string problem = SlotFileProblem(file.string()); !problem.empty()) {
            core::Log<"Gameplay">(LogLevel::Warning, "ListSlots: '{}' is not a loadable save: {}", file.string(),
                                  problem);
            continue;
        }
        SaveSlotInfo info;
        core::CopyText(info.name, stem);
        // The time comes from the file itself, not the binary header, so saves written by a
        // backend have one too. If it cannot be read, the timestamp stays 0.
        const fs::file_time_type written = it->last_write_time(entryError);
        if (!entryError) {
            // The file clock's epoch is not 1970: shift by the two clocks' present difference.
            const auto age = fs::file_time_type::clock::now() - written;
            // A file written 60 seconds ago gets the present Unix time less 60.
            info.timestamp = SecondsNow() - std::chrono::duration_cast<std::chrono::seconds>(age).count();
        }
        slots.push_back(info);
    }
    if (ec)
        core::Log<"Gameplay">(LogLevel::Warning, "ListSlots: cannot walk '{}': {}", m_saveDirectory, ec.message());
    core::Log<"Gameplay">(LogLevel::Debug, "Found {} save slots in '{}'", slots.size(), m_saveDirectory);
    return slots;
}

bool SaveSystem::DeleteSlot(std::string_view slot) {
    if (!CheckSlotName("DeleteSlot", slot)) return false;
    const std::string path = GetSlotPath(slot);
    // fs::remove would also delete an empty folder, so anything that is not a regular file is
    // turned away first.
    if (!platform::IsRegularFile(path)) {
        core::Log<"Gameplay">(LogLevel::Warning, "Save file not found for deletion: '{}'", core::LoggedName(path));
        return false;
    }
    std::error_code ec;
    // remove returns false with no error when the file has gone since the test above, so both
    // results are checked.
    if (!fs::remove(path, ec) || ec) {
        core::Log<"Gameplay">(LogLevel::Error, "Failed to delete save '{}': {}", slot,
                              ec ? ec.message() : std::string("nothing removed"));
        return false;
    }
    // If the record stayed, content could overwrite a save that later reached this name by other
    // means.
    m_contentSlots.erase(std::string(slot));
    core::Log<"Gameplay">(LogLevel::Info, "Save '{}' deleted", core::LoggedName(slot));
    return true;
}

}  // namespace zorv::gameplay
