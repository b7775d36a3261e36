/*
 * Turns a folder kind and a relative path into a path by checking the text alone, without touching
 * the disk; an empty result is a refusal.
 */
#include "platform/MobileSandbox.h"

namespace zorv::platform {

std::string_view SandboxPrefix(SandboxFolder folder) {
    switch (folder) {
        case SandboxFolder::Documents: return "MobileSandbox/Documents/";
        case SandboxFolder::Caches: return "MobileSandbox/Caches/";
        case SandboxFolder::Temp: return "MobileSandbox/Temp/";
    }
    return "MobileSandbox/";
}

std::string BuildSandboxPath(SandboxFolder folder, std::string_view relative) {
    if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) return {};
    if (relative.size() >= 2 && relative[1] == ':') return {};  // "C:..." names a drive
    if (relative.find('\0') != std::string_view::npos) return {};
    // Both slash kinds end a component. "a/../b" is refused when the second component, starting at
    // 2, equals ".."; "a..b" passes, since only a whole component counts.
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return {};
        start = end + 1;
    }
    std::string path(SandboxPrefix(folder));
    path.append(relative);
    return path;
}

}  // namespace zorv::platform
