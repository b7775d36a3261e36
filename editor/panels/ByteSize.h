#pragma once
// Byte counts as the editor's windows show them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorv::editor {

// "%.1f B/KB/MB/GB", dividing by 1,024 while at least 1,024 and below GB.
std::string FormatBytes(uint64_t bytes);
// The same text written into a caller's buffer of `capacity` bytes (cut to fit, always terminated).
void FormatByteSize(uint64_t bytes, char* buffer, std::size_t capacity);
// Whole units, the remainder dropped: "1023 B", "1 KB", "1023 KB", "1 MB" and on in MB.
std::string FormatByteSize(uint64_t bytes);

}  // namespace zorv::editor
