/*
 * Reads the section table of a 64-bit little-endian ELF file to find its GNU build id and whether
 * it carries debug information. The header gives the table's place, the table gives the sections,
 * and the name table is loaded before sections can be told apart by name. Reads go through one
 * bounds-checked reader, so a truncated or damaged file ends in an early return.
 */
#include "platform/ElfDebugIdentity.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace zorv::platform {
namespace {

constexpr std::uint32_t kSectionNote = 7;
constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::uint32_t kNoteGnuBuildId = 3;
constexpr std::uint64_t kMaxSectionCount = 65535;
// These caps bound the memory that a damaged size field can ask for.
constexpr std::uint64_t kMaxNoteBytes = 1u << 20;
constexpr std::uint64_t kMaxNameTableBytes = 1u << 24;

// Random access to a file by offset. One that cannot be opened has size 0, so reading even a
// single byte from it fails.
class Reader {
public:
    explicit Reader(std::string_view path) : m_in(std::string(path), std::ios::binary) {
        if (!m_in) return;
        m_in.seekg(0, std::ios::end);
        const std::streamoff end = m_in.tellg();
        m_size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    std::uint64_t Size() const { return m_size; }
    bool Read(std::uint64_t offset, void* out, std::uint64_t length) {
        // Written as a subtraction so that huge values cannot wrap: with size 100, offset 90 and
        // length 20, 20 exceeds the 10 bytes left.
        if (offset > m_size || length > m_size - offset) return false;
        // An earlier short read leaves the stream in a failed state, in which seeking would not
        // work.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(static_cast<char*>(out), static_cast<std::streamsize>(length));
        return static_cast<std::uint64_t>(m_in.gcount()) == length;
    }
    template <typename T>
    bool Get(std::uint64_t offset, T& out) {
        std::uint8_t bytes[sizeof(T)];
        if (!Read(offset, bytes, sizeof(T))) return false;
        std::memcpy(&out, bytes, sizeof(T));  // little-endian host, little-endian file
        return true;
    }

private:
    std::ifstream m_in;
    std::uint64_t m_size = 0;
};

struct Section {
    std::uint32_t name = 0, type = 0;
    std::uint64_t offset = 0, size = 0;
};

// The build id in one note section; empty when it holds none.
std::string BuildIdInNotes(const std::vector<std::uint8_t>& notes) {
    std::size_t at = 0;
    // `at` never passes the end, which keeps this unsigned subtraction from wrapping. A note
    // starts with three 4-byte words.
    while (notes.size() - at >= 12) {
        std::uint32_t nameSize, descSize, type;
        std::memcpy(&nameSize, &notes[at], 4);
        std::memcpy(&descSize, &notes[at + 4], 4);
        std::memcpy(&type, &notes[at + 8], 4);
        at += 12;
        // Name and descriptor are each padded to 4 bytes, so 5 becomes 8 and 20 stays 20. Widening
        // first keeps sizes near the 32-bit limit from wrapping to 0.
        const std::uint64_t namePadded = (static_cast<std::uint64_t>(nameSize) + 3) & ~std::uint64_t{3};
        const std::uint64_t descPadded = (static_cast<std::uint64_t>(descSize) + 3) & ~std::uint64_t{3};
        // The descriptor is checked without its padding, so a last note lacking the padding is
        // still accepted.
        if (namePadded > notes.size() - at || descSize > notes.size() - at - namePadded) return {};
        // The size of 4 counts the terminating zero, which is compared as well.
        const bool gnu = nameSize == 4 && std::memcmp(&notes[at], "GNU", 4) == 0;
        if (gnu && type == kNoteGnuBuildId && descSize > 0)
            return std::string(reinterpret_cast<const char*>(&notes[at + namePadded]), descSize);
        if (descPadded > notes.size() - at - namePadded) return {};
        at += namePadded + descPadded;
    }
    return {};
}

}  // namespace

ElfDebugIdentity ReadElfDebugIdentity(std::string_view path) {
    ElfDebugIdentity identity;
    Reader file(path);
    std::uint8_t ident[16];
    if (file.Size() < 64 || !file.Read(0, ident, sizeof ident)) return identity;
    // After the magic bytes, 2 means the 64-bit class and 1 little-endian data; the field offsets
    // below hold only for that class.
    if (std::memcmp(ident, "\x7f" "ELF", 4) != 0 || ident[4] != 2 || ident[5] != 1) return identity;
    std::uint64_t tableOffset = 0;
    std::uint16_t entrySize = 0, count = 0, namesIndex = 0;
    if (!file.Get(0x28, tableOffset) || !file.Get(0x3A, entrySize) || !file.Get(0x3C, count) ||
        !file.Get(0x3E, namesIndex))
        return identity;
    // An entry must hold at least the 64 bytes of the standard layout. Larger ones work, since the
    // loop steps by the file's own entry size.
    if (entrySize < 64 || count == 0 || count > kMaxSectionCount || namesIndex >= count) return identity;

    std::vector<Section> sections(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint64_t at = tableOffset + static_cast<std::uint64_t>(i) * entrySize;
        Section& s = sections[i];
        // The first test catches a table offset so large that the sum wrapped.
        if (at < tableOffset || !file.Get(at, s.name) || !file.Get(at + 4, s.type) || !file.Get(at + 0x18, s.offset) ||
            !file.Get(at + 0x20, s.size))
            return identity;
    }
    const Section& namesSection = sections[namesIndex];
    if (namesSection.size > kMaxNameTableBytes) return identity;
    std::string names(static_cast<std::size_t>(namesSection.size), '\0');
    if (!file.Read(namesSection.offset, names.data(), namesSection.size)) return identity;

    for (const Section& s : sections) {
        // The string's own terminator bounds a name that runs to the end of the table. An offset
        // outside it gives an empty name.
        const std::string_view name =
            s.name < names.size() ? std::string_view(names.c_str() + s.name) : std::string_view();
        // A section of the no-bits type has a size but no bytes in the file, so it does not count
        // as debug information.
        if (name == ".debug_info" && s.type != kSectionNoBits && s.size > 0) identity.hasDebugInfo = true;
        // The first build id found wins; oversized note sections are passed over.
        if (s.type == kSectionNote && identity.buildId.empty() && s.size <= kMaxNoteBytes) {
            std::vector<std::uint8_t> notes(static_cast<std::size_t>(s.size));
            if (!file.Read(s.offset, notes.data(), s.size)) return ElfDebugIdentity{};
            identity.buildId = BuildIdInNotes(notes);
        }
    }
    // Validity rests on the build id alone: a file with debug information but no id has
    // `hasDebugInfo` set and is still not valid.
    identity.valid = !identity.buildId.empty();
    return identity;
}

}  // namespace zorv::platform
