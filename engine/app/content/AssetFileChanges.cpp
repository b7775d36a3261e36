/*
 * Finds the one reload route responsible for a changed file and runs it. Routes add themselves
 * from static initialisers to a process-wide list kept in name order, and registration refuses a
 * name, kind or suffix that another route already holds. A reported path is first cut down to its
 * project-relative form, then matched against sidecar suffixes, name endings and the kind of its
 * extension, in that order. The same routes also supply the extensions that the folder watch
 * listens for.
 */
#include "app/content/AssetFileChanges.h"

#include <algorithm>
#include <string_view>

#include "asset/AssetKindRegistry.h"
#include <fmt/format.h>

#include "core/Log.h"
#include "core/RegistrationRefusals.h"

namespace zorv::app {
namespace {

// The length test comes first because the subtraction would wrap around for a text shorter than
// the suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(std::span<const std::string_view> list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// What the watch matches: the part from the last dot.
std::string_view WatchExtensionOf(std::string_view suffix) {
    // A suffix such as ".nav.json" yields ".json"; one without a dot is returned whole.
    const size_t dot = suffix.rfind('.');
    return dot == std::string_view::npos ? suffix : suffix.substr(dot);
}

}  // namespace

AssetReloadRoutes& AssetReloadRoutes::Instance() {
    // Made on first use: the routes register from static initialisers in any order.
    static AssetReloadRoutes routes;
    return routes;
}

bool AssetReloadRoutes::Register(const AssetReloadRoute& route, core::SourcePlace where) {
    // Compared by address: registering the same object again succeeds and keeps its first recorded
    // place, while an equal copy goes on to the name check and is refused.
    if (std::find(m_routes.begin(), m_routes.end(), &route) != m_routes.end()) return true;
    const std::string place = core::RegisteredAt(where.file_name(), where.line());
    if (route.name.empty() || !route.reload) {
        core::RefuseRegistration(
            fmt::format("Reload route '{}' ({}) refused: it needs a name and a step", route.name, place));
        return false;
    }
    for (const AssetReloadRoute* known : m_routes) {
        // Holds the last clash found with this route, so the refusal names one item even when
        // several overlap.
        std::string_view taken;
        if (known->name == route.name) taken = route.name;
        for (const std::string_view kind : route.kinds)
            if (Contains(known->kinds, kind)) taken = kind;
        // Sidecars and endings are checked against both lists, since the same suffix in either
        // role would match the same files.
        for (const std::string_view suffix : route.sidecars)
            if (Contains(known->sidecars, suffix) || Contains(known->endings, suffix)) taken = suffix;
        for (const std::string_view suffix : route.endings)
            if (Contains(known->sidecars, suffix) || Contains(known->endings, suffix)) taken = suffix;
        if (taken.empty()) continue;
        core::RefuseRegistration(fmt::format("Reload route '{}' ({}) refused: '{}' is the route '{}' ({})", route.name,
                                             place, taken, known->name, m_places[known]));
        return false;
    }
    m_places[&route] = place;
    // Inserting in name order gives the same set of routes the same sequence, whatever order the
    // static initialisers ran in. Classification takes the first match, so this order matters.
    const auto at = std::upper_bound(m_routes.begin(), m_routes.end(), route.name,
                                     [](std::string_view name, const AssetReloadRoute* known) { return name < known->name; });
    m_routes.insert(at, &route);
    return true;
}

std::vector<std::string> AssetWatchExtensions() {
    std::vector<std::string> list;
    auto add = [&list](std::string_view extension) {
        if (std::find(list.begin(), list.end(), extension) == list.end()) list.emplace_back(extension);
    };
    for (const AssetReloadRoute* route : AssetReloadRoutes::Instance().Routes()) {
        // The flag only affects the watch: ClassifyAssetChange does not test it, so an editor's
        // save still reaches an unwatched route.
        if (!route->watched) continue;
        for (const std::string_view suffix : route->sidecars) add(WatchExtensionOf(suffix));
        for (const std::string_view suffix : route->endings) add(WatchExtensionOf(suffix));
        // Kinds add extensions only once they are registered, so the list has to be asked for
        // after that.
        for (const asset::AssetKindDescription* kind : asset::AssetKinds().Kinds()) {
            if (!Contains(route->kinds, kind->name)) continue;
            for (const std::string_view e : kind->extensions) add(e);
        }
    }
    return list;
}

ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder) {
    std::string_view path = changedPath;
    // With the folder "/p/game", the path "/p/game/maps/a.json" has '/' at index 7, loses 8
    // characters and becomes "maps/a.json". The path "/p/game2/a.json" has '2' there and stays
    // whole, so a folder that merely shares the prefix is not mistaken for the project.
    if (!watchedFolder.empty() && path.size() > watchedFolder.size() + 1 && path.starts_with(watchedFolder) &&
        path[watchedFolder.size()] == '/')
        path.remove_prefix(watchedFolder.size() + 1);
    while (path.size() > 2 && path.compare(0, 2, "./") == 0) path.remove_prefix(2);
    ClassifiedAssetChange change;
    const std::vector<const AssetReloadRoute*>& routes = AssetReloadRoutes::Instance().Routes();
    // A file beside an asset, or a name only its ending tells, before the kind its extension names.
    for (const AssetReloadRoute* route : routes) {
        for (const std::string_view suffix : route->sidecars) {
            if (!EndsWith(path, suffix)) continue;
            // "x.meshsettings" alone names no asset.
            if (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/') return change;
            change.route = route->name;
            // With the suffix ".meshsettings", "rock.fbx.meshsettings" loses 13 of its 21
            // characters and names "rock.fbx".
            change.assetPath = std::string(path.substr(0, path.size() - suffix.size()));
            return change;
        }
    }
    for (const AssetReloadRoute* route : routes) {
        for (const std::string_view suffix : route->endings) {
            // A name that is only the suffix is no asset of that kind.
            if (!EndsWith(path, suffix) || path.size() == suffix.size()) continue;
            change.route = route->name;
            // Unlike a sidecar, the file is itself the asset, so its path keeps the suffix.
            change.assetPath = std::string(path);
            return change;
        }
    }
    const size_t dot = path.rfind('.');
    const asset::AssetKindDescription* kind =
        dot == std::string_view::npos ? nullptr : asset::FindAssetKind(path.substr(dot));
    if (!kind) return change;
    // Register refuses a kind that another route holds, so the first match is the only one.
    for (const AssetReloadRoute* route : routes) {
        if (!Contains(route->kinds, kind->name)) continue;
        change.route = route->name;
        change.assetPath = std::string(path);
        break;
    }
    return change;
}

std::string_view ApplyAssetChange(Engine& engine, const std::string& changedPath, const std::string& watchedFolder,
                                  AssetChangeSource source) {
    const ClassifiedAssetChange change = ClassifyAssetChange(changedPath, watchedFolder);
    if (change.route.empty()) return {};
    const auto& routes = AssetReloadRoutes::Instance().Routes();
    // The search cannot miss, because the non-empty name was taken from this same list; that is
    // why the result is dereferenced without a test.
    const auto route = std::find_if(routes.begin(), routes.end(),
                                    [&change](const AssetReloadRoute* known) { return known->name == change.route; });
    if (!(*route)->reload(engine, change.assetPath, source)) return {};
    core::Log<"App">(core::LogLevel::Info, "Hot-reload: '{}' changed; its cached asset is invalidated", change.assetPath);
    // This view refers to the registered route's name, not to the local result, so it stays valid
    // after the return.
    return change.route;
}

}  // namespace zorv::app
