/*
 * Checks both ends of a move, then renames, turning the first obstacle into a message for the
 * caller.
 */
#include "editor/panels/BrowserPathMove.h"

#include <filesystem>
#include <system_error>

namespace zorv::editor {

bool MoveBrowserPath(const std::string& from, const std::string& to, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone can still be moved,
    // and one at `to` still blocks the move.
    if (!fs::exists(fs::symlink_status(from, ec))) {
        error = "nothing is at " + from;
        return false;
    }
    if (fs::exists(fs::symlink_status(to, ec))) {
        error = to + " exists already";
        return false;
    }
    const fs::path parent = fs::path(to).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        error = "the folder " + parent.string() + " does not exist";
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace zorv::editor
