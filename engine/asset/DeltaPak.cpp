/*
 * Reads, writes and builds delta packs: a header, the payload bytes, then a table of named
 * entries. BuildDeltaPak compares two file lists and collects the added and changed bytes,
 * WriteDeltaPak lays a pack out as bytes, and ParseDeltaPak checks such bytes and takes them
 * apart. In memory an entry's offset counts from the start of the payload, on disk from the start
 * of the file, so the writer adds kDeltaHeaderSize and the parser subtracts it.
 */
#include "asset/DeltaPak.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "asset/private/ByteOrder.h"

namespace zorv::asset {
namespace {

// Every read checks that its bytes lie inside the input.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Like the other readers, a failed read leaves both the position and the output untouched.
    bool U32(std::uint32_t& v) {
        if (Remaining() < 4) return false;
        v = detail::LoadLE32(m_bytes.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool U64(std::uint64_t& v) {
        if (Remaining() < 8) return false;
        v = detail::LoadLE64(m_bytes.data() + m_pos);
        m_pos += 8;
        return true;
    }
    bool U8(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = m_bytes[m_pos++];
        return true;
    }
    // Hands out a pointer into the input, not a copy, so it is good only as long as the input
    // lives.
    bool Bytes(std::size_t n, const std::uint8_t*& out) {
        if (Remaining() < n) return false;
        out = m_bytes.data() + m_pos;
        m_pos += n;
        return true;
    }
    // Unchecked: a position past the end would make Remaining wrap to a huge number and every
    // later check pass. ParseDeltaPak tests tableOffset against the body before it calls this.
    void MoveTo(std::size_t pos) { m_pos = pos; }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

std::string_view AsText(const ByteVector& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

const char* DeltaEntryKindName(std::uint8_t value) {
    switch (value) {
        case 0: return "Add";
        case 1: return "Modify";
        case 2: return "Remove";
        default: return "?";
    }
}

const char* DeltaPakStatusName(std::uint8_t value) {
    switch (value) {
        case 0: return "Ok";
        case 1: return "BadMagic";
        case 2: return "BadVersion";
        case 3: return "Truncated";
        case 4: return "BadParentId";
        default: return "?";
    }
}

DeltaPakParseResult ParseDeltaPak(std::span<const std::uint8_t> body) {
    DeltaPakParseResult result;
    auto fail = [&](DeltaPakStatus status) {
        result.status = status;
        return result;
    };
    Cursor in(body);
    std::uint32_t magic = 0, version = 0, entryCount = 0, tableOffset = 0, tableSize = 0, reserved = 0;
    if (!in.U32(magic)) return fail(DeltaPakStatus::Truncated);
    // Tested before the version, so foreign data reports BadMagic; input under four bytes reports
    // Truncated.
    if (magic != kDeltaMagic) return fail(DeltaPakStatus::BadMagic);
    if (!in.U32(version)) return fail(DeltaPakStatus::Truncated);
    if (version != kDeltaVersion) return fail(DeltaPakStatus::BadVersion);
    if (!in.U32(entryCount) || !in.U32(tableOffset) || !in.U32(tableSize) || !in.U32(reserved))
        return fail(DeltaPakStatus::Truncated);
    const std::uint8_t* parent = nullptr;
    if (!in.Bytes(kDeltaParentIdSize, parent)) return fail(DeltaPakStatus::Truncated);
    // The id is padded with zeros, so the length is found from the end; an id that fills the field
    // has no terminator.
    std::size_t parentLength = kDeltaParentIdSize;
    while (parentLength > 0 && parent[parentLength - 1] == 0) --parentLength;
    result.pak.parentId.assign(reinterpret_cast<const char*>(parent), parentLength);

    // The sum is taken in 64 bits, since 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
    // The lower bound keeps the payload range below from running backwards.
    if (tableOffset < kDeltaHeaderSize || std::uint64_t(tableOffset) + tableSize > body.size())
        return fail(DeltaPakStatus::Truncated);
    result.pak.payload.assign(body.begin() + kDeltaHeaderSize, body.begin() + tableOffset);

    // From here on the pack is partly filled, so a failure empties it before returning.
    auto failInTable = [&]() {
        result.pak = DeltaPak{};
        return fail(DeltaPakStatus::Truncated);
    };
    in.MoveTo(tableOffset);
    // Each record needs at least 21 bytes, so a count the input cannot hold
    // is refused before anything is reserved for it.
    if (std::uint64_t(entryCount) * 21 > in.Remaining()) return failInTable();
    result.pak.entries.reserve(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        std::uint32_t nameLength = 0;
        const std::uint8_t* name = nullptr;
        std::uint8_t kind = 0;
        std::uint64_t offset = 0, size = 0;
        // The operands run left to right in the order of the fields. Four bytes of length, one of
        // kind and eight each for offset and size make the 21 of a record with an empty name.
        if (!in.U32(nameLength) || !in.Bytes(nameLength, name) || !in.U8(kind) || !in.U64(offset) || !in.U64(size))
            return failInTable();
        DeltaEntry entry;
        entry.name = NormalizePakEntryName({reinterpret_cast<const char*>(name), nameLength});
        entry.kind = static_cast<DeltaEntryKind>(kind);
        if (entry.kind != DeltaEntryKind::Remove) {
            // The data must lie between header and table. The size is compared with the room left,
            // because offset + size could wrap. An empty file may sit right at tableOffset.
            if (offset < kDeltaHeaderSize || offset > tableOffset || size > tableOffset - offset) return failInTable();
            entry.offset = offset - kDeltaHeaderSize;
            entry.size = size;
        }
        result.pak.entries.push_back(std::move(entry));
    }
    result.status = DeltaPakStatus::Ok;
    return result;
}

ByteVector WriteDeltaPak(const DeltaPak& pak) {
    std::string out;
    out.reserve(kDeltaHeaderSize + pak.payload.size());
    detail::AppendLE32(out, kDeltaMagic);
    detail::AppendLE32(out, kDeltaVersion);
    detail::AppendLE32(out, static_cast<std::uint32_t>(pak.entries.size()));
    // Table offset and size are not known yet and are filled in at the end; the third zero is the
    // reserved field.
    detail::AppendLE32(out, 0);
    detail::AppendLE32(out, 0);
    detail::AppendLE32(out, 0);
    // A longer id is cut and a shorter one padded. Nothing else is added before the payload, so
    // kDeltaHeaderSize has to equal the six 4-byte fields plus kDeltaParentIdSize.
    std::string parent = pak.parentId.substr(0, kDeltaParentIdSize);
    parent.resize(kDeltaParentIdSize, '\0');
    out += parent;
    out += AsText(pak.payload);
    const auto tableOffset = static_cast<std::uint32_t>(out.size());
    for (const DeltaEntry& e : pak.entries) {
        detail::AppendLE32(out, static_cast<std::uint32_t>(e.name.size()));
        out += NormalizePakEntryName(e.name);
        out.push_back(static_cast<char>(e.kind));
        bool removed = e.kind == DeltaEntryKind::Remove;
        detail::AppendLE64(out, removed ? 0 : kDeltaHeaderSize + e.offset);
        detail::AppendLE64(out, removed ? 0 : e.size);
    }
    // Taken after the last append, since growing the string may move its buffer. Magic, version
    // and entry count fill bytes 0 to 11, which puts the table offset at 12 and its size at 16.
    auto* raw = reinterpret_cast<unsigned char*>(out.data());
    detail::StoreLE32(raw + 12, tableOffset);
    detail::StoreLE32(raw + 16, static_cast<std::uint32_t>(out.size() - tableOffset));
    return ByteVector(out.begin(), out.end());
}

DeltaPak BuildDeltaPak(const std::vector<DeltaSourceFile>& before, const std::vector<DeltaSourceFile>& after,
                       const std::string& parentId, DeltaBuildStats* stats) {
    // Names compare as the tables will store them; the last occurrence of a
    // name stands for it.
    auto names = [](const std::vector<DeltaSourceFile>& list) {
        std::vector<std::string> out;
        out.reserve(list.size());
        for (const DeltaSourceFile& f : list) out.push_back(NormalizePakEntryName(f.name));
        return out;
    };
    // The index maps hold views into these two vectors, so the vectors must outlive the maps and
    // stay unchanged.
    const std::vector<std::string> beforeNames = names(before);
    const std::vector<std::string> afterNames = names(after);
    auto index = [](const std::vector<std::string>& list) {
        std::unordered_map<std::string_view, std::size_t> map;
        map.reserve(list.size());
        // A later index overwrites an earlier one, which is how the last occurrence comes to stand
        // for the name.
        for (std::size_t i = 0; i < list.size(); ++i) map[list[i]] = i;
        return map;
    };
    auto beforeIndex = index(beforeNames);
    auto afterIndex = index(afterNames);

    DeltaPak pak;
    pak.parentId = parentId;
    DeltaBuildStats counts;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const DeltaSourceFile& file = after[i];
        const std::string& name = afterNames[i];
        // Skips all but the last file of a name: with a, b, a the index holds 2 for a, so file 0
        // is passed over. The name is in the map already, so [] adds nothing.
        if (afterIndex[name] != i) continue;
        auto old = beforeIndex.find(name);
        DeltaEntryKind kind = DeltaEntryKind::Add;
        if (old != beforeIndex.end()) {
            // Equal bytes need no entry, as the file is still found in the older data; only the
            // count records it.
            if (before[old->second].bytes == file.bytes) {
                ++counts.unchanged;
                continue;
            }
            kind = DeltaEntryKind::Modify;
        }
        // The entry has to be added before its bytes, while the payload size is still the file's
        // start: after 100 bytes, a file of 20 gets offset 100 and the next one 120.
        pak.entries.push_back({name, kind, pak.payload.size(), file.bytes.size()});
        pak.payload.insert(pak.payload.end(), file.bytes.begin(), file.bytes.end());
        ++(kind == DeltaEntryKind::Add ? counts.added : counts.modified);
        counts.payloadBytes += file.bytes.size();
    }
    // Removals follow the added and modified entries, one per name even where the old list repeats
    // it.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::string& name = beforeNames[i];
        if (beforeIndex[name] != i) continue;
        if (afterIndex.count(name) == 0) {
            pak.entries.push_back({name, DeltaEntryKind::Remove, 0, 0});
            ++counts.removed;
        }
    }
    // Overwrites the caller's counts; it does not add to them.
    if (stats) *stats = counts;
    return pak;
}

}  // namespace zorv::asset
