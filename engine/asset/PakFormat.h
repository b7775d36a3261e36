#pragma once
// The ZPAK file layout shared by the reader and the writer: header, entry
// record, CRC-32, signature status and the entry-name rule.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DefaultInitAllocator.h"

namespace zorv::asset {

// Whole-file and whole-entry contents travel as byte vectors. A sized one
// starts uninitialised (every reader fills it whole); ask for zeroes with
// resize(n, 0) where they matter.
using ByteVector = std::vector<std::uint8_t, core::DefaultInitAllocator<std::uint8_t>>;

inline constexpr std::uint32_t kPakMagic = 0x4B41505Au;  // "ZPAK" read little-endian
inline constexpr std::uint32_t kPakVersion = 1;
inline constexpr std::uint32_t kPakHeaderSize = 32;
inline constexpr std::uint32_t kPakSignatureSize = 32;
inline constexpr std::uint32_t kPakFlagCompressed = 1u << 0;
inline constexpr std::uint32_t kPakFlagSigned = 1u << 2;
// Name length, name, offset, stored size, raw size, CRC-32.
inline constexpr std::uint64_t kPakRecordFixedSize = 4 + 8 + 8 + 8 + 4;

struct PakHeader {
    std::uint32_t magic = kPakMagic;
    std::uint32_t version = kPakVersion;
    std::uint32_t entryCount = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t flags = 0;
    std::uint64_t reserved = 0;
};

struct PakEntry {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t rawSize = 0;
    std::uint32_t crc32 = 0;
};

// Shared by pak files and delta paks.
enum class PakSignatureStatus : std::uint8_t {
    Valid = 0,
    Invalid = 1,
    Unsigned = 2,
    Truncated = 3,
};

const char* PakSignatureStatusName(std::uint8_t value);

// CRC-32 of zlib / IEEE 802.3 (reflected 0xEDB88320, init and final complement).
std::uint32_t PakCrc32(const void* data, std::uint64_t length);

// Entry names are normal relative paths inside the pak: not empty, no NUL
// byte, not absolute ("/x", "\x", "C:..."), and no empty, "." or ".."
// component with either separator, so every name can be read back by one name.
bool IsSafePakEntryName(std::string_view name);

// Pak and delta-pak names as tables hold them in memory and writers store
// them: every backslash a "/", the separator the file system looks up with.
// Readers apply it too, so a table written with backslashes stays readable.
std::string NormalizePakEntryName(std::string_view name);

// Little-endian header bytes <-> PakHeader.
void EncodePakHeader(const PakHeader& header, unsigned char out[kPakHeaderSize]);
PakHeader DecodePakHeader(const unsigned char in[kPakHeaderSize]);

}  // namespace zorv::asset
