#pragma once
// Read side of a ZPAK file: the header and entry table are checked and kept in
// memory; every entry read reopens the file and reads only that entry.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset/PakFormat.h"

namespace zorv::asset {

// Whether an entry's raw bytes still need their CRC-32 checked: not when they
// come from the very file whose seal matched every byte on open.
enum class PakEntryCheck : std::uint8_t { Crc32, VouchedBySeal };

// The in-memory half of an entry read: LZ4 decode when the sizes differ (a
// copy when they are equal), then the CRC-32 check unless `check` says the
// seal vouches for the bytes; `pakPath` only names the file in the log lines.
std::optional<ByteVector> DecodePakEntry(const PakEntry& entry, std::span<const std::uint8_t> stored,
                                         std::string_view pakPath, PakEntryCheck check = PakEntryCheck::Crc32);

class PakArchive {
public:
    // False without a log line when the file cannot be opened; false with one
    // line naming the cause when the header, table or seal is not sound.
    // A refused file leaves the archive as it was.
    bool ReadPakFile(std::string_view path);

    bool Contains(std::string_view name) const;
    // The raw content; empty optional for an absent name or a failed read
    // (short read, LZ4 error, CRC-32 mismatch: each logged). The CRC-32 is
    // checked unless the read came from the file whose seal matched on open,
    // unchanged since (same file, size and modification and change times).
    std::optional<ByteVector> ReadPakEntry(std::string_view name) const;
    std::vector<std::string> ListEntries() const;
    std::uint64_t StoredSize(std::string_view name) const;
    // The size the table declares for the entry's content; 0 for an absent name.
    std::uint64_t RawSize(std::string_view name) const;
    // Clears the table; path and header stay.
    void Close();

    const std::string& Path() const { return m_path; }
    // Whether the open file was signed and its seal matched every byte.
    bool IsSealed() const { return m_sealed.has_value(); }
    const PakHeader& Header() const { return m_header; }
    std::size_t EntryCount() const { return m_entries.size(); }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using EntryMap = std::unordered_map<std::string, PakEntry, NameHash, std::equal_to<>>;

    const PakEntry* Find(std::string_view name) const;

    // The identity of the file the seal was checked over, as fstat gives it.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modifiedNs = 0, changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    std::string m_path;
    PakHeader m_header;
    EntryMap m_entries;
    std::optional<FileStamp> m_sealed;
};

}  // namespace zorv::asset
