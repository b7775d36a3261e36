#include "asset/PakWriter.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <lz4.h>
#include <unistd.h>

#include "asset/PakSigning.h"
#include "asset/private/BinaryFile.h"
#include "asset/private/ByteOrder.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

std::atomic<std::uint32_t> g_tempCounter{0};

std::string TempSibling(const std::string& path) {
    return fmt::format("{}.tmp{}.{}", path, static_cast<long>(::getpid()), g_tempCounter.fetch_add(1));
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

struct TableRecord {
    std::string name;
    std::uint64_t offset;
    std::uint64_t storedSize;
    std::uint64_t rawSize;
    std::uint32_t crc32;
};

// The steps after the output is open; false after one error line.
bool WriteBody(const PakWriter& writer, detail::BinaryFile& out, const std::string& path, std::uint32_t& recordCount) {
    auto writeFailed = [&](std::string_view what) {
        core::Log<"Asset">(LogLevel::Error, "Failed to write pak file {}: {}", path, what);
        return false;
    };

    PakHeader header;
    header.entryCount = static_cast<std::uint32_t>(writer.entries.size());
    unsigned char rawHeader[kPakHeaderSize];
    EncodePakHeader(header, rawHeader);
    if (!out.WriteAll(rawHeader, sizeof rawHeader)) return writeFailed("header");

    std::vector<TableRecord> records;
    records.reserve(writer.entries.size());
    std::uint64_t position = kPakHeaderSize;
    std::vector<char> compressed;
    for (const PakWriterEntry& entry : writer.entries) {
        ByteVector fromFile;
        const ByteVector* content = &entry.bytes;
        if (!entry.sourcePath.empty()) {
            std::optional<std::string> data = platform::ReadFileToString(entry.sourcePath);
            if (!data) {
                core::Log<"Asset">(LogLevel::Warning, "Skipping missing file: {}", entry.sourcePath);
                continue;
            }
            fromFile.assign(data->begin(), data->end());
            content = &fromFile;
        }
        TableRecord record{NormalizePakEntryName(entry.name), position, content->size(), content->size(),
                           PakCrc32(content->data(), content->size())};
        const void* stored = content->data();
        if (writer.compress && !content->empty() && content->size() <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
            int bound = LZ4_compressBound(static_cast<int>(content->size()));
            compressed.resize(static_cast<std::size_t>(bound));
            int n = LZ4_compress_default(reinterpret_cast<const char*>(content->data()), compressed.data(),
                                         static_cast<int>(content->size()), bound);
            if (n > 0 && static_cast<std::uint64_t>(n) < record.rawSize) {
                record.storedSize = static_cast<std::uint64_t>(n);
                stored = compressed.data();
                header.flags |= kPakFlagCompressed;
            }
        }
        if (!out.WriteAll(stored, record.storedSize)) return writeFailed(fmt::format("entry '{}'", entry.name));
        position += record.storedSize;
        records.push_back(std::move(record));
    }

    if (position > UINT32_MAX) return writeFailed("the entry table would start beyond 4 GiB");
    std::string table;
    for (const TableRecord& r : records) {
        detail::AppendLE32(table, static_cast<std::uint32_t>(r.name.size()));
        table += r.name;
        detail::AppendLE64(table, r.offset);
        detail::AppendLE64(table, r.storedSize);
        detail::AppendLE64(table, r.rawSize);
        detail::AppendLE32(table, r.crc32);
    }
    if (table.size() >= UINT32_MAX) return writeFailed("the entry table would reach 4 GiB");
    if (!out.WriteAll(table.data(), table.size())) return writeFailed("entry table");

    header.entryCount = static_cast<std::uint32_t>(records.size());
    header.tableOffset = static_cast<std::uint32_t>(position);
    header.tableSize = static_cast<std::uint32_t>(table.size());
    if (writer.sign) header.flags |= kPakFlagSigned;
    EncodePakHeader(header, rawHeader);
    if (!out.Seek(0) || !out.WriteAll(rawHeader, sizeof rawHeader)) return writeFailed("final header");
    if (!out.Finish()) return writeFailed("flush");
    recordCount = header.entryCount;
    return true;
}

bool AppendSignature(const std::string& tempPath, const std::string& path) {
    std::error_code ec;
    std::uint64_t size = std::filesystem::file_size(tempPath, ec);
    std::uint8_t digest[32];
    if (ec || !HashFilePrefix(tempPath, size, digest)) {
        core::Log<"Asset">(LogLevel::Error, "Sign: failed to hash pak body: {}", path);
        return false;
    }
    detail::BinaryFile out;
    if (!out.OpenAppend(tempPath) || !out.WriteAll(digest, sizeof digest) || !out.Finish()) {
        core::Log<"Asset">(LogLevel::Error, "Sign: failed to append signature to {}", path);
        return false;
    }
    return true;
}

}  // namespace

void PakWriter::AddFile(std::string_view sourcePath, std::string_view entryName) {
    entries.push_back({std::string(entryName), std::string(sourcePath), {}});
}

void PakWriter::AddBytes(std::string_view entryName, const void* data, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    entries.push_back({std::string(entryName), {}, ByteVector(p, p + length)});
}

bool WritePakFile(const PakWriter& writer, std::string_view pathView) {
    std::string path(pathView);
    for (const PakWriterEntry& entry : writer.entries) {
        if (!IsSafePakEntryName(entry.name)) {
            core::Log<"Asset">(LogLevel::Error, "Refusing pak entry name '{}' for {}: not a relative path inside the pak",
                               entry.name, path);
            return false;
        }
    }

    std::string tempPath = TempSibling(path);
    detail::BinaryFile out;
    if (!out.CreateNew(tempPath)) {
        core::Log<"Asset">(LogLevel::Error, "Failed to open pak file for writing: {}", path);
        return false;
    }
    std::uint32_t recordCount = 0;
    if (!WriteBody(writer, out, path, recordCount)) {
        out.Close();
        RemoveQuietly(tempPath);
        return false;
    }
    if (writer.sign && !AppendSignature(tempPath, path)) {
        RemoveQuietly(tempPath);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tempPath, path, ec);
    if (ec) {
        core::Log<"Asset">(LogLevel::Error, "Failed to write pak file {}: rename failed: {}", path, ec.message());
        RemoveQuietly(tempPath);
        return false;
    }
    core::Log<"Asset">(LogLevel::Info, "Pak file written: {} ({} entries{})", path, recordCount,
                       writer.sign ? ", signed" : "");
    return true;
}

}  // namespace zorv::asset
