/*
 * Connects the process-wide registry of DigitalHumans to the console, the world's fixed step and
 * the renderer. Start registers the console commands and installs a render hook; from then on the
 * commands change registered instances, FixedStep ticks them and the hook uploads their points.
 * Instances are looked up by key at each command instead of being kept. The module owns the
 * live-capture subjects, while rigs in the registry hold raw pointers to them, so Stop must cut
 * those links before the subjects are destroyed.
 */
#include "app/digitalhuman/DigitalHumanModule.h"

#include <filesystem>
#include <string>
#include <vector>

#include "anim/DigitalHumanRegistry.h"
#include "anim/DigitalHumanRigPasses.h"
#include "anim/DigitalHumanWorld.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "asset/PakFormat.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "platform/FileSystem.h"
#include "rhi/DigitalHumanMeshStorage.h"
#include "rhi/Renderer.h"
#include "world/World.h"
#include "app/interfaces/RenderHooks.h"

namespace zorv::app {

namespace {

// <root>/<folder>/<key>.json and <key>_face.json beside it. The descriptor
// names its face rig as <folder>/<key>_face.json, the path r.mh.spawn
// resolves in the same project, so the folder must be relative.
std::string SaveDigitalHuman(const anim::DigitalHumanInstance& instance, const std::string& key,
                             const std::string& folder, const std::string& root) {
    // Checked before any path is built, because folder is both joined to the root on disk and
    // written into the descriptor.
    if (!asset::IsSafePakEntryName(folder))
        return "save failed: the folder must stay inside the project (no absolute or \"..\" path): '" + folder + "'";
    // An empty root means the current working directory.
    const std::filesystem::path base = root.empty() ? std::filesystem::path(".") : std::filesystem::path(root);
    const std::filesystem::path dir = base / folder;
    // Edits a copy, so saving does not change the face rig path of the registered instance.
    anim::DigitalHumanDescriptor descriptor = instance.descriptor;
    // Relative to the project, without the root: folder "cast/./lead" and key "ana" give
    // "cast/lead/ana_face.json". The normalisation is purely textual, and generic_string keeps
    // forward slashes on every platform.
    descriptor.faceRigAssetPath = (std::filesystem::path(folder) / (key + "_face.json")).lexically_normal().generic_string();
    // Also the path named in the error reply, even when it was the face rig that could not be
    // written; in that case the || stops before the descriptor is touched.
    const std::filesystem::path descriptorPath = (dir / (key + ".json")).lexically_normal();
    // The face rig first: a descriptor on disk always names a rig that is there.
    if (!platform::WriteFileAtomic((dir / (key + "_face.json")).string(), anim::WriteFaceRigAsset(instance.faceRig)) ||
        !platform::WriteFileAtomic(descriptorPath.string(), anim::WriteDigitalHumanDescriptor(descriptor)))
        return "save failed: could not write " + descriptorPath.generic_string();
    return "saved '" + key + "' to " + descriptorPath.generic_string();
}

// Where r.mh.save writes: the open project's folder.
std::string ContentRoot() {
    return asset::VirtualFileSystem::Get().GetLooseRoot();
}

}  // namespace

// The commands and the hook capture engine or this by reference or pointer, so they may only run
// until Stop has removed them. A new command added here needs its own UnregisterCommand there.
bool DigitalHumanModule::Start(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Descriptor paths typed at the console name files of the open project.
    anim::RegisterDigitalHumanConsoleCommands(console, anim::LoadProjectDigitalHumanInstance);
    // The registry's commands make no entity; this one places a DigitalHuman in
    // the world with a face cloud of the renderer, so the frame ticks and draws it.
    console.RegisterCommand(
        "r.mh.place", "r.mh.place <descriptor.path> - load, register and place a DigitalHuman drawn as a point cloud",
        [&engine](const std::vector<std::string>& args) -> std::string {
            if (args.empty()) return "usage: r.mh.place <descriptor.path>";
            // World and renderer are looked up on each call, not at registration. A missing world
            // fails the command, while a missing renderer only leaves the entity undrawn.
            core::World* world = engine.GetWorld();
            rhi::Renderer* renderer = engine.Published<rhi::Renderer>();
            if (!world) return "place failed: no world";
            EntityID entity;
            std::string key, error;
            if (!anim::SpawnDigitalHumanEntity(*world, args[0], entity, key, error))
                return "place failed: " + error;
            // Relies on the spawn above having registered the instance under the key it handed
            // back.
            const anim::DigitalHumanInstance* instance = anim::DigitalHumanRegistry::Instance().Find(key);
            const auto points = static_cast<uint32_t>(instance->positions.size());
            // Zero stands for no mesh: there is no renderer, the instance has no points, or
            // creation returned 0. The entity stays in the world in each of these cases, and the
            // reply then says "not drawn".
            const uint32_t mesh = renderer && points > 0 ? renderer->CreateDigitalHumanMesh(points) : 0;
            if (mesh == 0 || !anim::AttachDigitalHumanMesh(*world, entity, mesh))
                return "placed '" + key + "' (entity " + std::to_string(entity.index) + ", not drawn)";
            return "placed '" + key + "' (entity " + std::to_string(entity.index) + ", " + std::to_string(points) +
                   " points)";
        });
    console.RegisterCommand("r.mh.live",
                            "r.mh.live <key> <frame.json> - feed a live-capture frame to a registered DigitalHuman",
                            [this](const std::vector<std::string>& args) -> std::string {
                                if (args.size() < 2) return "usage: r.mh.live <key> <frame.json>";
                                // The frame as typed, its quotes and blanks kept.
                                return FeedLiveCapture(args[0], args[1]);
                            },
                            core::ConsoleAccess::UserOnly, 1);
    console.RegisterCommand("r.mh.bind",
                            "r.mh.bind <key> <control> <morph> - let a control of any name drive a morph of the face",
                            [](const std::vector<std::string>& args) -> std::string {
                                if (args.size() < 3) return "usage: r.mh.bind <key> <control> <morph>";
                                anim::DigitalHumanInstance* instance = anim::DigitalHumanRegistry::Instance().Find(args[0]);
                                if (!instance) return "unknown key: " + args[0];
                                // The evaluator points into the instance, which may have moved since its last tick.
                                instance->evaluator.Bind(&instance->faceRig, instance->faceRig.vertices.data());
                                // Has to follow the Bind above, since the morph name is looked up
                                // through the evaluator. The reply then gives the morph's index as
                                // the evaluator stored it.
                                if (!instance->evaluator.BindControl(args[1], args[2]))
                                    return "no morph '" + args[2] + "' in '" + args[0] + "'";
                                return "bound '" + args[1] + "' to morph " +
                                       std::to_string(instance->evaluator.FindBinding(args[1])) + " of '" + args[0] + "'";
                            });
    console.RegisterCommand("r.mh.save", "r.mh.save <key> <folder> - write a registered DigitalHuman's descriptor and face rig",
                            [](const std::vector<std::string>& args) -> std::string {
                                if (args.size() < 2) return "usage: r.mh.save <key> <folder>";
                                const anim::DigitalHumanInstance* instance =
                                    anim::DigitalHumanRegistry::Instance().Find(args[0]);
                                if (!instance) return "unknown key: " + args[0];
                                // The root is asked for at the moment of saving, so the files go
                                // to the project open now, not the one open at Start.
                                return SaveDigitalHuman(*instance, args[0], args[1], ContentRoot());
                            });
    // The faces reach the renderer's storage each rendered frame; the frame view names what to draw.
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetDigitalHumanFeed(
        [this](core::World& world, rhi::Renderer& renderer) { FeedRenderer(world, renderer); });
    // Reached even when no RenderHooks is published: the commands and the tick then work, but no
    // points are uploaded.
    m_started = true;
    return true;
}

// Both refusals come before m_subjects is touched, so an unknown key or an undecodable frame
// leaves no empty subject behind.
std::string DigitalHumanModule::FeedLiveCapture(const std::string& key, const std::string& frameText) {
    anim::DigitalHumanInstance* instance = anim::DigitalHumanRegistry::Instance().Find(key);
    if (!instance) return "unknown key: " + key;
    anim::LiveCaptureFrame frame;
    std::string error;
    if (!anim::DecodeLiveCaptureFrame(frameText, frame, error)) return "live frame refused: " + error;
    // Keyed by the subject name inside the frame, not by the DigitalHuman's key, so several
    // DigitalHumans can follow one subject. Indexing inserts a null pointer for a new name, which
    // the next line fills.
    std::unique_ptr<anim::LiveCaptureSubject>& slot = m_subjects[frame.subject];
    if (!slot) slot = std::make_unique<anim::LiveCaptureSubject>();
    anim::LiveCaptureSubject* subject = slot.get();
    const bool accepted = subject->Push(frame);
    // Runs even if the frame was dropped, so the rig still switches to this subject. A rig that
    // already follows it in live-capture mode is left alone.
    if (instance->rig.liveCaptureSubject != subject || instance->rig.mode != anim::DigitalHumanRigMode::LiveCapture) {
        instance->rig.SetLiveCaptureSubject(subject);
        instance->rig.SetMode(anim::DigitalHumanRigMode::LiveCapture);
    }
    // Shows what the subject holds after the push, which need not be the frame just typed.
    std::string reply = "live '" + key + "' <- " + anim::EncodeLiveCaptureFrame(subject->latest);
    if (!accepted)
        reply += " (frame " + std::to_string(frame.sequence) + " dropped, " + std::to_string(subject->droppedFrames) +
                 " so far)";
    return reply;
}

// The rigs must be reset before the clear, which destroys the subjects they point to.
void DigitalHumanModule::DetachSubjects() {
    anim::DigitalHumanRegistry& registry = anim::DigitalHumanRegistry::Instance();
    for (const std::string& key : registry.SortedKeys()) {
        anim::DigitalHumanInstance* instance = registry.Find(key);
        for (const auto& entry : m_subjects) {
            // Rigs driven by a subject from elsewhere are left as they are. After a reset the
            // pointer is null and matches no further entry, since FeedLiveCapture fills each slot
            // as soon as it is made.
            if (instance->rig.liveCaptureSubject != entry.second.get()) continue;
            instance->rig.SetLiveCaptureSubject(nullptr);
            instance->rig.SetMode(anim::DigitalHumanRigMode::None);
        }
    }
    m_subjects.clear();
}

// Called through the hook set in Start. Without a mesh storage nothing is uploaded in that frame.
void DigitalHumanModule::FeedRenderer(core::World& world, rhi::Renderer& renderer) {
    rhi::DigitalHumanMeshStorage* storage = renderer.GetDigitalHumanMeshStorage();
    if (storage) (void)anim::UploadDigitalHumanFacePoints(world, storage->MakeUploader());
}

// With no world the step is skipped, and the time is not made up later.
void DigitalHumanModule::FixedStep(Engine& engine, double step) {
    if (core::World* world = engine.GetWorld()) (void)anim::TickDigitalHumans(*world, static_cast<float>(step));
}

// Does nothing unless Start has completed, so a second call is harmless. The hook and "r.mh.live"
// both use this module and go before the subjects do; otherwise a late frame could attach a rig to
// a new subject after the detach.
void DigitalHumanModule::Stop(Engine& engine) {
    if (!m_started) return;
    if (RenderHooks* found = engine.Published<RenderHooks>()) found->SetDigitalHumanFeed({});
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    anim::UnregisterDigitalHumanConsoleCommands(console);
    console.UnregisterCommand("r.mh.place");
    console.UnregisterCommand("r.mh.live");
    console.UnregisterCommand("r.mh.bind");
    console.UnregisterCommand("r.mh.save");
    // The registry outlives this module.
    DetachSubjects();
    // Cleared last, so that a later Start and Stop pair runs in full again.
    m_started = false;
}

namespace {
// After the renderer: the rigs reach its point-cloud pass through a hook.
const RegisteredModule<DigitalHumanModule> kRegisteredDigitalHumanModule("DigitalHuman", {"Render"}, StartsBefore{{"UI"}});
}  // namespace

}  // namespace zorv::app
