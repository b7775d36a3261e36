#pragma once
// A file written beside its target and put in place whole by Commit. Until
// then it is an unnamed file (O_TMPFILE), so a writer killed at any point
// leaves nothing behind; the old target changes only at the final rename.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::platform {

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the unnamed file in the target's folder, which must exist. On a
    // file system without unnamed files, a unique ".tmp" sibling stands in.
    // With a forced mode the file has exactly that mode from its first byte
    // (the umask and an older file's mode do not apply).
    bool Open(std::string_view targetPath, int forcedMode = -1);
    bool IsOpen() const { return m_fd >= 0; }

    // Appends at the end of what was written so far.
    bool Write(const void* data, std::size_t length);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written (headers patched at the end).
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t length);
    // Reads back bytes already written; false when fewer are there.
    bool ReadAt(std::uint64_t offset, void* data, std::size_t length) const;
    std::uint64_t Size() const { return m_size; }

    // Syncs the data, links it under the target's name (replacing any old file,
    // whose permissions it keeps) and syncs the folder. False leaves the old
    // target as it was. The writer is closed either way.
    bool Commit();
    // The same, but never replaces anything at the target's name: false, and
    // nothing written, when a file, folder or link is already there.
    bool CommitNew();
    // Drops everything written; the target is untouched.
    void Discard();

private:
    bool Finish(bool replace);

    int m_fd = -1;
    std::string m_target;
    std::string m_folder;
    std::string m_namedTemp;  // only when unnamed files are not available
    std::uint64_t m_size = 0;
    int m_forcedMode = -1;
    bool m_failed = false;
};

}  // namespace zorv::platform
