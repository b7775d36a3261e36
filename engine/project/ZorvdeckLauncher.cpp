/*
 * Looks the launcher up on disk again for each show request, keeping no state between calls, and
 * falls back to the web page.
 */
#include "project/ZorvdeckLauncher.h"

#include <optional>

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"

namespace zorv::editor {

// A variable that is set but empty or names no regular file is skipped silently, and the per-user
// folder is tried next.
std::string FindZorvdeckExecutable() {
    if (const std::optional<std::string> configured = platform::GetEnvironmentVariable("ZORVDECK_EXE");
        configured && !configured->empty() && platform::IsRegularFile(*configured))
        return *configured;
    // Where the launcher installs itself for one user (the counterpart of a per-user program folder).
    if (const std::string data = platform::GetUserDataHome(); !data.empty()) {
        const std::string candidate = data + "/Zorvdeck/Zorvdeck";
        if (platform::IsRegularFile(candidate)) return candidate;
    }
    return {};
}

bool ShowAssetsInZorvdeck(const std::string& ids) {
    if (const std::string exe = FindZorvdeckExecutable(); !exe.empty() && platform::StartInNewSession({exe, "--show-assets=" + ids}))
        return true;
    // Reached with no executable found or a failed start; the page address is fixed, so `ids` are
    // dropped here.
    return platform::ShellOpen(kZorvdeckWebPage);
}

}  // namespace zorv::editor
