/*
 * Connects the texture and mesh cookers to the importer registry by file extension. Installing
 * hands over a callback; the registering happens when the asset system calls it, and the cook
 * options are read at that moment. The format mask and its text form serve both the log lines here
 * and the texture cooker, which encodes the formats that are requested and available.
 */
#include "app/content/ProductionCookers.h"

#include "app/engine/EngineOptions.h"
#include "app/content/MeshCooker.h"
#include "app/content/TextureCooker.h"
#include "asset/ImporterRegistry.h"
#include "asset/AssetCommandlets.h"
#include "core/Log.h"

namespace zorv::app {

uint32_t GetAvailableCookFormats() { return CookTexture_BC7 | CookTexture_ASTC | CookTexture_ETC2; }

// The names follow the table's order, whatever the bits' values: BC7 with ETC2 gives "BC7 DDS,ETC2
// KTX2". Bits outside the table add no text.
std::string CookFormatListText(uint32_t formats) {
    static constexpr struct {
        uint32_t bit;
        const char* name;
    } kNames[] = {{CookTexture_BC7, "BC7 DDS"}, {CookTexture_ASTC, "ASTC KTX2"}, {CookTexture_ETC2, "ETC2 KTX2"}};
    std::string text;
    for (const auto& n : kNames) {
        if ((formats & n.bit) == 0) continue;
        if (!text.empty()) text += ',';
        text += n.name;
    }
    return text.empty() ? std::string("verbatim copy only") : text;
}

void InstallProductionCookerHooks() {
    asset::SetProductionCookerHooks({[] {
        for (const char* extension : kTextureCookExtensions)
            asset::ImporterRegistry::RegisterGlobalImporter(extension, CookTexture);
        // A requested format this build cannot encode is said once instead of silently dropped.
        const uint32_t unavailable = GetCookOptions().textureFormats & ~GetAvailableCookFormats();
        if (unavailable != 0) {
            core::Log<"Asset">(core::LogLevel::Warning,
                               "Texture cook formats unavailable on this host and skipped: {} (BC7 needs DirectXTex, "
                               "ASTC/ETC2 need libktx)",
                               CookFormatListText(unavailable));
        }
        // The mesh and texture extension lists share no entry, so neither loop replaces what the
        // other registered.
        for (const char* extension : kMeshCookExtensions) asset::ImporterRegistry::RegisterGlobalImporter(extension, CookMesh);
        core::Log<"Asset">(core::LogLevel::Info, "Production cookers registered (textures: {}, models: ZMSH)",
                           CookFormatListText(GetCookOptions().textureFormats & GetAvailableCookFormats()));
    }});
}

}  // namespace zorv::app
