#pragma once
// Importers turn one source file into one output file; the importer is chosen
// by the source's extension: the process-wide table first, then the object's.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "asset/AssetType.h"

namespace zorv::asset {

using ImporterFn = std::function<bool(std::string_view source, std::string_view destination)>;

class ImporterRegistry {
public:
    // Holds CopyImporter for "*" and the common source extensions.
    ImporterRegistry();

    // Startup-time registration, before any import (main thread).
    static void RegisterGlobalImporter(std::string_view extension, ImporterFn importer);
    void RegisterImporter(std::string_view extension, ImporterFn importer);
    bool HasImporter(std::string_view extension) const;
    bool Import(std::string_view source, std::string_view destination, AssetType type);

private:
    std::unordered_map<std::string, ImporterFn> m_importers;
};

// Copies the source byte for byte to the destination.
bool CopyImporter(std::string_view source, std::string_view destination);

}  // namespace zorv::asset
