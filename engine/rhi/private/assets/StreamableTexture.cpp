/*
 * Writes and reads ZTEX files: a 32-byte header, one 16-byte record per mip level, then the pixel
 * bytes the records point into. Saving builds the whole file in memory and hands it over in one
 * write. Reading goes through the virtual file system at three depths: header and table only, the
 * bytes of chosen levels, or the whole file. The readers share the same header and table checks,
 * so the sizes and offsets they use afterwards fit the recorded total. Nothing is kept between
 * calls, so reading one level opens and checks the file again.
 */
#include "rhi/assets/StreamableTexture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"

namespace zorv::rhi {

namespace {

// Eight 32-bit fields: the magic, a constant 1, width, height, mip count, format, a reserved word
// and the pixel byte total. A record is four: width, height, offset and size.
constexpr uint32_t kHeaderBytes = 32;
constexpr uint32_t kRecordBytes = 16;
// The largest side a texture may have, the same bound the DDS and KTX2 readers take.
constexpr uint32_t kMaxDimension = 16384;

// Level i of a w x h texture is (w >> i) x (h >> i), each side at least 1.
uint32_t LevelSide(uint32_t side, uint32_t level) { return level >= 32 ? 1u : std::max(side >> level, 1u); }

// Counts the halvings of the longer side down to 1. For 300 x 200 the sides go 300, 150, 75, 37,
// 18, 9, 4, 2, 1, so 9 levels.
uint32_t FullChainLength(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

// Built byte by byte, lowest first, so neither the machine's byte order nor the alignment of p
// matters. The caller must already know that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Header {
    uint32_t width = 0, height = 0, mipCount = 0, format = 0, total = 0;
};

// On false, h may be partly filled and must not be used.
bool ParseStreamableHeader(const uint8_t* data, size_t size, Header& h) {
    if (size < kHeaderBytes) return false;
    if (data[0] != 'Z' || data[1] != 'T' || data[2] != 'E' || data[3] != 'X' || ReadU32(data + 4) != 1) return false;
    h.width = ReadU32(data + 8);
    h.height = ReadU32(data + 12);
    h.mipCount = ReadU32(data + 16);
    h.format = ReadU32(data + 20);
    h.total = ReadU32(data + 28);  // offset 24 is reserved
    if (h.width == 0 || h.height == 0 || h.width > kMaxDimension || h.height > kMaxDimension) return false;
    // Bounding the mip count here also bounds the table: sides up to 16384 allow at most 15
    // records.
    return h.mipCount != 0 && h.mipCount <= FullChainLength(h.width, h.height) && StreamableBytesPerPixel(h.format) != 0;
}

// Every size, offset and sum is checked in 64 bits so no record can wrap past the total.
bool ParseStreamableMipTable(const uint8_t* data, size_t size, const Header& h, std::vector<StreamableMip>& mips) {
    // The whole table must be in the buffer before a record is read; 3 levels need 32 + 48 = 80
    // bytes.
    if (static_cast<uint64_t>(kHeaderBytes) + static_cast<uint64_t>(kRecordBytes) * h.mipCount > size) return false;
    mips.resize(h.mipCount);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < h.mipCount; ++i) {
        const uint8_t* r = data + kHeaderBytes + static_cast<size_t>(kRecordBytes) * i;
        StreamableMip& m = mips[i];
        m.width = ReadU32(r);
        m.height = ReadU32(r + 4);
        m.offset = ReadU32(r + 8);
        m.size = ReadU32(r + 12);
        if (m.width != LevelSide(h.width, i) || m.height != LevelSide(h.height, i)) return false;
        const uint64_t expected = static_cast<uint64_t>(StreamableBytesPerPixel(h.format)) * m.width * m.height;
        if (m.size != expected) return false;
        // Offsets count from the first pixel byte, not from the start of the file.
        if (static_cast<uint64_t>(m.offset) + m.size > h.total) return false;
        sum += m.size;
    }
    // The level sizes must add up to exactly the header's total: a full 4 x 4 chain is 64 + 16 + 4
    // = 84 bytes.
    return sum == h.total;
}

// The most levels a texture within kMaxDimension has, and so the longest
// header and table; the largest file is that texture's full chain behind them.
constexpr uint32_t kMaxLevels = 15;
// 32 + 16 * 15 = 272 bytes, enough to get the header and any valid table in one read.
constexpr uint64_t kHeadBytes = kHeaderBytes + static_cast<uint64_t>(kRecordBytes) * kMaxLevels;
constexpr uint64_t FullChainBytes() {
    uint64_t sum = 0;
    for (uint32_t level = 0; level < kMaxLevels; ++level) {
        const uint64_t side = kMaxDimension >> level;
        sum += 4 * side * side;
    }
    return sum;
}
constexpr uint64_t kMaxStreamableFileBytes = kHeadBytes + FullChainBytes();

// Reads the header and table through the file layer, which holds the path to
// the open project; the mip count is bounded by the file size before the table
// is used. `pixelBytesInFile`: what follows the table.
bool OpenStreamableTexture(std::string_view path, Header& h, std::vector<StreamableMip>& mips,
                           uint64_t& pixelBytesInFile) {
    uint64_t fileSize = 0;
    const std::optional<asset::ByteVector> head =
        asset::VirtualFileSystem::Get().ReadFileHead(path, kHeadBytes, kMaxStreamableFileBytes, &fileSize);
    if (!head || !ParseStreamableHeader(head->data(), head->size(), h)) return false;
    // The head can already contain pixel bytes when there are fewer than 15 levels, so the pixel
    // start comes from the mip count and not from the head's length. One level gives 48.
    const uint64_t tableEnd = kHeaderBytes + static_cast<uint64_t>(kRecordBytes) * h.mipCount;
    if (tableEnd > fileSize || !ParseStreamableMipTable(head->data(), head->size(), h, mips)) return false;
    // This may be less than h.total when the file is cut short. Opening still succeeds, and the
    // level readers compare their own ranges with it.
    pixelBytesInFile = fileSize - tableEnd;
    return true;
}

// Only the level's own bytes are read.
bool ReadAt(std::string_view path, uint64_t pixelStart, uint64_t offset, uint8_t* dst, uint64_t size) {
    // A short read counts as a failure, so dst is either filled completely or not touched. It must
    // have room for size bytes.
    const std::optional<asset::ByteVector> part =
        asset::VirtualFileSystem::Get().ReadFileRange(path, pixelStart + offset, size, kMaxStreamableFileBytes);
    if (!part || part->size() != size) return false;
    std::copy(part->begin(), part->end(), dst);
    return true;
}

}  // namespace

// Zero doubles as the mark of an unsupported format, which both the header check and the save test
// for.
uint32_t StreamableBytesPerPixel(uint32_t format) { return format >= 1 && format <= 4 ? 4u : 0u; }

// The product is taken in 32 bits. The largest level within kMaxDimension, 4 * 16384 * 16384 =
// 1073741824 bytes, fits.
uint32_t StreamableMipBytes(uint32_t format, uint32_t width, uint32_t height) {
    return StreamableBytesPerPixel(format) * width * height;
}

// The records are written as they stand, so the offsets in t.mips must already be relative to the
// first byte of t.pixels.
bool SaveStreamableTexture(const StreamableTexture& t, std::string_view path) {
    if (t.width == 0 || t.height == 0 || t.mips.empty()) {
        core::Log<"Core">(core::LogLevel::Error, "SaveStreamableTexture: empty texture");
        return false;
    }
    if (StreamableBytesPerPixel(t.format) == 0) {
        core::Log<"Core">(core::LogLevel::Error, "SaveStreamableTexture: unsupported format {}", t.format);
        return false;
    }
    uint64_t sum = 0;
    for (const StreamableMip& m : t.mips) sum += m.size;
    // The header stores the total in 32 bits, hence the upper limit.
    if (t.pixels.size() != sum || sum > UINT32_MAX) {
        core::Log<"Core">(core::LogLevel::Error, "SaveStreamableTexture: pixel buffer size ({}) doesn't match mip total ({})",
                          t.pixels.size(), sum);
        return false;
    }
    // A bare file name has no folder to make.
    const std::filesystem::path parent = std::filesystem::path(std::string(path)).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        // The error code is tested rather than the returned bool, which is also false when the
        // folder already exists.
        if (ec) {
            core::Log<"Core">(core::LogLevel::Error, "SaveStreamableTexture: mkdir failed for '{}': {}",
                              core::LoggedName(path), ec.message());
            return false;
        }
    }
    std::string file;
    file.reserve(kHeaderBytes + kRecordBytes * t.mips.size() + t.pixels.size());
    // The order of these writes is the layout ParseStreamableHeader reads by fixed offset, with
    // the reserved word at 24 and the total at 28. A change here needs the same change there.
    file.append("ZTEX", 4);
    PutU32(file, 1);
    PutU32(file, t.width);
    PutU32(file, t.height);
    PutU32(file, static_cast<uint32_t>(t.mips.size()));
    PutU32(file, t.format);
    PutU32(file, 0);
    PutU32(file, static_cast<uint32_t>(sum));
    for (const StreamableMip& m : t.mips) {
        PutU32(file, m.width);
        PutU32(file, m.height);
        PutU32(file, m.offset);
        PutU32(file, m.size);
    }
    file.append(reinterpret_cast<const char*>(t.pixels.data()), t.pixels.size());
    if (!platform::WriteFileAtomic(path, file)) {
        core::Log<"Core">(core::LogLevel::Error, "SaveStreamableTexture: open '{}' failed", core::LoggedName(path));
        return false;
    }
    return true;
}

// Leaves pixels empty. The pixel byte count is not compared with the table, so a result says
// nothing about whether the levels' bytes are present.
std::optional<StreamableTexture> ReadStreamableTextureHeader(std::string_view path) {
    Header h;
    StreamableTexture t;
    uint64_t pixelBytes = 0;
    if (!OpenStreamableTexture(path, h, t.mips, pixelBytes)) return std::nullopt;
    t.width = h.width;
    t.height = h.height;
    t.format = h.format;
    return t;
}

bool ReadStreamableMip(std::string_view path, uint32_t mip, std::vector<uint8_t>& out) {
    Header h;
    std::vector<StreamableMip> mips;
    uint64_t pixelBytes = 0;
    if (!OpenStreamableTexture(path, h, mips, pixelBytes)) return false;
    if (mip >= h.mipCount) return false;
    const StreamableMip& m = mips[mip];
    // Only this level has to be present. With the smallest level stored first, as MakeTestMipChain
    // lays it out, a shortened file can still serve its small levels.
    if (static_cast<uint64_t>(m.offset) + m.size > pixelBytes) return false;  // the file is cut short
    const uint64_t pixelStart = kHeaderBytes + static_cast<uint64_t>(kRecordBytes) * h.mipCount;
    // If the read below fails, out stays at this size filled with zeros, so callers must go by the
    // returned bool.
    out.assign(m.size, 0);
    return ReadAt(path, pixelStart, m.offset, out.data(), m.size);
}

// Loads the count smallest levels into one packed buffer. out is assigned only after the last read
// has succeeded, so a failure leaves it as it was.
bool ReadStreamableTailMips(std::string_view path, uint32_t count, StreamableTexture& out) {
    Header h;
    std::vector<StreamableMip> mips;
    uint64_t pixelBytes = 0;
    if (!OpenStreamableTexture(path, h, mips, pixelBytes)) return false;
    // Must come before the tail is cut: a count above the number of levels would put the start
    // iterator before the beginning of mips.
    if (count == 0 || count > h.mipCount) return false;
    std::vector<StreamableMip> tail(mips.end() - count, mips.end());
    uint64_t total = 0;
    for (const StreamableMip& m : tail) {
        if (static_cast<uint64_t>(m.offset) + m.size > pixelBytes) return false;
        total += m.size;
    }
    // Packed smallest first: the last record at 0, each earlier one after those behind it.
    uint64_t running = 0;
    // For sizes 64, 16 and 4 the offsets become 20, 4 and 0. Testing before the decrement lets an
    // unsigned index stop at zero.
    for (size_t i = tail.size(); i-- > 0;) {
        tail[i].offset = static_cast<uint32_t>(running);
        running += tail[i].size;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(total));
    const uint64_t pixelStart = kHeaderBytes + static_cast<uint64_t>(kRecordBytes) * h.mipCount;
    for (size_t i = 0; i < tail.size(); ++i) {
        // The tail's offsets now describe the packed buffer, so the place in the file has to come
        // from the untouched records in mips.
        const StreamableMip& recorded = mips[mips.size() - count + i];
        if (!ReadAt(path, pixelStart, recorded.offset, pixels.data() + tail[i].offset, recorded.size)) return false;
    }
    // These are the sides of the full texture; out.mips[0] is level mipCount - count and can be
    // smaller.
    out.width = h.width;
    out.height = h.height;
    out.format = h.format;
    out.mips = std::move(tail);
    out.pixels = std::move(pixels);
    return true;
}

std::optional<StreamableTexture> LoadStreamableTexture(std::string_view path) {
    const std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(path, kMaxStreamableFileBytes);
    if (!bytes) return std::nullopt;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    Header h;
    StreamableTexture t;
    if (!ParseStreamableHeader(data, bytes->size(), h)) return std::nullopt;
    if (!ParseStreamableMipTable(data, bytes->size(), h, t.mips)) return std::nullopt;
    const uint64_t pixelStart = kHeaderBytes + static_cast<uint64_t>(kRecordBytes) * h.mipCount;
    // The table was checked only against the recorded total. This makes sure the bytes really are
    // there before they are copied; bytes after them are ignored.
    if (pixelStart + h.total > bytes->size()) return std::nullopt;
    t.width = h.width;
    t.height = h.height;
    t.format = h.format;
    t.pixels.assign(data + pixelStart, data + pixelStart + h.total);
    return t;
}

}  // namespace zorv::rhi
