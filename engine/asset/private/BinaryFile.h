#pragma once
// A small owned C stream for the pak code: every read is checked for length,
// every write for completion. No logging here; callers name the file.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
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
    // What fstat tells of the open file; false when it cannot be told.
    bool Stat(struct stat& out) const { return m_file && ::fstat(::fileno(m_file), &out) == 0; }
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

enum class RangeRead : std::uint8_t { Ok, NotOpened, Short };

// Exactly `length` bytes from `offset` straight into `data`, through a
// descriptor of its own: no stream, no buffer in between, one call for most
// ranges. Any number of threads may read one file this way at once. `afterRead`,
// when given, receives what fstat tells of the file once the bytes are read
// (zeroed if it cannot), so that a change made during the read shows in it.
inline RangeRead ReadFileRange(const std::string& path, std::uint64_t offset, void* data, std::uint64_t length,
                               struct stat* afterRead = nullptr) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return RangeRead::NotOpened;
    auto* out = static_cast<unsigned char*>(data);
    RangeRead result = RangeRead::Ok;
    while (length > 0) {
        ssize_t n = ::pread(fd, out, static_cast<std::size_t>(length), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            result = RangeRead::Short;
            break;
        }
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    if (afterRead && ::fstat(fd, afterRead) != 0) *afterRead = {};
    ::close(fd);
    return result;
}

}  // namespace zorv::asset::detail
