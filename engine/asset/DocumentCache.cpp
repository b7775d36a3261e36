/*
 * Loads data tables and curves from JSON on first request and serves later requests from memory.
 * Both getters take the one mutex and share LoadCachedDocument, which also remembers failures.
 * Callers receive plain pointers owned by the cache, valid until the path is invalidated.
 */
#include "asset/DocumentCache.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "asset/DocumentRead.h"
#include "core/Log.h"

namespace zorv::asset {
namespace {

// The unique_ptr keeps a document's address fixed when the map rehashes. A null one marks a path
// that failed to load.
template <typename Document>
using Cache = std::unordered_map<std::string, std::unique_ptr<Document>>;

struct Caches {
    std::mutex mutex;
    Cache<DataTableDocument> tables;
    Cache<CurveDocument> curves;
};

Caches& State() {
    static Caches caches;
    return caches;
}

// The caller must hold the mutex, also through reading and parsing, so simultaneous requests load
// a path once. `parse` must not call the getters, as the mutex is not recursive.
template <typename Document, typename Parse>
const Document* LoadCachedDocument(Cache<Document>& cache, const std::string& path, const char* label,
                                   const core::DocumentBounds& bounds, Parse parse) {
    // A remembered failure returns null here without reading or logging again; only invalidation
    // allows another try.
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::unique_ptr<Document> document;
    std::string reason;
    if (std::optional<nlohmann::json> root = ReadJsonDocument(path, bounds, &reason)) {
        bool ok = false;
        std::string error;
        // A member of the wrong kind is as unreadable as broken JSON: said
        // once and remembered, not raised at every lookup.
        Document parsed = parse(*root, &ok, &error);
        if (ok) document = std::make_unique<Document>(std::move(parsed));
        else reason = "not readable";
    } else if (core::IsJsonSyntaxError(reason)) {
        // Replaces the parser's detailed message with the same short reason a wrongly shaped
        // document gets.
        reason = "not readable";
    }
    if (!document) core::Log<"Asset">(core::LogLevel::Warning, "{} {}: {}", label, path, reason);
    // Taken before the move, which leaves `document` null.
    const Document* result = document.get();
    cache.emplace(path, std::move(document));
    return result;
}

}  // namespace

const DataTableDocument* GetDataTableDocument(const std::string& path) {
    Caches& state = State();
    std::lock_guard lock(state.mutex);
    return LoadCachedDocument(state.tables, path, "Data table", kDataTableDocumentBounds,
                              [](const nlohmann::json& root, bool* ok, std::string* e) {
                                  return ParseDataTableDocument(root, ok, e);
                              });
}

const CurveDocument* GetCurveDocument(const std::string& path) {
    Caches& state = State();
    std::lock_guard lock(state.mutex);
    return LoadCachedDocument(state.curves, path, "Curve", kCurveDocumentBounds,
                              [](const nlohmann::json& root, bool* ok, std::string* e) {
                                  return ParseCurveDocument(root, ok, e);
                              });
}

// Destroys the documents, so pointers handed out earlier for them must no longer be used. The path
// must be spelled as it was when loaded, since it is the map key; an empty path clears both
// caches.
void InvalidateDocumentCache(const std::string& path) {
    Caches& state = State();
    std::lock_guard lock(state.mutex);
    if (path.empty()) {
        state.tables.clear();
        state.curves.clear();
        return;
    }
    state.tables.erase(path);
    state.curves.erase(path);
}

}  // namespace zorv::asset
