/*
 * Moves a damaged file out of the way and logs the outcome, so that its caller knows from the
 * result whether the path may be written again.
 */
#include "core/DamagedFileAside.h"

#include <optional>

#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::core {

namespace {
// Copies kept side by side before the file is no longer written.
constexpr int kMaxDamagedAsideCopies = 16;
}  // namespace

bool SetDamagedFileAside(std::string_view what, const std::string& path, std::string_view cause) {
    // This reason stands when the path fails the regular-file test; otherwise KeepDamagedFile
    // receives `why` to report its own.
    std::string why = "it is not a regular file";
    std::optional<std::string> keptAs;
    if (platform::IsRegularFile(path)) keptAs = platform::KeepDamagedFile(path, kMaxDamagedAsideCopies, &why);
    if (!keptAs) {
        Log<"Core">(LogLevel::Warning, "{} {} does not read whole ({}) and cannot be moved aside ({}); it will not be written",
                    what, path, cause, why);
        return false;
    }
    Log<"Core">(LogLevel::Warning, "{} {} does not read whole ({}); kept as {}, the defaults are used", what, path, cause,
                *keptAs);
    return true;
}

}  // namespace zorv::core
