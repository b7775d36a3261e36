/*
 * Reads, creates and checks files and folders meant for one user, judging them by descriptor and
 * not by path. The reader and the folder check open first and call fstat afterwards, so the object
 * tested is the one opened even if the path is renamed in between. Their failures pass through
 * small helpers that store the cause, if the caller wants it, and give back the failing result.
 */
#include "platform/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorv::platform {
namespace {

std::optional<std::string> Refuse(std::string* refusal, std::string why) {
    if (refusal) *refusal = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadOwnerOnlyFile(std::string_view path, std::uint64_t maxBytes, std::string* refusal) {
    const std::string text(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the regular-file test
    // below then refuses it.
    const int fd = ::open(text.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return Refuse(refusal, std::string("cannot be opened: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Refuse(refusal, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(refusal, "not a regular file");
    if (info.st_uid != ::geteuid()) return Refuse(refusal, "owned by another user");
    // The mask is 0077: mode 0640 leaves 0040 and is refused, while 0600 and 0400 leave 0.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return Refuse(refusal, "readable by group or others (need mode 0600)");
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return Refuse(refusal, "larger than " + std::to_string(maxBytes) + " bytes");
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file shrank after fstat; failing here avoids returning a tail of NUL
        // bytes.
        if (n <= 0) return Refuse(refusal, "short read");
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

namespace {

bool RefuseFolder(std::string* refusal, std::string why) {
    if (refusal) *refusal = std::move(why);
    return false;
}

}  // namespace

bool EnsureOwnerOnlyDirectory(std::string_view path, std::string* refusal) {
    const std::string text(path);
    if (text.empty()) return RefuseFolder(refusal, "no folder given");
    // Each missing level is made 0700; levels that exist are left as they are.
    for (std::size_t slash = text.find('/', 1); ; slash = text.find('/', slash + 1)) {
        // "/a/b/c" gives the levels "/a", "/a/b" and the whole path; searching from 1 skips the
        // root slash.
        const std::string level = slash == std::string::npos ? text : text.substr(0, slash);
        // EEXIST also covers a level that is a plain file; the next mkdir or the final open then
        // fails on it.
        if (!level.empty() && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return RefuseFolder(refusal, "cannot be created: " + std::string(std::strerror(errno)));
        if (slash == std::string::npos) break;
    }
    const int fd = ::open(text.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return RefuseFolder(refusal, "is not a folder of its own: " + std::string(std::strerror(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return RefuseFolder(refusal, "cannot be read: " + std::string(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode)) return RefuseFolder(refusal, "is not a folder");
    if (info.st_uid != ::geteuid()) return RefuseFolder(refusal, "is owned by another user");
    // Works on the descriptor, so the folder that passed the owner test is the one changed: 0755
    // becomes 0700.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(fd, 0700) != 0)
        return RefuseFolder(refusal, "cannot be made private: " + std::string(std::strerror(errno)));
    return true;
}

// The caller owns the returned descriptor and must close it.
int CreateOwnerOnlyFile(std::string_view path, std::string* refusal) {
    const std::string text(path);
    const int fd = ::open(text.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && refusal) *refusal = std::strerror(errno);
    return fd;
}

}  // namespace zorv::platform
