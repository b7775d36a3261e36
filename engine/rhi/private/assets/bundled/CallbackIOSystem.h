/*
 * Declares the pair of classes that stand between an Assimp importer and the engine's file
 * callbacks: the system opens files by path, and each stream it returns owns one opened file until
 * it is deleted.
 */
#pragma once
// Assimp's file access through the engine's file callbacks, read-only, so models
// and their companion files load the same way from loose files, paks and deltas.

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include "rhi/private/assets/ModelImportEntryPoints.h"

namespace zorv::rhi {

// Not copyable, because the destructor closes the file and a copy would close it a second time.
class CallbackIOStream final : public Assimp::IOStream {
public:
    CallbackIOStream(const ModelImportFiles& files, ModelImportFile file) : m_files(files), m_file(file) {}
    ~CallbackIOStream() override;
    CallbackIOStream(const CallbackIOStream&) = delete;
    CallbackIOStream& operator=(const CallbackIOStream&) = delete;

    size_t Read(void* buffer, size_t size, size_t count) override;
    // Zero elements written is how a stream reports that it takes no data.
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override { return m_position; }
    size_t FileSize() const override { return m_file.size; }
    void Flush() override {}

private:
    // Held by reference: the callbacks must outlive the stream, whose destructor still calls
    // close.
    const ModelImportFiles& m_files;
    ModelImportFile m_file;
    size_t m_position = 0;
};

class CallbackIOSystem final : public Assimp::IOSystem {
public:
    explicit CallbackIOSystem(const ModelImportFiles& files) : m_files(files) {}

    bool Exists(const char* path) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* path, const char* mode = "rb") override;
    void Close(Assimp::IOStream* stream) override;

private:
    // Also passed on to every stream opened here, so it has to outlive those as well.
    const ModelImportFiles& m_files;
};

}  // namespace zorv::rhi
