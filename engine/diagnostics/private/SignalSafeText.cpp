/*
 * Builds text in a caller's buffer and reads or writes whole files through bare system calls.
 * FixedText's Add calls all end in AddChar, the single place that checks room, so long text is cut
 * short and flagged but never runs past the buffer. WriteWholeFileSignalSafe uses it to form the
 * temporary's name and gives up before touching the disk if that name was cut.
 */
#include "diagnostics/private/SignalSafeText.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv::core::crash {

std::size_t CStrLength(const char* text) {
    std::size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

FixedText& FixedText::Add(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) AddChar(text[i]);
    return *this;
}

FixedText& FixedText::Add(const char* text) { return Add(text, CStrLength(text)); }

FixedText& FixedText::AddChar(char c) {
    // One byte stays reserved for the terminator: with a capacity of 8 the seventh character still
    // fits and the eighth sets the overflow flag.
    if (m_size + 1 >= m_capacity) {
        m_overflow = true;
        return *this;
    }
    m_buffer[m_size++] = c;
    m_buffer[m_size] = '\0';
    return *this;
}

FixedText& FixedText::AddDecimal(std::uint64_t value) {
    char digits[24];
    int n = 0;
    // Digits come out lowest first and are added in reverse; testing after the first pass makes 0
    // print as "0".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) AddChar(digits[--n]);
    return *this;
}

FixedText& FixedText::AddHex(std::uint64_t value, int width) {
    char digits[20];
    int n = 0;
    // With value 0x2f and width 4 this collects "f", "2", then two zeros, and adds "002f". Padding
    // stops at 16 digits, which keeps it inside the array.
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
    while (n < width && n < 16) digits[n++] = '0';
    while (n) AddChar(digits[--n]);
    return *this;
}

bool WriteWholeFileSignalSafe(const char* path, const void* data, std::size_t length, char* scratch,
                              std::size_t scratchBytes) {
    FixedText temp(scratch, scratchBytes);
    temp.Add(path).Add(".tmp");
    if (temp.Overflowed()) return false;
    // A left-over temporary (or a link planted under its name) is never written through.
    (void)unlink(temp.CStr());
    const int fd = open(temp.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The umask may only take bits away; this makes it exactly 0600.
    bool ok = fchmod(fd, 0600) == 0;
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (ok && done < length) {
        const ssize_t n = write(fd, bytes + done, length - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the final name isn't given to contents the disk hasn't
    // accepted.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.CStr(), path) != 0) ok = false;
    if (!ok) (void)unlink(temp.CStr());
    return ok;
}

std::size_t ReadSmallFileSignalSafe(const char* path, char* buffer, std::size_t capacity) {
    if (capacity == 0) return 0;
    buffer[0] = '\0';
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t size = 0;
    while (size + 1 < capacity) {
        // A read may return less than asked, so it repeats until end of file, an error or a full
        // buffer; what arrived before an error is kept.
        const ssize_t n = read(fd, buffer + size, capacity - 1 - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    (void)close(fd);
    buffer[size] = '\0';
    return size;
}

}  // namespace zorv::core::crash
