/*
 * Keeps one process-wide list of suffixes and makers, which registration fills and both queries
 * search through Find.
 */
#include "editor/shell/asseteditors/ThumbnailMakers.h"

#include <utility>

namespace zorv::editor {

namespace {
struct Entry {
    std::string suffix;
    ThumbnailMaker maker;
};
std::vector<Entry>& Makers() {
    static std::vector<Entry> makers;
    return makers;
}
const Entry* Find(const std::string& path) {
    // The first match in registration order wins, not the longest suffix: ".png" registered before
    // ".icon.png" takes "a.icon.png" as well.
    for (const Entry& e : Makers())
        if (path.size() > e.suffix.size() && path.ends_with(e.suffix)) return &e;
    return nullptr;
}
}  // namespace

void RegisterThumbnailMaker(const std::string& suffix, ThumbnailMaker maker) {
    for (Entry& e : Makers()) {
        if (e.suffix != suffix) continue;
        e.maker = std::move(maker);
        return;
    }
    Makers().push_back({suffix, std::move(maker)});
}

bool HasThumbnailMaker(const std::string& path) { return Find(path) != nullptr; }

std::vector<uint8_t> MakeRegisteredThumbnail(const std::string& path, uint32_t side) {
    const Entry* e = Find(path);
    // Calling an empty std::function would throw, so an entry without a maker gives no picture.
    return e && e->maker ? e->maker(path, side) : std::vector<uint8_t>{};
}

}  // namespace zorv::editor
