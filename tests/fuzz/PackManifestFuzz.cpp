// Content-pack manifests ("pack.json"), as the validator and the installer read them.
#include <string_view>
#include <vector>

#include "asset/PackManifest.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input in place and uses the manifest's id and versions only when the parser accepts
// it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::asset;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PackManifest manifest;
    std::vector<std::string> problems;
    const bool ok = ParsePackManifest(text, manifest, problems);
    // Catches both mismatches: a manifest accepted with problems listed, and one refused without a
    // reason.
    if (ok != problems.empty()) zorv::fuzz::Broken("a manifest is accepted exactly when it has no problem");
    if (ok) {
        (void)PackFolder(manifest.id);
        (void)CompareVersions(manifest.version, manifest.minEngineVersion);
    }
    return 0;
}
