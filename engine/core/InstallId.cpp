#include "core/InstallId.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include <sodium.h>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {

std::string LoadOrCreateInstallId(const std::string& savedDirectory) {
    const std::string path = savedDirectory + "/install_id.txt";
    if (std::optional<std::string> text = platform::ReadFileToString(path); text && !text->empty()) return *text;

    if (sodium_init() < 0) Log<"App">(LogLevel::Warning, "Install id: libsodium did not initialise");
    const std::uint64_t hi = randombytes_random();
    const std::uint64_t lo = randombytes_random();
    char id[17];
    std::snprintf(id, sizeof(id), "%016" PRIx64, (hi << 32) ^ lo);
    if (!platform::CreateDirectories(savedDirectory) || !platform::WriteFileAtomic(path, id))
        Log<"App">(LogLevel::Warning, "Install id: could not write '{}'; a new id is made next run", path);
    return id;
}

}  // namespace zorv::core
