/*
 * Turns a list of queued entries into one pak file. Names are checked first, before the output is
 * opened. Then a provisional header, the entry contents and the entry table are written in that
 * order, and the header is rewritten once the offsets, count and flags are known. A requested seal
 * is computed last, over the finished bytes, and the file takes the target's place only at the
 * commit. A failure in any of these steps returns before that commit.
 */
#include "asset/PakWriter.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <lz4.h>

#include "asset/PakSigning.h"
#include "asset/private/ByteOrder.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

// Where one entry's content ended up. Equal stored and raw sizes mean the bytes were stored as
// they are; a smaller stored size means an LZ4 block.
struct TableRecord {
    std::string name;
    std::uint64_t offset;
    std::uint64_t storedSize;
    std::uint64_t rawSize;
    std::uint32_t crc32;
};

// The steps after the output is open; false after one error line.
bool WriteBody(const PakWriter& writer, platform::AtomicFileWriter& out, const std::string& path, std::uint32_t& recordCount) {
    auto writeFailed = [&](std::string_view what) {
        core::Log<"Asset">(LogLevel::Error, "Failed to write pak file {}: {}", path, what);
        return false;
    };

    PakHeader header;
    // This header only holds the first 32 bytes of the file. Its count may be too high and its
    // table fields are still zero, so it has to be overwritten at the end.
    header.entryCount = static_cast<std::uint32_t>(writer.entries.size());
    unsigned char rawHeader[kPakHeaderSize];
    EncodePakHeader(header, rawHeader);
    if (!out.Write(rawHeader, sizeof rawHeader)) return writeFailed("header");

    std::vector<TableRecord> records;
    records.reserve(writer.entries.size());
    // Tracks the file offset of the next entry. With stored sizes of 100 and 50 the entries start
    // at 32 and 132, and the table at 182.
    std::uint64_t position = kPakHeaderSize;
    std::vector<char> compressed;
    for (const PakWriterEntry& entry : writer.entries) {
        ByteVector fromFile;
        const ByteVector* content = &entry.bytes;
        if (!entry.sourcePath.empty()) {
            std::string refusal;
            std::optional<std::string> data = platform::ReadRegularFile(entry.sourcePath, platform::kMaxWholeFileBytes, &refusal);
            if (!data) {
                if (refusal.empty())
                    core::Log<"Asset">(LogLevel::Warning, "Skipping missing file: {}", entry.sourcePath);
                else
                    core::Log<"Asset">(LogLevel::Warning, "Skipping {}: {}", entry.sourcePath, refusal);
                // An unreadable source is not an error for the whole pak. Nothing has been written
                // for it yet, so skipping here leaves the position and the record list in step.
                continue;
            }
            fromFile.assign(data->begin(), data->end());
            content = &fromFile;
        }
        // The checksum and raw size are taken from the uncompressed content, so they describe what
        // a reader has after unpacking. The stored size starts equal to the raw size and shrinks
        // only if compression pays off.
        TableRecord record{NormalizePakEntryName(entry.name), position, content->size(), content->size(),
                           PakCrc32(content->data(), content->size())};
        const void* stored = content->data();
        // LZ4 takes its sizes as int and has an upper input limit, so larger contents are stored
        // raw, as are empty ones.
        if (writer.compress && !content->empty() && content->size() <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
            int bound = LZ4_compressBound(static_cast<int>(content->size()));
            compressed.resize(static_cast<std::size_t>(bound));
            int n = LZ4_compress_default(reinterpret_cast<const char*>(content->data()), compressed.data(),
                                         static_cast<int>(content->size()), bound);
            // Compression must save at least one byte. A 1000-byte entry that packs to 1000 stays
            // raw, because equal sizes would no longer tell the two forms apart. The flag is set
            // for the whole pak as soon as one entry is compressed.
            if (n > 0 && static_cast<std::uint64_t>(n) < record.rawSize) {
                record.storedSize = static_cast<std::uint64_t>(n);
                stored = compressed.data();
                header.flags |= kPakFlagCompressed;
            }
        }
        if (!out.Write(stored, record.storedSize)) return writeFailed(fmt::format("entry '{}'", entry.name));
        position += record.storedSize;
        records.push_back(std::move(record));
    }

    // The header holds the table offset in 32 bits, so this must be refused before the cast
    // further down cuts it off.
    if (position > UINT32_MAX) return writeFailed("the entry table would start beyond 4 GiB");
    std::string table;
    for (const TableRecord& r : records) {
        // A record takes 32 bytes plus its name, so an entry named "a.png" adds 37 bytes to the
        // table.
        detail::AppendLE32(table, static_cast<std::uint32_t>(r.name.size()));
        table += r.name;
        detail::AppendLE64(table, r.offset);
        detail::AppendLE64(table, r.storedSize);
        detail::AppendLE64(table, r.rawSize);
        detail::AppendLE32(table, r.crc32);
    }
    if (table.size() >= UINT32_MAX) return writeFailed("the entry table would reach 4 GiB");
    if (!out.Write(table.data(), table.size())) return writeFailed("entry table");

    // Counts the records really written: five queued entries with one missing source give four.
    header.entryCount = static_cast<std::uint32_t>(records.size());
    header.tableOffset = static_cast<std::uint32_t>(position);
    header.tableSize = static_cast<std::uint32_t>(table.size());
    // The signed flag has to be in the header before the seal is computed, because the hash covers
    // the header too.
    if (writer.sign) header.flags |= kPakFlagSigned;
    EncodePakHeader(header, rawHeader);
    if (!out.WriteAt(0, rawHeader, sizeof rawHeader)) return writeFailed("final header");
    recordCount = header.entryCount;
    return true;
}

// The seal covers every byte written so far, read back from the unfinished file.
bool AppendSignature(platform::AtomicFileWriter& out, const std::string& path) {
    core::Sha256::Context context;
    core::Sha256::Init(context);
    std::vector<std::uint8_t> chunk(1 << 16);
    // The size is taken before the digest is appended, so the seal does not include itself.
    const std::uint64_t size = out.Size();
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, chunk.size()));
        if (!out.ReadAt(at, chunk.data(), want)) {
            core::Log<"Asset">(LogLevel::Error, "Sign: failed to hash pak body: {}", path);
            return false;
        }
        core::Sha256::Update(context, chunk.data(), want);
        at += want;
    }
    const core::Sha256::Digest digest = core::Sha256::Final(context);
    if (!out.Write(digest.data(), digest.size())) {
        core::Log<"Asset">(LogLevel::Error, "Sign: failed to append signature to {}", path);
        return false;
    }
    return true;
}

}  // namespace

void PakWriter::AddFile(std::string_view sourcePath, std::string_view entryName) {
    // Only the path is kept; the file is read when the pak is written, so later changes to it
    // still end up in the pak.
    entries.push_back({std::string(entryName), std::string(sourcePath), {}});
}

void PakWriter::AddBytes(std::string_view entryName, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    entries.push_back({std::string(entryName), {}, ByteVector(p, p + length)});
}

bool WritePakFile(const PakWriter& writer, std::string_view pathView) {
    std::string path(pathView);
    std::unordered_set<std::string> names;
    for (const PakWriterEntry& entry : writer.entries) {
        if (!IsSafePakEntryName(entry.name)) {
            core::Log<"Asset">(LogLevel::Error, "Refusing pak entry name '{}' for {}: not a relative path inside the pak",
                               entry.name, path);
            return false;
        }
        // "a\b" and "a/b" are one name to every reader: one of them would be lost.
        if (!names.insert(NormalizePakEntryName(entry.name)).second) {
            core::Log<"Asset">(LogLevel::Error, "Refusing pak entry name '{}' for {}: another entry has the same name",
                               entry.name, path);
            return false;
        }
    }

    // Written beside the old pak and put in place whole: a reader or a kill
    // never sees half a pak, and a killed write leaves no file behind.
    platform::AtomicFileWriter out;
    if (!out.Open(path)) {
        core::Log<"Asset">(LogLevel::Error, "Failed to open pak file for writing: {}", path);
        return false;
    }
    std::uint32_t recordCount = 0;
    if (!WriteBody(writer, out, path, recordCount)) return false;
    if (writer.sign && !AppendSignature(out, path)) return false;
    if (!out.Commit()) {
        core::Log<"Asset">(LogLevel::Error, "Failed to write pak file {}: could not put it in place", path);
        return false;
    }
    core::Log<"Asset">(LogLevel::Info, "Pak file written: {} ({} entries{})", path, recordCount,
                       writer.sign ? ", signed" : "");
    return true;
}

}  // namespace zorv::asset
