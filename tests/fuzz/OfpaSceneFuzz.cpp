// One-file-per-actor scenes. The input is the manifest, then each actor file
// after a line "--- <file name>"; reads of other files find nothing.
#include <map>

#include "tests/fuzz/FuzzSupport.h"
#include "world/DocumentFiles.h"
#include "world/SceneOFPA.h"
#include "world/World.h"

namespace {
// Splits the input into named texts in g_files, then loads a scene whose file hooks answer from
// that map. The map outlives a run, so it is cleared for each input and filled before the load
// starts.
std::map<std::string, std::string> g_files;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::core;
    using zorv::EntityID;
    g_files.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string name = "manifest.json";
    std::size_t at = 0;
    // Equality is allowed so that a name line ending the input still makes an empty file. Without
    // that line's newline, at becomes size + 1 and the name is dropped: "{}\n--- a.json" stores
    // only the manifest.
    while (at <= text.size()) {
        const std::size_t mark = text.find("\n--- ", at);
        // A repeated name replaces the earlier text.
        g_files[name] = std::string(text.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at));
        if (mark == std::string_view::npos) break;
        const std::size_t eol = text.find('\n', mark + 5);
        name = std::string(text.substr(mark + 5, eol == std::string_view::npos ? std::string_view::npos : eol - mark - 5));
        at = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    }
    // Only the part after the last slash is looked up, so "x/y/a.json" finds "a.json".
    auto file = [](const std::string& path) {
        const std::size_t slash = path.find_last_of('/');
        return g_files.find(slash == std::string::npos ? path : path.substr(slash + 1));
    };
    SetDocumentFileHooks(
        [file](const std::string& path, std::uint64_t) -> std::optional<std::string> {
            const auto it = file(path);
            if (it == g_files.end()) return std::nullopt;
            return it->second;
        },
        [file](const std::string& path) { return file(path) != g_files.end(); });
    World world;
    (void)LoadSceneOFPA(world, "scene.ofpa");
    return 0;
}
