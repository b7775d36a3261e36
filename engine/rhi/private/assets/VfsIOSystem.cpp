/*
 * Serves Assimp's file calls from the virtual file system. Open reads a whole file into memory and
 * hands it to a new stream, whose reads and seeks only move a position through those bytes. The
 * stream must come back through Close, which deletes it.
 */
#include "rhi/private/assets/VfsIOSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "asset/VirtualFileSystem.h"

namespace zorv::rhi {

size_t VfsIOStream::Read(void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    // Only whole elements are read: with 10 bytes left and a size of 4, n is 2 and the position
    // moves by 8. Seek keeps the position within the data, so the subtraction cannot wrap.
    const size_t n = std::min(count, (m_bytes.size() - m_position) / size);
    if (n) std::memcpy(buffer, m_bytes.data() + m_position, n * size);
    m_position += n * size;
    return n;
}

aiReturn VfsIOStream::Seek(size_t offset, aiOrigin origin) {
    size_t base = 0;
    if (origin == aiOrigin_CUR) base = m_position;
    else if (origin == aiOrigin_END) base = m_bytes.size();
    // Unsigned wrap-around lets callers seek backwards from the position or the end.
    const size_t target = base + offset;
    // The end itself is a valid target. A failed seek leaves the position where it was.
    if (target > m_bytes.size()) return aiReturn_FAILURE;
    m_position = target;
    return aiReturn_SUCCESS;
}

bool VfsIOSystem::Exists(const char* path) const {
    return path && asset::VirtualFileSystem::Get().Exists(asset::NormalizePath(path));
}

Assimp::IOStream* VfsIOSystem::Open(const char* path, const char* mode) {
    if (!path) return nullptr;
    if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a'))) return nullptr;
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(asset::NormalizePath(path));
    // An empty file is reported like a missing one, with a null stream.
    if (!bytes || bytes->empty()) return nullptr;
    return new VfsIOStream(std::move(*bytes));
}

void VfsIOSystem::Close(Assimp::IOStream* stream) { delete stream; }

}  // namespace zorv::rhi
