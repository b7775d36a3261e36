/*
 * Serves Assimp's reads from files that the engine's callbacks have opened and that are addressed
 * as one block of bytes. Open gets the file and wraps it in a stream, Read and Seek move a
 * position within 0 and the file size, and deleting the stream closes the file.
 */
#include "rhi/private/assets/bundled/CallbackIOSystem.h"

#include <algorithm>
#include <cstring>

namespace zorv::rhi {

CallbackIOStream::~CallbackIOStream() { m_files.close(m_files.context, &m_file); }

size_t CallbackIOStream::Read(void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    // Only whole elements count: with 10 bytes left, 3 elements of 4 bytes give 2, and the
    // position moves by 8.
    const size_t n = std::min(count, (m_file.size - m_position) / size);
    if (n) std::memcpy(buffer, m_file.data + m_position, n * size);
    m_position += n * size;
    return n;
}

aiReturn CallbackIOStream::Seek(size_t offset, aiOrigin origin) {
    size_t base = 0;
    if (origin == aiOrigin_CUR) base = m_position;
    else if (origin == aiOrigin_END) base = m_file.size;
    // Unsigned wrap-around lets callers seek backwards from the position or the end.
    const size_t target = base + offset;
    if (target > m_file.size) return aiReturn_FAILURE;
    m_position = target;
    return aiReturn_SUCCESS;
}

bool CallbackIOSystem::Exists(const char* path) const { return path && m_files.exists(m_files.context, path); }

Assimp::IOStream* CallbackIOSystem::Open(const char* path, const char* mode) {
    if (!path) return nullptr;
    if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a'))) return nullptr;
    ModelImportFile file;
    if (!m_files.open(m_files.context, path, &file)) return nullptr;
    // Until a stream exists nothing else would close the file, so a failed allocation has to do it
    // here.
    try {
        return new CallbackIOStream(m_files, file);
    } catch (...) {
        m_files.close(m_files.context, &file);
        throw;
    }
}

void CallbackIOSystem::Close(Assimp::IOStream* stream) { delete stream; }

}  // namespace zorv::rhi
