#pragma once
// A small owned C stream for the pak code: every read is checked for length,
// every write for completion. No logging here; callers name the file.

#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zorv::asset::detail {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile() { Close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool OpenRead(const std::string& path) { return Open(path, "rb"); }
    // A new file only: an existing file or a planted link of that name is not
    // written through.
    bool CreateNew(const std::string& path) {
        Close();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        m_file = ::fdopen(fd, "wb");
        if (!m_file) ::close(fd);
        return m_file != nullptr;
    }
    bool OpenAppend(const std::string& path) { return Open(path, "ab"); }
    bool IsOpen() const { return m_file != nullptr; }

    // Size of the file from its end; false when it cannot be told.
    bool Size(std::uint64_t& out) {
        if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0) return false;
        off_t end = ftello(m_file);
        if (end < 0) return false;
        out = static_cast<std::uint64_t>(end);
        return true;
    }
    bool Seek(std::uint64_t offset) {
        return m_file && fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0;
    }
    bool Tell(std::uint64_t& out) {
        if (!m_file) return false;
        off_t pos = ftello(m_file);
        if (pos < 0) return false;
        out = static_cast<std::uint64_t>(pos);
        return true;
    }
    // True only when all `length` bytes were read.
    bool ReadExact(void* data, std::uint64_t length) {
        if (!m_file) return false;
        return std::fread(data, 1, static_cast<std::size_t>(length), m_file) == length;
    }
    // Bytes actually read (0 at end of file or on error).
    std::size_t ReadSome(void* data, std::size_t length) { return m_file ? std::fread(data, 1, length, m_file) : 0; }
    bool WriteAll(const void* data, std::uint64_t length) {
        if (!m_file) return false;
        return length == 0 || std::fwrite(data, 1, static_cast<std::size_t>(length), m_file) == length;
    }
    // Flush to the disk and close; false when any byte could not be written.
    bool Finish() {
        if (!m_file) return false;
        bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file) && ::fsync(::fileno(m_file)) == 0;
        ok = (std::fclose(m_file) == 0) && ok;
        m_file = nullptr;
        return ok;
    }
    void Close() {
        if (m_file) std::fclose(m_file);
        m_file = nullptr;
    }

private:
    bool Open(const std::string& path, const char* mode) {
        Close();
        m_file = std::fopen(path.c_str(), mode);
        return m_file != nullptr;
    }

    std::FILE* m_file = nullptr;
};

}  // namespace zorv::asset::detail
