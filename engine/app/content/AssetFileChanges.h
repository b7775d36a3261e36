#pragma once
// What a change of an asset file on disk makes the running engine read again.
// The module that owns a cache registers its reload route from its own file:
// the file kinds it reloads, the files beside an asset that stand for it, and
// the step that drops what it holds. The watch on the project's folder and an
// editor's save both run the changed file's route; nothing else names them.

#include <cstdint>
#include <map>
#include "core/SourcePlace.h"
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::app {

class Engine;

// Who reports the change.
enum class AssetChangeSource : uint8_t {
    Watch,  // the watch on the open project's folder
    Save,   // an editor's save
};

struct AssetReloadRoute {
    std::string_view name{};
    std::span<const std::string_view> kinds{};     // the registered file kinds (their names) whose files it reloads
    std::span<const std::string_view> sidecars{};  // "<asset><suffix>" stands for the asset beside it
    std::span<const std::string_view> endings{};   // a name ending so is the asset, whatever its kind
    bool watched = true;                           // the project folder's watch carries its files
    // Drops what the engine holds of the asset, named as the project names it;
    // false when nothing running holds such assets, and the change goes unreported.
    bool (*reload)(Engine& engine, const std::string& assetPath, AssetChangeSource source) = nullptr;
};

class AssetReloadRoutes {
public:
    static AssetReloadRoutes& Instance();

    // Kept by address (static data). Refused without a name or a step, or when
    // a name, kind or suffix is another route's; the refusal names both routes'
    // places and is kept for start-up to report (core/RegistrationRefusals.h).
    bool Register(const AssetReloadRoute& route, core::SourcePlace where = core::SourcePlace::current());
    // By name.
    const std::vector<const AssetReloadRoute*>& Routes() const { return m_routes; }

private:
    std::vector<const AssetReloadRoute*> m_routes;
    std::map<const AssetReloadRoute*, std::string> m_places;
};

// One route's registration, as a static object in its module's own file; it keeps the route.
class RegisteredAssetReload {
public:
    explicit RegisteredAssetReload(const AssetReloadRoute& route,
                                   core::SourcePlace where = core::SourcePlace::current())
        : m_route(route) {
        (void)AssetReloadRoutes::Instance().Register(m_route, where);
    }
    RegisteredAssetReload(const RegisteredAssetReload&) = delete;
    RegisteredAssetReload& operator=(const RegisteredAssetReload&) = delete;

private:
    const AssetReloadRoute m_route;
};

// The extensions of the watch on the open project's folder.
std::vector<std::string> AssetWatchExtensions();

struct ClassifiedAssetChange {
    std::string_view route;  // the route's name; empty when the file reloads nothing
    // The asset's path as the project names it: relative to the watched folder;
    // for a file beside an asset, the asset it stands for.
    std::string assetPath;
};

// `changedPath` as the watch delivers it: the watched folder, "/", the name.
ClassifiedAssetChange ClassifyAssetChange(const std::string& changedPath, const std::string& watchedFolder);

// Runs the changed file's route; the route's name when it dropped something, else empty.
std::string_view ApplyAssetChange(Engine& engine, const std::string& changedPath, const std::string& watchedFolder,
                                  AssetChangeSource source);

}  // namespace zorv::app
