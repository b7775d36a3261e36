#pragma once
// Text into fixed buffers and whole files put in place by rename, using only
// calls a signal handler may make: no allocation, no locks, no stdio.

#include <cstddef>
#include <cstdint>

namespace zorv::core::crash {

class FixedText {
public:
    FixedText(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) { Clear(); }
    void Clear() {
        m_size = 0;
        if (m_capacity) m_buffer[0] = '\0';
    }
    FixedText& Add(const char* text);
    FixedText& Add(const char* text, std::size_t length);
    FixedText& AddChar(char c);
    FixedText& AddDecimal(std::uint64_t value);
    // Lower case, without leading zeros unless `digits` asks for padding.
    FixedText& AddHex(std::uint64_t value, int digits = 0);
    const char* CStr() const { return m_buffer; }
    std::size_t Size() const { return m_size; }
    bool Overflowed() const { return m_overflow; }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_overflow = false;
};

std::size_t CStrLength(const char* text);

// Writes `path` + ".tmp", syncs it and renames it over `path`; the temporary
// is removed on failure. `scratch` holds the temporary's name. The file is
// the owner's alone (0600): a dump holds stack memory.
bool WriteWholeFileSignalSafe(const char* path, const void* data, std::size_t length, char* scratch,
                              std::size_t scratchBytes);

// Reads up to capacity - 1 bytes of a file; the text is zero-terminated.
std::size_t ReadSmallFileSignalSafe(const char* path, char* buffer, std::size_t capacity);

}  // namespace zorv::core::crash
