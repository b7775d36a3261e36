/*
 * Models a delta as a list of named entries over one shared payload buffer: an entry holds no
 * bytes itself, only an offset and a size. Parsing turns body bytes into a DeltaPak plus a status,
 * and writing goes the other way. CheckDeltaPak cuts a valid seal off before it hands the body to
 * the parser.
 */
#pragma once
// Delta paks ("ZDPK"): the added, modified and removed files between a
// released pak and a newer state of its content, as one body of bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "asset/PakFormat.h"

namespace zorv::asset {

inline constexpr std::uint32_t kDeltaMagic = 0x4B50445Au;  // "ZDPK" read little-endian
inline constexpr std::uint32_t kDeltaVersion = 1;
inline constexpr std::uint32_t kDeltaHeaderSize = 88;
inline constexpr std::size_t kDeltaParentIdSize = 64;

// A cast can put other byte values in here, so the trusted loader tests each entry for these three
// before accepting a delta.
enum class DeltaEntryKind : std::uint8_t { Add = 0, Modify = 1, Remove = 2 };

struct DeltaEntry {
    std::string name;
    DeltaEntryKind kind = DeltaEntryKind::Add;
    // With offset 100 and size 20 the entry covers payload bytes 100 to 119.
    std::uint64_t offset = 0;  // into DeltaPak::payload
    std::uint64_t size = 0;
    bool operator==(const DeltaEntry&) const = default;
};

struct DeltaPak {
    std::string parentId;
    std::vector<DeltaEntry> entries;
    ByteVector payload;
    // Entries compare in list order, so the same entries in another order make unequal paks.
    bool operator==(const DeltaPak&) const = default;
};

enum class DeltaPakStatus : std::uint8_t { Ok = 0, BadMagic = 1, BadVersion = 2, Truncated = 3, BadParentId = 4 };

struct DeltaPakParseResult {
    // Starts as Ok, so a failing path has to set it explicitly.
    DeltaPakStatus status = DeltaPakStatus::Ok;
    DeltaPak pak;
};

struct DeltaBuildStats {
    std::uint32_t added = 0;
    std::uint32_t modified = 0;
    std::uint32_t removed = 0;
    std::uint32_t unchanged = 0;
    std::uint64_t payloadBytes = 0;
};

struct DeltaSourceFile {
    std::string name;
    ByteVector bytes;
};

DeltaPakParseResult ParseDeltaPak(std::span<const std::uint8_t> body);
ByteVector WriteDeltaPak(const DeltaPak& pak);
DeltaPak BuildDeltaPak(const std::vector<DeltaSourceFile>& before, const std::vector<DeltaSourceFile>& after,
                       const std::string& parentId, DeltaBuildStats* stats);

const char* DeltaEntryKindName(std::uint8_t value);
const char* DeltaPakStatusName(std::uint8_t value);

}  // namespace zorv::asset
