/*
 * Opens a pak file, checks its layout before keeping any of it, and then serves single entries by
 * name. ReadPakFile sets the path, header, entry map and optional seal stamp only after its checks
 * have passed, and lookups and reads work from that state. ReadPakEntry finds the entry, reads its
 * stored bytes from the file and either returns them directly or hands them to DecodePakEntry for
 * LZ4. The seal stamp links opening and reading: a read from a file that still has that stamp
 * skips the CRC-32 check.
 */
#include "asset/PakArchive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include <lz4.h>

#include "asset/PakSigning.h"
#include "asset/private/BinaryFile.h"
#include "asset/private/ByteOrder.h"
#include "asset/private/PrefixHash.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

// LZ4 cannot expand a block by more than this factor; a larger raw size is a
// damaged table, refused before anything is allocated for it.
constexpr std::uint64_t kMaxLz4Ratio = 255;

// Equal sizes mark an entry stored uncompressed, so they pass at any value, zero included. A
// compressed entry needs two nonzero sizes within the ratio: 10 stored bytes allow a raw size of
// 2550 but not 2551.
bool SizesPlausible(const PakEntry& e) {
    if (e.storedSize == e.rawSize) return true;
    if (e.storedSize == 0 || e.rawSize == 0) return false;
    // This bound makes the casts to int in DecodePakEntry lossless and keeps the 64-bit product
    // below from overflowing, so it has to come first.
    if (e.storedSize > static_cast<std::uint64_t>(LZ4_MAX_INPUT_SIZE) ||
        e.rawSize > static_cast<std::uint64_t>(LZ4_MAX_INPUT_SIZE))
        return false;
    return e.rawSize <= e.storedSize * kMaxLz4Ratio;
}

void LogDamaged(std::string_view path, const std::string& cause) {
    core::Log<"Asset">(LogLevel::Error, "Damaged pak file {}: {}", path, cause);
}

// A template because FileStamp is a private type of PakArchive that this free function cannot
// name; the member functions pass it in.
template <typename Stamp>
Stamp StampOf(const struct stat& s) {
    // The values follow the declaration order of FileStamp's fields. Seconds and nanoseconds
    // become one count: 2 s and 5 ns give 2000000005.
    return Stamp{static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino),
                 static_cast<std::uint64_t>(s.st_size),
                 std::int64_t(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec,
                 std::int64_t(s.st_ctim.tv_sec) * 1'000'000'000 + s.st_ctim.tv_nsec};
}

}  // namespace

bool PakArchive::ReadPakFile(std::string_view pathView) {
    std::string path(pathView);
    // A device or a pipe is never read as a pak (it could be endless or block).
    if (!platform::IsRegularFile(path)) {
        // A path that does not exist fails silently; only something present of the wrong kind is
        // logged.
        if (platform::PathExists(path)) core::Log<"Asset">(LogLevel::Error, "Invalid pak file: {}: not a regular file", path);
        return false;
    }
    detail::BinaryFile file;
    if (!file.OpenRead(path)) return false;
    // Taken before anything is read: a file that changes while its table and
    // seal are read is not vouched for by the seal.
    struct stat opened {};
    // A failed stat does not stop the open. It only prevents a seal stamp from being kept, so
    // later reads check their CRC-32.
    const bool statted = file.Stat(opened);

    std::uint64_t fileSize = 0;
    unsigned char raw[kPakHeaderSize];
    if (!file.Size(fileSize) || !file.Seek(0) || !file.ReadExact(raw, sizeof raw)) {
        core::Log<"Asset">(LogLevel::Error, "Invalid pak file: {}", path);
        return false;
    }
    PakHeader header = DecodePakHeader(raw);
    if (header.magic != kPakMagic || header.version != kPakVersion) {
        core::Log<"Asset">(LogLevel::Error, "Invalid pak file: {}", path);
        return false;
    }

    // Widened before the addition because both fields are stored in 32 bits: offset 0xFFFFFFF0
    // plus size 0x20 would wrap to 0x10 in 32-bit arithmetic.
    const std::uint64_t tableEnd = std::uint64_t(header.tableOffset) + header.tableSize;
    if (header.tableOffset < kPakHeaderSize || tableEnd > fileSize) {
        LogDamaged(path, fmt::format("entry table ({} bytes at {}) lies outside the file of {} bytes",
                                     header.tableSize, header.tableOffset, fileSize));
        return false;
    }
    const bool isSigned = (header.flags & kPakFlagSigned) != 0;
    // The table must end the file, or be followed by exactly one trailer when the signed flag is
    // set. An exact match refuses both cut files and files with bytes appended.
    const std::uint64_t expectedSize = tableEnd + (isSigned ? kPakSignatureSize : 0);
    if (fileSize != expectedSize) {
        LogDamaged(path, isSigned && fileSize < expectedSize
                             ? std::string("signature trailer missing")
                             : fmt::format("file is {} bytes, its layout needs {}", fileSize, expectedSize));
        return false;
    }
    // The count comes from the file, so it is bounded by the table size, and through it by the
    // file size, before it sizes the reserve below.
    if (std::uint64_t(header.entryCount) * kPakRecordFixedSize > header.tableSize) {
        LogDamaged(path, fmt::format("{} entries cannot fit a table of {} bytes", header.entryCount, header.tableSize));
        return false;
    }

    std::vector<unsigned char> table(header.tableSize);
    if (!file.Seek(header.tableOffset) || !file.ReadExact(table.data(), table.size())) {
        LogDamaged(path, "short read of the entry table");
        return false;
    }

    // Filled locally and moved into m_entries at the end, so a bad record can return without
    // touching the entries already held.
    EntryMap entries;
    entries.reserve(header.entryCount);
    std::uint64_t cursor = 0;
    for (std::uint32_t i = 0; i < header.entryCount; ++i) {
        // The cursor never passes the table's end, so this subtraction cannot wrap, whereas adding
        // a length from the file to the cursor might.
        if (table.size() - cursor < kPakRecordFixedSize) {
            LogDamaged(path, fmt::format("entry record {} runs past the table", i));
            return false;
        }
        std::uint32_t nameLength = detail::LoadLE32(table.data() + cursor);
        // kPakRecordFixedSize counts the 4-byte name length as well as the fields after the name,
        // hence both subtractions of 4. A record with a 10-byte name takes 10 +
        // kPakRecordFixedSize bytes.
        if (table.size() - cursor - 4 < std::uint64_t(nameLength) + (kPakRecordFixedSize - 4)) {
            LogDamaged(path, fmt::format("entry record {} has a name of {} bytes that runs past the table", i,
                                         nameLength));
            return false;
        }
        cursor += 4;
        PakEntry entry;
        // Normalized before the name and duplicate checks, so both see the form that becomes the
        // key: "a\b" and "a/b" count as the same entry.
        entry.name = NormalizePakEntryName({reinterpret_cast<const char*>(table.data() + cursor), nameLength});
        cursor += nameLength;
        entry.offset = detail::LoadLE64(table.data() + cursor);
        entry.storedSize = detail::LoadLE64(table.data() + cursor + 8);
        entry.rawSize = detail::LoadLE64(table.data() + cursor + 16);
        entry.crc32 = detail::LoadLE32(table.data() + cursor + 24);
        cursor += kPakRecordFixedSize - 4;

        if (!IsSafePakEntryName(entry.name)) {
            LogDamaged(path, fmt::format("entry name '{}' is not a relative path inside the pak", entry.name));
            return false;
        }
        // The second comparison keeps the subtraction in the third from wrapping. Offset plus
        // stored size is never computed, since two 64-bit values from the file could overflow. An
        // empty entry may sit exactly at the table's offset.
        if (entry.offset < kPakHeaderSize || entry.offset > header.tableOffset ||
            entry.storedSize > header.tableOffset - entry.offset) {
            LogDamaged(path, fmt::format("entry '{}' lies outside the payload area", entry.name));
            return false;
        }
        if (!SizesPlausible(entry)) {
            LogDamaged(path, fmt::format("entry '{}' has impossible sizes (stored {}, raw {})", entry.name,
                                         entry.storedSize, entry.rawSize));
            return false;
        }
        // The key needs its own string because the entry, which keeps its name for log lines, is
        // moved into the map with it.
        std::string key = entry.name;
        if (entries.contains(key)) {
            LogDamaged(path, fmt::format("entry name '{}' appears more than once", key));
            return false;
        }
        entries.emplace(std::move(key), std::move(entry));
    }
    // The records must use up the table exactly, which also catches an entry count that is too
    // low.
    if (cursor != table.size()) {
        LogDamaged(path, fmt::format("entry table holds {} bytes beyond its {} records", table.size() - cursor,
                                     header.entryCount));
        return false;
    }

    std::optional<FileStamp> sealed;
    if (isSigned) {
        // Hashed through the stream the table came from, so the digest is of this file.
        std::uint8_t digest[32];
        std::uint8_t trailer[kPakSignatureSize];
        // The digest covers everything before the trailer, header and table included. The
        // subtraction cannot wrap because the size check above already required room for the
        // trailer.
        if (!file.Seek(0) || !detail::HashPrefix(file, fileSize - kPakSignatureSize, digest) ||
            !file.Seek(fileSize - kPakSignatureSize) || !file.ReadExact(trailer, sizeof trailer)) {
            LogDamaged(path, "short read of the signed body");
            return false;
        }
        // Only the first 32 bytes of the trailer, the length of the digest, are compared here.
        if (std::memcmp(digest, trailer, sizeof digest) != 0) {
            LogDamaged(path, "signature does not match its contents");
            return false;
        }
        struct stat after {};
        // The stamp is kept only if both stats succeeded and agree. Otherwise the archive still
        // opens, but IsSealed is false and reads check their CRC-32.
        if (statted && file.Stat(after) && StampOf<FileStamp>(opened) == StampOf<FileStamp>(after))
            sealed = StampOf<FileStamp>(after);
    }

    // No check can fail from here on. The seal is assigned even when empty, so a stamp from a
    // previously opened file cannot vouch for this one.
    m_path = std::move(path);
    m_header = header;
    m_entries = std::move(entries);
    m_sealed = sealed;
    core::Log<"Asset">(LogLevel::Info, "Pak file opened: {} ({} entries)", m_path, m_entries.size());
    return true;
}

// The name is matched as given, without normalizing, so callers use forward slashes. The pointer
// leads into m_entries and is valid only until Close or the next successful ReadPakFile. The
// transparent hash avoids a temporary string.
const PakEntry* PakArchive::Find(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool PakArchive::Contains(std::string_view name) const {
    return Find(name) != nullptr;
}

std::uint64_t PakArchive::StoredSize(std::string_view name) const {
    const PakEntry* e = Find(name);
    // An empty entry also gives 0; Contains tells it apart from an absent one.
    return e ? e->storedSize : 0;
}

std::uint64_t PakArchive::RawSize(std::string_view name) const {
    const PakEntry* e = Find(name);
    return e ? e->rawSize : 0;
}

// The order is that of the hash map, so a caller that needs a stable list has to sort it.
std::vector<std::string> PakArchive::ListEntries() const {
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const auto& [name, entry] : m_entries) names.push_back(name);
    return names;
}

// With the table empty every lookup misses, so the path that stays is no longer read. Dropping the
// stamp makes IsSealed false.
void PakArchive::Close() {
    m_entries.clear();
    m_sealed.reset();
}

namespace {

// Runs over the raw content, after any decompression, so it covers the decoded result as well as
// the bytes read.
bool CrcMatches(const PakEntry& entry, const ByteVector& content, std::string_view pakPath) {
    if (PakCrc32(content.data(), content.size()) == entry.crc32) return true;
    core::Log<"Asset">(LogLevel::Error, "CRC-32 mismatch for entry '{}' in {}", core::LoggedName(entry.name), pakPath);
    return false;
}

// Compressed bytes are read into a buffer each thread keeps, so an entry read
// allocates only the result it hands out. A block larger than what is kept
// gets a buffer of its own, released after the read.
constexpr std::size_t kKeptStoredBytes = std::size_t(4) << 20;

// The pointer from Get is either the thread's kept buffer, which the next small Get on that thread
// may overwrite or free, or m_own, freed with this object. It must not be held beyond the read,
// nor may two small buffers be in use on one thread.
class StoredBytes {
public:
    std::uint8_t* Get(std::size_t size) {
        if (size <= kKeptStoredBytes) {
            thread_local std::unique_ptr<std::uint8_t[]> kept;
            thread_local std::size_t keptSize = 0;
            if (keptSize < size) {
                // Doubling avoids many small growth steps, and the cap bounds what a thread keeps:
                // with 3 MiB kept and 3.5 MiB requested, the new buffer is 4 MiB, not 6.
                std::size_t grown = std::min(kKeptStoredBytes, std::max(size, keptSize * 2));
                // Freed first so that old and new buffers never exist together. The size is zeroed
                // before allocating, so if that throws, the next call sees an empty buffer and
                // allocates again.
                kept.reset();
                keptSize = 0;
                kept = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
                keptSize = grown;
            }
            return kept.get();
        }
        m_own = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        return m_own.get();
    }

private:
    std::unique_ptr<std::uint8_t[]> m_own;
};

}  // namespace

std::optional<ByteVector> PakArchive::ReadPakEntry(std::string_view name) const {
    const PakEntry* e = Find(name);
    if (!e) return std::nullopt;
    // Set by each read: whether the bytes came from the sealed file, unchanged.
    PakEntryCheck check = PakEntryCheck::Crc32;
    auto readStored = [&](void* into) {
        struct stat seen {};
        detail::RangeRead r = detail::ReadFileRange(m_path, e->offset, into, e->storedSize, m_sealed ? &seen : nullptr);
        if (r == detail::RangeRead::Short)
            core::Log<"Asset">(LogLevel::Error, "Short read of entry '{}' in {}", core::LoggedName(e->name), m_path);
        // A differing stamp is no error: the bytes are still used, but the check stays at Crc32.
        // Without a seal no stat is requested at all.
        if (m_sealed && StampOf<FileStamp>(seen) == *m_sealed) check = PakEntryCheck::VouchedBySeal;
        return r == detail::RangeRead::Ok;
    };
    // Both the result and the stored buffer can throw on allocation; the caller gets an empty
    // optional, as for other failed reads.
    try {
        if (e->storedSize == e->rawSize) {
            // Stored as it is: read straight into the result.
            ByteVector content(e->rawSize);
            if (!readStored(content.data())) return std::nullopt;
            if (check == PakEntryCheck::Crc32 && !CrcMatches(*e, content, m_path)) return std::nullopt;
            return content;
        }
        StoredBytes buffer;
        std::uint8_t* stored = buffer.Get(e->storedSize);
        if (!readStored(stored)) return std::nullopt;
        return DecodePakEntry(*e, {stored, e->storedSize}, m_path, check);
    } catch (const std::bad_alloc&) {
        core::Log<"Asset">(LogLevel::Error, "Out of memory reading entry '{}' ({} bytes) in {}",
                           core::LoggedName(e->name), e->rawSize, m_path);
        return std::nullopt;
    }
}

// The function-level try covers the whole body. Its handler can still use the parameters, but not
// the local content.
std::optional<ByteVector> DecodePakEntry(const PakEntry& entry, std::span<const std::uint8_t> stored,
                                         std::string_view pakPath, PakEntryCheck check) try {
    ByteVector content;
    if (entry.storedSize == entry.rawSize) {
        content.assign(stored.begin(), stored.end());
    } else {
        // The archive checked these sizes on open; a caller's own entry may not be.
        if (!SizesPlausible(entry) || stored.size() != entry.storedSize) {
            core::Log<"Asset">(LogLevel::Error, "LZ4 decompress failed for entry '{}'", core::LoggedName(entry.name));
            return std::nullopt;
        }
        content.resize(entry.rawSize);
        int n = LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), reinterpret_cast<char*>(content.data()),
                                    static_cast<int>(stored.size()), static_cast<int>(entry.rawSize));
        // A negative result means malformed input. A block that decodes to 90 bytes where the
        // table says 100 is refused too, as the rest of the buffer would hold no decoded data.
        if (n < 0 || static_cast<std::uint64_t>(n) != entry.rawSize) {
            core::Log<"Asset">(LogLevel::Error, "LZ4 decompress failed for entry '{}'", core::LoggedName(entry.name));
            return std::nullopt;
        }
    }
    if (check == PakEntryCheck::Crc32 && !CrcMatches(entry, content, pakPath)) return std::nullopt;
    return content;
} catch (const std::bad_alloc&) {
    core::Log<"Asset">(LogLevel::Error, "Out of memory reading entry '{}' ({} bytes) in {}",
                       core::LoggedName(entry.name), entry.rawSize, pakPath);
    return std::nullopt;
}

}  // namespace zorv::asset
