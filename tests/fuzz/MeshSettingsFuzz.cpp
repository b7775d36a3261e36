// The ".meshsettings" side document of a model: parsed, written back and read again.
#include <string>

#include "rhi/assets/MeshSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::rhi;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MeshSettings settings;
    if (!ParseMeshSettings(text, settings)) return 0;
    for (const MeshSocket& socket : settings.sockets) (void)GetMeshSocketMatrix(socket);
    MeshSettings again;
    if (!ParseMeshSettings(MeshSettingsToJson(settings), again)) zorv::fuzz::Broken("written mesh settings read back");
    return 0;
}
