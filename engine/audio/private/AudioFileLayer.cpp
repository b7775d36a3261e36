/*
 * Serves miniaudio's file requests from memory. Opening reads the whole file through the virtual
 * file system into an AudioMemoryFile, whose pointer becomes the handle that the read, seek, tell,
 * info and close callbacks cast back. Those callbacks touch only that object, so each open file
 * has its own cursor. OnClose frees it, so a successful open needs exactly one close.
 */
#include "audio/private/AudioFileLayer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "audio/AudioProbe.h"

namespace zorv::audio {
namespace {

struct AudioMemoryFile {
    asset::ByteVector bytes;
    uint64_t cursor = 0;
};

ma_result OnOpen(ma_vfs*, const char* path, ma_uint32 openMode, ma_vfs_file* file) {
    if (path == nullptr || file == nullptr) return MA_INVALID_ARGS;
    *file = nullptr;
    if ((openMode & MA_OPEN_MODE_WRITE) != 0) return MA_ACCESS_DENIED;
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxAudioFileBytes);
    if (!bytes) return MA_DOES_NOT_EXIST;
    auto* memory = new (std::nothrow) AudioMemoryFile();
    if (memory == nullptr) return MA_OUT_OF_MEMORY;
    memory->bytes = std::move(*bytes);
    *file = memory;
    return MA_SUCCESS;
}

ma_result OnOpenW(ma_vfs* vfs, const wchar_t* path, ma_uint32 openMode, ma_vfs_file* file) {
    if (path == nullptr) return MA_INVALID_ARGS;
    std::string narrow;
    // Building the path or converting it can throw, and an exception must not travel up into
    // miniaudio's C code.
    try {
        narrow = std::filesystem::path(path).generic_string();
    } catch (...) {
        return MA_INVALID_ARGS;
    }
    // Where a backslash is an ordinary filename character, generic_string leaves it in place, so
    // it is replaced here.
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return OnOpen(vfs, narrow.c_str(), openMode, file);
}

ma_result OnClose(ma_vfs*, ma_vfs_file file) {
    delete static_cast<AudioMemoryFile*>(file);
    return MA_SUCCESS;
}

ma_result OnRead(ma_vfs*, ma_vfs_file file, void* dst, size_t count, size_t* bytesRead) {
    auto* memory = static_cast<AudioMemoryFile*>(file);
    // Cannot wrap below zero: reads stop at the size and OnSeek refuses positions outside the
    // file.
    const uint64_t remaining = memory->bytes.size() - memory->cursor;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, count));
    if (n > 0) std::memcpy(dst, memory->bytes.data() + memory->cursor, n);
    memory->cursor += n;
    if (bytesRead != nullptr) *bytesRead = n;
    // A short read still succeeds: with 100 bytes left and 256 wanted, 100 are copied and the next
    // call reports the end. Asking for zero bytes is not an end.
    return n == 0 && count != 0 ? MA_AT_END : MA_SUCCESS;
}

ma_result OnWrite(ma_vfs*, ma_vfs_file, const void*, size_t, size_t* written) {
    if (written != nullptr) *written = 0;
    return MA_ACCESS_DENIED;
}

ma_result OnSeek(ma_vfs*, ma_vfs_file file, ma_int64 offset, ma_seek_origin origin) {
    auto* memory = static_cast<AudioMemoryFile*>(file);
    const int64_t size = static_cast<int64_t>(memory->bytes.size());
    // Stays 0 for a seek from the start. With 1000 bytes and the cursor at 200, a relative offset
    // may run from -200 to 800; landing exactly on the end is allowed.
    int64_t base = 0;
    if (origin == ma_seek_origin_current) base = static_cast<int64_t>(memory->cursor);
    if (origin == ma_seek_origin_end) base = size;
    // Checked before adding, so a huge offset cannot wrap round into range.
    if (offset < -base || offset > size - base) return MA_BAD_SEEK;
    memory->cursor = static_cast<uint64_t>(base + offset);
    return MA_SUCCESS;
}

ma_result OnTell(ma_vfs*, ma_vfs_file file, ma_int64* cursor) {
    if (cursor != nullptr) *cursor = static_cast<ma_int64>(static_cast<AudioMemoryFile*>(file)->cursor);
    return MA_SUCCESS;
}

ma_result OnInfo(ma_vfs*, ma_vfs_file file, ma_file_info* info) {
    if (info != nullptr) info->sizeInBytes = static_cast<AudioMemoryFile*>(file)->bytes.size();
    return MA_SUCCESS;
}

}  // namespace

ma_vfs_callbacks MakeAudioFileLayer() {
    ma_vfs_callbacks callbacks{};
    callbacks.onOpen = OnOpen;
    callbacks.onOpenW = OnOpenW;
    callbacks.onClose = OnClose;
    callbacks.onRead = OnRead;
    callbacks.onWrite = OnWrite;
    callbacks.onSeek = OnSeek;
    callbacks.onTell = OnTell;
    callbacks.onInfo = OnInfo;
    return callbacks;
}

}  // namespace zorv::audio
