#pragma once
// Cooks source files through the importers chosen by extension, and counts,
// times and reports the results.

#include <cstdint>
#include <string_view>

#include "asset/AssetRegistry.h"

namespace zorv::asset {

enum class CookPlatform : std::uint8_t { Windows = 0, MacOS = 1 };

const char* CookPlatformName(CookPlatform platform);

struct CookResult {
    std::uint32_t cooked = 0;
    std::uint32_t failed = 0;
    double elapsedSeconds = 0.0;
};

class CookPipeline {
public:
    // Informative only: named in the start lines, passed to no importer.
    void SetTargetPlatform(CookPlatform platform);
    CookPlatform TargetPlatform() const { return targetPlatform; }

    // Every regular file below the source, to the same relative place below
    // the output. An output folder inside the source is not walked.
    CookResult CookDirectory(std::string_view sourceFolder, std::string_view outputFolder);
    CookResult CookAll(std::string_view sourceRoot, std::string_view outputRoot);
    bool CookAsset(const AssetId& id);

    CookPlatform targetPlatform = CookPlatform::Windows;
};

// True when the source is an existing folder that is not the output folder
// itself; CookDirectory cooks nothing otherwise.
bool IsCookableSource(std::string_view sourceFolder, std::string_view outputFolder);

}  // namespace zorv::asset
