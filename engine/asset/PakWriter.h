#pragma once
// Write side of a ZPAK file: entries in order, each stored raw or as one LZ4
// block, the entry table at the end and an optional SHA-256 trailer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asset/PakFormat.h"

namespace zorv::asset {

struct PakWriterEntry {
    std::string name;
    std::string sourcePath;
    ByteVector bytes;
};

struct PakWriter {
    std::vector<PakWriterEntry> entries;
    bool compress = false;
    bool sign = false;

    void AddFile(std::string_view sourcePath, std::string_view entryName);
    void AddBytes(std::string_view entryName, const void* data, std::size_t length);
};

// Writes through a temporary sibling that replaces `path` only once every
// byte (and the seal, when asked) is on disk. On failure the target is left
// as it was and one error line names the cause.
bool WritePakFile(const PakWriter& writer, std::string_view path);

}  // namespace zorv::asset
