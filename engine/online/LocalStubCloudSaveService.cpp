/*
 * Stores each slot as two files in the signed-in user's folder: the raw bytes and a small JSON
 * description with name, time, size and SHA-256. Upload writes the bytes and then the description,
 * and Download returns the bytes only if they agree with it. List and GetInfo read descriptions
 * alone, so they say nothing about the state of the data. Nothing is cached: each call asks the
 * identity service for the user again and goes to the disk.
 */
#include "online/LocalStubCloudSaveService.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"
#include "platform/FileSystem.h"

namespace zorv::online {

namespace fs = std::filesystem;
using nlohmann::json;
using core::LogLevel;

namespace {

// The limit Download passes to its file read, 268,435,456 bytes; the data is held in memory whole.
constexpr std::uint64_t kMaxSlotBytes = 256ull * 1024 * 1024;
// A slot's description is a handful of short members.
constexpr std::uint64_t kMaxMetaBytes = 1024 * 1024;
// A slot's description: a name, a time, a size and a hash.
constexpr core::DocumentBounds kMetaBounds{.maxBytes = kMaxMetaBytes, .maxDepth = 8, .maxValues = 4096};
// A listing reads at most this many descriptions, whatever lies in the folder.
constexpr std::size_t kMaxListedSlots = 1024;

// Missing members become empty or 0, but a member of the wrong type throws, so callers need a try
// block around this.
std::optional<CloudSaveInfo> InfoFrom(const json& document) {
    if (!local::IsDocumentOf(document, "cloudSaveSlot")) return std::nullopt;
    CloudSaveInfo info;
    info.name = document.value("name", std::string());
    info.timestamp = document.value("timestamp", std::uint64_t{0});
    info.sizeBytes = document.value("sizeBytes", std::uint64_t{0});
    info.contentHash = document.value("contentHash", std::string());
    return info;
}

// The size limit applies before parsing and the depth and value limits during it. An absent file
// and a malformed one both give nullopt.
std::optional<json> ReadMeta(const std::string& path) {
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxMetaBytes);
    if (!text) return std::nullopt;
    return core::ParseJsonDocument(*text, kMetaBounds);
}

}  // namespace

LocalStubCloudSaveService::LocalStubCloudSaveService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {}

// An empty result means nobody is signed in. Callers test for it before building a slot path,
// which would otherwise start at the file system root.
std::string LocalStubCloudSaveService::UserDirectory() const {
    if (!m_identity || !m_identity->IsSignedIn()) return {};
    // The escape leaves no "." or "..": the folder always lies inside "cloud".
    return m_root + "/cloud/" + local::SanitizeFileName(m_identity->GetLocalUser().uid);
}

std::string LocalStubCloudSaveService::SlotDataPath(std::string_view slot) const {
    return UserDirectory() + "/" + local::SanitizeFileName(slot) + ".bin";
}

std::string LocalStubCloudSaveService::SlotMetaPath(std::string_view slot) const {
    return UserDirectory() + "/" + local::SanitizeFileName(slot) + ".meta.json";
}

bool LocalStubCloudSaveService::Upload(std::string_view slot, const std::vector<std::uint8_t>& data) {
    const std::string folder = UserDirectory();
    if (folder.empty() || slot.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        core::Log<"Core">(LogLevel::Error, "LocalStubCloudSaveService::Upload: mkdir failed for '{}': {}", folder,
                          ec.message());
        return false;
    }
    // A view of the caller's bytes without a copy, used for both the write and the hash; an empty
    // vector gives an empty view.
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    const std::string dataPath = SlotDataPath(slot);
    // The data goes first, so a new slot is not listed until its bytes are in place. If the
    // description then fails to be written over an older one, Download finds that changed bytes do
    // not match and returns nothing.
    if (!platform::WriteFileAtomic(dataPath, bytes)) {
        core::Log<"Core">(LogLevel::Error, "LocalStubCloudSaveService::Upload: open bin '{}' failed", dataPath);
        return false;
    }
    // The slot's own name is kept here because the file name holds only its escaped form, and List
    // reports this one.
    const json meta = {{"contentHash", core::Sha256::ToHex(core::Sha256::Hash(bytes))},
                       {"name", std::string(slot)},
                       {"sizeBytes", static_cast<std::uint64_t>(data.size())},
                       {"timestamp", local::NowSeconds()},
                       {"type", "cloudSaveSlot"},
                       {"version", 1}};
    const std::string metaPath = SlotMetaPath(slot);
    // A slot name that is not valid UTF-8 would make dump throw by default; with replace, the bad
    // bytes become replacement characters.
    const std::string text = meta.dump(2, ' ', false, json::error_handler_t::replace);
    if (!platform::WriteFileAtomic(metaPath, text)) {
        core::Log<"Core">(LogLevel::Error, "LocalStubCloudSaveService::Upload: open meta '{}' failed", metaPath);
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> LocalStubCloudSaveService::Download(std::string_view slot) {
    if (UserDirectory().empty() || slot.empty()) return std::nullopt;
    const std::string dataPath = SlotDataPath(slot);
    const std::optional<std::string> bytes = platform::ReadRegularFile(dataPath, kMaxSlotBytes);
    if (!bytes) return std::nullopt;
    const std::optional<CloudSaveInfo> info = GetInfo(slot);
    // The size is compared first, so a file of the wrong length is refused without hashing it. A
    // description lacking its hash cannot pass either, as an empty string never equals 64 hex
    // digits.
    if (!info || info->sizeBytes != bytes->size() || info->contentHash != core::Sha256::ToHex(core::Sha256::Hash(*bytes))) {
        core::Log<"Core">(LogLevel::Warning,
                          "LocalStubCloudSaveService::Download: '{}' does not match its description (size or hash)",
                          dataPath);
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::vector<CloudSaveInfo> LocalStubCloudSaveService::List() {
    std::vector<CloudSaveInfo> out;
    const std::string folder = UserDirectory();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return out;
    const std::string suffix = ".meta.json";
    std::size_t read = 0;
    // The error_code forms keep the walk from throwing. An error part-way ends the loop, and the
    // slots found so far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        // The length test keeps the subtraction below from wrapping and drops a file named just
        // ".meta.json". For "a.meta.json", 11 characters against a suffix of 10, the comparison
        // starts at position 1.
        if (!it->is_regular_file(typeError) || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Counted before the read, so unreadable and damaged descriptions use up the limit too.
        // The 1024th is still read; the 1025th logs the warning and ends the listing.
        if (++read > kMaxListedSlots) {
            core::Log<"Core">(LogLevel::Warning,
                              "LocalStubCloudSaveService::List: '{}' holds more than {} slot descriptions; the rest "
                              "are not listed",
                              folder, kMaxListedSlots);
            break;
        }
        const std::string path = it->path().string();
        const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxMetaBytes);
        if (!text) continue;
        // Caught inside the loop, so a damaged description costs only its own entry.
        try {
            std::string why;
            const std::optional<json> document = core::ParseJsonDocument(*text, kMetaBounds, &why);
            if (!document) throw std::runtime_error(why);
            if (std::optional<CloudSaveInfo> info = InfoFrom(*document); info && !info->name.empty())
                out.push_back(std::move(*info));
        } catch (const std::exception& e) {
            core::Log<"Core">(LogLevel::Warning, "LocalStubCloudSaveService::List: parse '{}' failed: {}", path, e.what());
        }
    }
    // Directory order is unspecified; sorting by name gives callers a stable list.
    std::sort(out.begin(), out.end(), [](const CloudSaveInfo& a, const CloudSaveInfo& b) { return a.name < b.name; });
    return out;
}

// Nullopt covers signed out, an empty slot name, no description and a damaged one alike; unlike
// List, this logs nothing itself.
std::optional<CloudSaveInfo> LocalStubCloudSaveService::GetInfo(std::string_view slot) {
    if (UserDirectory().empty() || slot.empty()) return std::nullopt;
    const std::optional<json> document = ReadMeta(SlotMetaPath(slot));
    if (!document) return std::nullopt;
    try {
        return InfoFrom(*document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool LocalStubCloudSaveService::Delete(std::string_view slot) {
    if (UserDirectory().empty() || slot.empty()) return false;
    std::error_code dataError, metaError;
    // The description first, so a slot never lists without its data.
    const bool meta = fs::remove(SlotMetaPath(slot), metaError);
    const bool data = fs::remove(SlotDataPath(slot), dataError);
    // Removing a file that does not exist returns false without an error, so the result is true if
    // either file was there and removed, which also clears up a slot left with only one of them.
    return data || meta;
}

}  // namespace zorv::online
