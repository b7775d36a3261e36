#include "core/InstallId.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include <openssl/rand.h>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {

std::string LoadOrCreateInstallId(const std::string& savedDirectory) {
    const std::string path = savedDirectory + "/install_id.txt";
    if (std::optional<std::string> text = platform::ReadFileToString(path); text && !text->empty()) return *text;

    std::uint64_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof(value)) != 1) {
        Log<"App">(LogLevel::Error, "Install id: the system random source failed; no id this run");
        return {};
    }
    char id[17];
    std::snprintf(id, sizeof(id), "%016" PRIx64, value);
    if (!platform::CreateDirectories(savedDirectory) || !platform::WriteFileAtomic(path, id))
        Log<"App">(LogLevel::Warning, "Install id: could not write '{}'; a new id is made next run", path);
    return id;
}

}  // namespace zorv::core
