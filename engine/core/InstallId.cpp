#include "core/InstallId.h"

#include <sys/random.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

constexpr size_t kInstallIdDigits = 16;
// Room for the id and a stray line end; a larger file is not an id at all.
constexpr std::uint64_t kMaxInstallIdFileBytes = 64;

}  // namespace

bool IsInstallIdText(std::string_view text) {
    if (text.size() != kInstallIdDigits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string LoadOrCreateInstallId(const std::string& savedDirectory) {
    const std::string path = savedDirectory + "/install_id.txt";
    std::string refusal;
    if (std::optional<std::string> text = platform::ReadRegularFile(path, kMaxInstallIdFileBytes, &refusal)) {
        if (IsInstallIdText(*text)) return *text;
        // The content is never logged: it is whatever the file held, not an id.
        if (!text->empty())
            Log<"App">(LogLevel::Warning, "Install id: '{}' does not hold an id; a new one replaces it", path);
    } else if (!refusal.empty()) {
        Log<"App">(LogLevel::Warning, "Install id: '{}' refused ({}); a new one replaces it", path, refusal);
    }

    // The kernel's generator: an id needs eight unpredictable bytes once, not a crypto library's start.
    std::uint64_t value = 0;
    ssize_t got = -1;
    do {
        got = ::getrandom(&value, sizeof(value), 0);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof(value))) {
        Log<"App">(LogLevel::Error, "Install id: the system random source failed; no id this run");
        return {};
    }
    char id[kInstallIdDigits + 1];
    std::snprintf(id, sizeof(id), "%016" PRIx64, value);
    if (!platform::CreateDirectories(savedDirectory) || !platform::WriteFileAtomic(path, id))
        Log<"App">(LogLevel::Warning, "Install id: could not write '{}'; a new id is made next run", path);
    return id;
}

}  // namespace zorv::core
