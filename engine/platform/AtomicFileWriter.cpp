#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
namespace zorv::platform {

namespace {

std::atomic<std::uint32_t> g_tempCounter{0};

// Largest single write; keeps every call well inside ssize_t.
constexpr std::size_t kChunk = 1073741824;

std::string FolderOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return {};
    const std::size_t end = target.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : target.substr(0, end + 1);
}

// A name no other writer uses: pid and a per-process counter.
std::string TempName(const std::string& target) {
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter.fetch_add(1));
}

void SyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

// Exclusive create: a planted link or a stale file of that name (left by a
// crashed process with the same pid) is removed, never written through.
int CreateExclusive(const std::string& path) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0666);
    return fd;
}

// Gives the unnamed file `fd` the name `path`; a planted entry there is removed first.
bool LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST || ::unlink(path.c_str()) != 0) return false;
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(std::string_view targetPath, int forcedMode) {
    Discard();
    if (targetPath.empty()) return false;
    m_target.assign(targetPath);
    m_folder = FolderOf(m_target);
    m_fd = ::open(m_folder.empty() ? "." : m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        m_namedTemp = TempName(m_target);
        m_fd = CreateExclusive(m_namedTemp);
        if (m_fd < 0) m_namedTemp.clear();
    }
    m_size = 0;
    m_failed = false;
    m_forcedMode = forcedMode;
    if (m_fd >= 0 && forcedMode >= 0 && ::fchmod(m_fd, static_cast<mode_t>(forcedMode)) != 0) {
        Discard();
        return false;
    }
    return m_fd >= 0;
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t length) {
    if (m_fd < 0 || m_failed) return false;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t chunk = std::min(length - done, kChunk);
        const ssize_t n = ::pwrite(m_fd, bytes + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_failed = true;  // a file with a hole in it is never committed
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    m_size = std::max<std::uint64_t>(m_size, offset + length);
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t length) { return WriteAt(m_size, data, length); }

bool AtomicFileWriter::ReadAt(std::uint64_t offset, void* data, std::size_t length) const {
    if (m_fd < 0 || offset > m_size || length > m_size - offset) return false;
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() { return Finish(true); }

bool AtomicFileWriter::CommitNew() { return Finish(false); }

bool AtomicFileWriter::Finish(bool replace) {
    if (m_fd < 0) return false;
    // A replaced file keeps its permissions (a private file stays private).
    struct stat old;
    if (replace && m_forcedMode < 0 && ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    bool ok = !m_failed && ::fsync(m_fd) == 0;
    std::string named = m_namedTemp;
    if (ok && named.empty()) {
        named = TempName(m_target);
        ok = LinkUnnamed(m_fd, named);
        if (!ok) named.clear();
    }
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    m_namedTemp.clear();
    // The old target is only ever replaced by the rename; any failure before or
    // at it leaves the target untouched.
    // link() refuses a name that is taken, so a new file never replaces one made meanwhile.
    const bool placed = ok && (replace ? ::rename(named.c_str(), m_target.c_str()) == 0
                                       : ::link(named.c_str(), m_target.c_str()) == 0);
    if (!placed || !replace) {
        if (!named.empty()) ::unlink(named.c_str());
        if (!placed) return false;
    }
    // The rename is the commit point; a failed folder sync cannot undo it.
    SyncFolder(m_folder);
    return true;
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_namedTemp.empty()) ::unlink(m_namedTemp.c_str());
    m_fd = -1;
    m_namedTemp.clear();
    m_size = 0;
    m_failed = false;
}

}  // namespace zorv::platform
