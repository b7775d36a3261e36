/*
 * Runs the importer that fits a source's extension, asking the process-wide table before the
 * registry's own map and falling back to that map's "*" entry. A new registry maps "*" and the
 * common source formats to CopyImporter, and a later registration replaces the entry under the
 * same key. The process-wide table has no lock, so startup registration has to be finished before
 * imports read it.
 */
#include "asset/ImporterRegistry.h"

#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

// The table is built on first use, so a registration made while other files' statics are still
// being initialised finds it ready.
std::unordered_map<std::string, ImporterFn>& GlobalImporters() {
    static std::unordered_map<std::string, ImporterFn> table;
    return table;
}

}  // namespace

ImporterRegistry::ImporterRegistry() {
    for (const char* key : {"*", ".png", ".jpg", ".tga", ".bmp", ".obj", ".fbx", ".gltf", ".glb"})
        m_importers.emplace(key, &CopyImporter);
}

void ImporterRegistry::RegisterGlobalImporter(std::string_view extension, ImporterFn importer) {
    GlobalImporters()[std::string(extension)] = std::move(importer);
    core::Log<"Asset">(LogLevel::Info, "Registered global importer for extension '{}'", extension);
}

void ImporterRegistry::RegisterImporter(std::string_view extension, ImporterFn importer) {
    m_importers[std::string(extension)] = std::move(importer);
    core::Log<"Asset">(LogLevel::Info, "Registered importer for extension '{}'", extension);
}

bool ImporterRegistry::HasImporter(std::string_view extension) const {
    return m_importers.count(std::string(extension)) > 0;
}

bool ImporterRegistry::Import(std::string_view source, std::string_view destination, AssetType type) {
    core::Log<"Asset">(LogLevel::Info, "Importing '{}' -> '{}' (type={})", core::LoggedName(source),
                       core::LoggedName(destination), static_cast<unsigned>(type));
    // The key runs from the last dot and keeps its case: "rock.v2.png" looks up ".png", while
    // "rock.PNG" looks up ".PNG" and, unless that was registered, ends at "*".
    std::size_t dot = source.rfind('.');
    std::string extension = dot == std::string_view::npos ? std::string() : std::string(source.substr(dot));

    const auto& global = GlobalImporters();
    // An empty std::function throws when called, so a null global entry counts as absent and the
    // object's map gets its turn.
    if (auto it = global.find(extension); it != global.end() && it->second) {
        bool ok = it->second(source, destination);
        if (!ok) core::Log<"Asset">(LogLevel::Error, "Import failed: '{}'", core::LoggedName(source));
        return ok;
    }
    auto it = m_importers.find(extension);
    if (it == m_importers.end()) it = m_importers.find("*");
    if (it != m_importers.end() && it->second) {
        bool ok = it->second(source, destination);
        if (ok)
            core::Log<"Asset">(LogLevel::Info, "Import succeeded: '{}'", core::LoggedName(source));
        else
            core::Log<"Asset">(LogLevel::Error, "Import failed: '{}'", core::LoggedName(source));
        return ok;
    }
    core::Log<"Asset">(LogLevel::Error, "No importer found for extension '{}' and no default available", extension);
    return false;
}

bool CopyImporter(std::string_view source, std::string_view destination) {
    if (!platform::IsRegularFile(source)) {
        core::Log<"Asset">(LogLevel::Error, "CopyImporter: failed to read '{}'", core::LoggedName(source));
        return false;
    }
    if (!platform::CopyFileAtomic(source, destination)) {
        core::Log<"Asset">(LogLevel::Error, "CopyImporter: failed to write '{}'", core::LoggedName(destination));
        return false;
    }
    core::Log<"Asset">(LogLevel::Info, "CopyImporter: copied '{}' -> '{}'", core::LoggedName(source),
                       core::LoggedName(destination));
    return true;
}

}  // namespace zorv::asset
