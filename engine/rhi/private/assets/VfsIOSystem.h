#pragma once
// Assimp's file access over the virtual file system, read-only, so models and
// their companion files load the same way from loose files, paks and deltas.

#include <cstdint>

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include "asset/PakFormat.h"

namespace zorv::rhi {

class VfsIOStream final : public Assimp::IOStream {
public:
    explicit VfsIOStream(asset::ByteVector bytes) : m_bytes(std::move(bytes)) {}

    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override { return m_position; }
    size_t FileSize() const override { return m_bytes.size(); }
    void Flush() override {}

private:
    asset::ByteVector m_bytes;
    size_t m_position = 0;
};

class VfsIOSystem final : public Assimp::IOSystem {
public:
    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;
};

}  // namespace zorv::rhi
