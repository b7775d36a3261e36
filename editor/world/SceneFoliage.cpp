/*
 * Moves the foliage database in and out of a single key of the scene's side document. Loading
 * builds a separate database and moves it over the caller's only once it has been read whole.
 * Saving reads the document back first, so the other keys survive the rewrite.
 */
#include "editor/world/SceneFoliage.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "effects/FoliageDB.h"
#include "world/SceneOFPA.h"

namespace zorv::editor {

using core::LogLevel;

bool LoadSceneFoliage(const std::string& scenePath, rhi::FoliageDB& db) {
    nlohmann::json sidecar;
    // A scene without a readable side document returns false without a log line; only a refused
    // value is worth a warning.
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) return false;
    auto it = sidecar.find("foliage");
    if (it == sidecar.end()) return false;
    std::string error;
    std::optional<rhi::FoliageDB> read = rhi::FoliageDB::FromJson(*it, &error);
    if (!read) {
        core::Log<"Editor">(LogLevel::Warning, "Scene '{}': its foliage was refused ({}); the foliage stays as it was",
                            core::LoggedName(scenePath), error);
        return false;
    }
    db = std::move(*read);
    core::Log<"Editor">(LogLevel::Info, "Foliage loaded with the scene: {} types, {} instances", db.types.size(),
                        db.instances.size());
    return true;
}

bool SaveSceneFoliage(const std::string& scenePath, const rhi::FoliageDB& db) {
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) sidecar = nlohmann::json::object();
    const bool empty = db.types.empty() && db.instances.empty();
    // Nothing to write and nothing to replace counts as success. An empty database does overwrite
    // an earlier value, or the removed foliage would return when the scene is next opened.
    if (empty && !sidecar.contains("foliage")) return true;
    sidecar["foliage"] = db.ToJson();
    if (!core::WriteSceneSidecar(scenePath, sidecar)) {
        core::Log<"Editor">(LogLevel::Warning, "Scene '{}': its foliage could not be written to the side document",
                            core::LoggedName(scenePath));
        return false;
    }
    return true;
}

}  // namespace zorv::editor
