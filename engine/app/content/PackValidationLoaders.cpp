/*
 * Fills one table of callbacks that wrap parsers and loaders from the scripting, rendering, audio
 * and animation code, each reduced to success or failure with an optional reason. The adapters
 * capture nothing, so the table refers to no local state and stays valid after the call that built
 * it.
 */
#include "app/content/PackValidationLoaders.h"

#include "anim/MotionLibraryDesc.h"
#include "audio/AudioProbe.h"
#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/ModelLoader.h"
#include "scripting/ScriptEngine.h"

namespace zorv::app {

asset::PackLoaders MakePackValidationLoaders() {
    asset::PackLoaders loaders;
    // Scripts arrive in packs: each must compile, from source text only.
    loaders.compileLua = &scripting::CheckLuaSyntax;
    // A model that imports but has no mesh fails here too, the same rule by which CookMesh refuses
    // it.
    loaders.loadModel = [](const std::string& path) {
        const rhi::ModelData model = rhi::LoadModel(path);
        return model.loaded && !model.meshes.empty();
    };
    loaders.probeImage = &rhi::ProbeImage;
    // The probed details are dropped; the verdict and the reason are what the validator gets.
    loaders.probeAudio = [](std::string_view bytes, std::string* reason) {
        audio::AudioProbeInfo info;
        return audio::ProbeAudioData(bytes.data(), bytes.size(), info, reason);
    };
    loaders.parseMotionLibrary = [](std::string_view text, const std::string& path, asset::PackMotionLibraryRefs& refs,
                                    std::string* reason) {
        anim::MotionLibraryDesc desc;
        std::string why;
        if (!anim::ParseMotionLibrary(text, desc, why)) {
            if (reason) *reason = why;
            return false;
        }
        // The references are written once the text has parsed, so a failed parse leaves `refs` as
        // the caller passed it.
        refs.model = desc.model;
        refs.modelPath = anim::ResolveMotionLibraryPath(path, desc.model);
        refs.clipList = anim::MotionLibraryClipListPath(path, desc);
        return true;
    };
    loaders.loadMaterial = [](const std::string& path, std::string* reason) {
        rhi::MaterialRecord record;
        return rhi::LoadMaterialFile(path, record, reason, 0);
    };
    return loaders;
}

}  // namespace zorv::app
