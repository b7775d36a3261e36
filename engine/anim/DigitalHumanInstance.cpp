/*
 * Loads a character into a DigitalHumanInstance and steps it. Both loaders fill the descriptor
 * first, because it names the face rig, then the rig, and finish in StartLoadedInstance, so a
 * loaded instance begins in the same state by either route. TickDigitalHuman then advances the rig
 * state and deforms the rest vertices into positions.
 */
#include "anim/DigitalHumanInstance.h"

#include "asset/VirtualFileSystem.h"

namespace zorv::anim {

namespace {

// The rig as loaded: the default face clip playing, the points at rest.
void StartLoadedInstance(DigitalHumanInstance& instance) {
    // Must run after faceRig is filled: the evaluator is bound to pointers into this very
    // instance, and positions takes its size and rest shape from the rig's vertices.
    instance.positions.resize(instance.faceRig.vertices.size());
    instance.rig = DigitalHumanRigState{};
    instance.rig.SetDescriptor(instance.descriptor);
    instance.rig.SetClip(MakeDefaultFaceClip());
    instance.rig.SetMode(DigitalHumanRigMode::Clip);
    instance.evaluator = FaceMorphEvaluator{};
    instance.evaluator.Bind(&instance.faceRig, instance.faceRig.vertices.data());
    (void)instance.evaluator.BindStandardNames();
    instance.activeMorphs = ActiveMorphSet{};
    instance.positions = instance.faceRig.vertices;
}

// A file the project names, as text; false with the reply's cause otherwise.
bool ReadProjectText(const asset::VirtualFileSystem& vfs, const std::string& path, std::uint64_t maxBytes,
                     std::string& text, std::string& why) {
    // The callers tell two failures apart by why: text there means the path was refused, while a
    // failed read below adds none and is reported as a file that could not be opened.
    const std::optional<std::string> name = vfs.ResolveProjectPath({}, path, &why);
    if (!name) return false;
    // The VFS logs why a present file was refused (a folder, a device, too large).
    const std::optional<asset::ByteVector> bytes = vfs.ReadFile(*name, maxBytes);
    if (!bytes) return false;
    text.assign(bytes->begin(), bytes->end());
    return true;
}

}  // namespace

bool LoadDigitalHumanInstance(const std::string& descriptorPath, DigitalHumanInstance& instance, std::string& error,
                              const std::string& root) {
    if (!LoadDigitalHumanDescriptor(descriptorPath, instance.descriptor, error)) return false;
    if (!instance.descriptor.LoadFaceRig(instance.faceRig, error, root)) return false;
    StartLoadedInstance(instance);
    return true;
}

bool LoadProjectDigitalHumanInstance(const std::string& descriptorPath, DigitalHumanInstance& instance,
                                     std::string& error) {
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    // With neither a loose root nor a pak there is no project to resolve against, so the plain
    // loader runs with its default empty root.
    if (vfs.GetLooseRoot().empty() && vfs.Paks().empty()) return LoadDigitalHumanInstance(descriptorPath, instance, error);
    std::string text, why;
    if (!ReadProjectText(vfs, descriptorPath, kMaxDescriptorBytes, text, why)) {
        error = why.empty() ? "could not open file: " + descriptorPath
                            : "descriptor path must stay inside the project (" + why + "): '" + descriptorPath + "'";
        return false;
    }
    if (!ParseDigitalHumanDescriptor(text, instance.descriptor, error)) return false;
    const std::string& face = instance.descriptor.faceRigAssetPath;
    // Checked here because this route reads the rig text itself and does not pass through
    // LoadFaceRig, which has the same test.
    if (face.empty()) {
        error = "descriptor: faceRigAssetPath is empty";
        return false;
    }
    if (!ReadProjectText(vfs, face, kMaxFaceRigBytes, text, why)) {
        error = why.empty() ? "face asset: cannot open file '" + face + "'"
                            : "descriptor: face rig path must stay inside the project (no absolute or \"..\" path): '" +
                                  face + "'";
        return false;
    }
    if (!ParseFaceRigAsset(text, instance.faceRig, error)) return false;
    StartLoadedInstance(instance);
    return true;
}

void TickDigitalHuman(DigitalHumanInstance& instance, float dt) {
    // The instance may have moved since it was loaded.
    instance.evaluator.Bind(&instance.faceRig, instance.faceRig.vertices.data());
    // The rig steps first because Evaluate reads the controls of this tick. Sizing positions comes
    // before data() is taken, since a resize may reallocate.
    instance.rig.Tick(dt);
    instance.positions.resize(instance.faceRig.vertices.size());
    (void)instance.evaluator.Evaluate(instance.rig.controls, instance.activeMorphs, instance.positions.data());
}

}  // namespace zorv::anim
