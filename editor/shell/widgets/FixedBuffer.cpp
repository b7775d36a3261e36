/*
 * Cuts text to fit a fixed character buffer, tells beforehand whether a cut would lose anything,
 * and reads the text back.
 */
#include "editor/shell/widgets/FixedBuffer.h"

#include <algorithm>
#include <cstring>

namespace zorv::editor {

void CopyToFixedBuffer(char* buffer, std::size_t size, std::string_view text) {
    if (size == 0) return;
    // Without a NUL, find returns npos, and the smaller value is the whole length.
    const std::size_t end = std::min(text.find('\0'), text.size());
    // "abcdef" into 4 bytes keeps 3, leaving the last for the NUL.
    const std::size_t kept = std::min(end, size - 1);
    if (kept > 0) std::memcpy(buffer, text.data(), kept);
    std::memset(buffer + kept, 0, size - kept);
}

std::string FixedBufferMisfit(std::size_t size, std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return "holds a NUL character";
    if (size == 0 || text.size() > size - 1) return "is longer than " + std::to_string(size == 0 ? 0 : size - 1) + " bytes";
    return {};
}

std::string FixedBufferText(const char* buffer, std::size_t size) { return std::string(buffer, strnlen(buffer, size)); }

}  // namespace zorv::editor
