#include "app/content/MeshCooker.h"

#include <string>
#include <vector>

#include "asset/ImporterRegistry.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelData.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/assets/ZmshFormat.h"

namespace zorv::app {

bool CookMesh(std::string_view source, std::string_view destination) {
    const std::string sourcePath(source);
    const rhi::ModelData model = rhi::LoadModel(sourcePath);
    if (!model.loaded) {
        core::Log<"Asset">(core::LogLevel::Error, "CookMesh: failed to import '{}'", core::LoggedName(sourcePath));
        return false;
    }
    // A text file saved as ".obj" imports as an empty model: nothing a game could draw.
    if (model.meshes.empty()) {
        core::Log<"Asset">(core::LogLevel::Error, "CookMesh: '{}' holds no meshes", core::LoggedName(sourcePath));
        return false;
    }
    // The copy stays: images inside the model are decoded from it, not from the ZMSH.
    if (!asset::CopyImporter(source, destination)) return false;
    const std::vector<uint8_t> bytes = rhi::SerializeModel(model);
    const std::string output = std::string(destination) + ".zmesh";
    if (!platform::WriteFileAtomic(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        core::Log<"Asset">(core::LogLevel::Error, "CookMesh: failed to write '{}'", core::LoggedName(output));
        return false;
    }
    core::Log<"Asset">(core::LogLevel::Info, "CookMesh: '{}' -> ZMSH ({} meshes, {} clips, {} KB)",
                       core::LoggedName(sourcePath), model.meshes.size(), model.clips.size(), bytes.size() / 1024);
    return true;
}

}  // namespace zorv::app
