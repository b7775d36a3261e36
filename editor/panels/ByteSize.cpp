/*
 * Turns byte counts into text in two styles, one scaled with a decimal and one in whole units:
 * 1536 gives "1.5 KB" from FormatBytes and "1 KB" from the one-argument FormatByteSize.
 */
#include "editor/panels/ByteSize.h"

#include <cstdio>

namespace zorv::editor {

void FormatByteSize(uint64_t bytes, char* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return;
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // Stops at the last unit, so larger counts go on growing in GB: 1024 GB reads "1024.0 GB".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    std::snprintf(buffer, capacity, "%.1f %s", value, units[unit]);
}

std::string FormatBytes(uint64_t bytes) {
    char text[48];
    FormatByteSize(bytes, text, sizeof(text));
    return text;
}

std::string FormatByteSize(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    if (bytes >= 1048576) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes >> 10) + " KB";
}

}  // namespace zorv::editor
