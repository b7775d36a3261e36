/*
 * Lists the animation clips of an entity's model and, when one is picked, points the entity at a
 * blueprint file that loops it. Clip lists are cached per model path for the life of the process,
 * so drawing the list each frame does not load the model again. A pick is checked in full and the
 * file is put in place before the entity is touched, so a refusal leaves its components as they
 * were.
 */
#include "editor/panels/details/inspectors/ModelClipBlueprint.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "editor/shell/registry/ConsolePath.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MeshAssetImport.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// A clip's name as part of a file name: exporters write "Armature|Walk" and the like.
std::string FileNamePart(const std::string& clip) {
    std::string out;
    for (const char c : clip) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        // Each byte outside the plain set becomes one underscore, so "Armature|Walk" gives
        // "Armature_Walk"; a multi-byte UTF-8 letter gives one underscore per byte.
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("clip") : out;
}

// Builds the smallest blueprint that plays: one state whose tree is a single looping clip player.
// The raw clip name is kept here, since the player looks for the clip and not for a file name.
std::string LoopingClipBlueprint(const std::string& clip) {
    anim::AnimBlueprint blueprint;
    anim::AnimBTNode player;
    player.type = static_cast<uint8_t>(anim::AnimBTNodeType::ClipPlayer);
    player.clipPath = clip;
    player.clipLooping = true;
    anim::AnimBlueprintState state;
    state.name = clip;
    state.rootBT = blueprint.AddBTNode(std::move(player));
    blueprint.AddState(std::move(state));
    // The entry state is named, not indexed, so this text must equal state.name above.
    blueprint.entryState = clip;
    return core::FormatJsonDocument(blueprint.ToJson()) + "\n";
}

}  // namespace

// The returned reference stays valid after later calls, because a std::map does not move its
// entries when others are inserted and no entry is changed or erased here.
const std::vector<std::string>& RiggedModelClips(const std::string& modelPath, bool readIfUnknown) {
    static std::map<std::string, std::vector<std::string>> clipsByModel;
    static const std::vector<std::string> kNotYetKnown;
    if (const auto known = clipsByModel.find(modelPath); known != clipsByModel.end()) return known->second;
    std::vector<std::string> clips;
    // The level's import of the model knows them; a model it has not drawn is read here once,
    // and only when asked for, so a drop is not read again before the level reads it.
    if (rhi::MeshAsset::ReadModelClips(modelPath, clips)) return clipsByModel.emplace(modelPath, std::move(clips)).first->second;
    // Nothing is cached on this path, so a later call asks again and finds the clips once the
    // model has been imported.
    if (!readIfUnknown) return kNotYetKnown;
    if (!modelPath.empty() && rhi::ModelFileExists(modelPath)) {
        const rhi::ModelData model = rhi::LoadModel(modelPath);
        if (model.loaded && model.hasSkeleton)
            for (const rhi::AnimationClip& clip : model.clips) clips.push_back(clip.name);
    }
    // An empty result is stored as well, so a model without a skeleton is not loaded a second
    // time.
    return clipsByModel.emplace(modelPath, std::move(clips)).first->second;
}

bool AnimateWithClip(core::World& world, EntityID entity, const std::string& clip, std::string& blueprint, std::string& why) {
    if (!world.IsAlive(entity) || !world.HasComponent<MeshAssetComponent>(entity)) {
        why = "it has no Mesh Asset";
        return false;
    }
    // Copied into a string because adding a component further down can move the entity's
    // components, while the path is still needed for the log.
    const std::string model(core::TextOf(world.GetComponent<MeshAssetComponent>(entity).path));
    const std::vector<std::string>& clips = RiggedModelClips(model);
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        why = clips.empty() ? "'" + model + "' is not a rigged model with clips" : "'" + model + "' has no clip '" + clip + "'";
        return false;
    }
    const std::filesystem::path file(model);
    // For "Assets/Meshes/hero.glb" and clip "Armature|Walk" this gives
    // "Assets/Meshes/hero_Armature_Walk.zorvanimbp"; generic_string keeps forward slashes on every
    // platform.
    blueprint = (file.parent_path() / (file.stem().string() + "_" + FileNamePart(clip) + ".zorvanimbp")).generic_string();
    if (std::string refused = ConsolePathRefusal(blueprint); !refused.empty()) {
        why = refused;
        return false;
    }
    // A path as long as the array is refused too, since its terminating zero would not fit.
    if (blueprint.size() >= sizeof(AnimBlueprintComponent::path)) {
        why = "the blueprint's path '" + blueprint + "' is too long to store";
        return false;
    }
    // One already there may hold the user's own edits: it is used, not written over.
    if (!platform::IsRegularFile(blueprint)) {
        if (!platform::WriteFileAtomic(blueprint, LoopingClipBlueprint(clip))) {
            why = "'" + blueprint + "' could not be written";
            return false;
        }
        core::Log<"Editor">(core::LogLevel::Info, "Details: wrote '{}', which loops clip '{}' of '{}'", blueprint, clip, model);
    }
    if (!world.HasComponent<AnimBlueprintComponent>(entity)) world.AddComponent(entity, AnimBlueprintComponent{});
    // Fetched only after the component is sure to exist, as adding it could leave an earlier
    // reference pointing at old storage.
    AnimBlueprintComponent& component = world.GetComponent<AnimBlueprintComponent>(entity);
    core::CopyText(component.path, blueprint);
    component.resolved = false;
    return true;
}

void DrawModelClipChoices(core::World& world, EntityID entity, ui::Gui& gui) {
    if (!world.IsAlive(entity) || !world.HasComponent<MeshAssetComponent>(entity)) return;
    // Passing false keeps drawing from loading a model file; until the import has supplied the
    // clips the section stays hidden.
    const std::vector<std::string>& clips =
        RiggedModelClips(std::string(core::TextOf(world.GetComponent<MeshAssetComponent>(entity).path)), false);
    if (clips.empty()) return;
    gui.TextDisabled("Play a clip of the model:");
    for (size_t i = 0; i < clips.size(); ++i) {
        // The index serves as the widget id, so two clips with the same name remain separate
        // choices.
        gui.PushId(static_cast<int>(i));
        const bool chosen = gui.Selectable(clips[i].c_str(), false);
        gui.PopId();
        std::string blueprint, why;
        if (chosen && !AnimateWithClip(world, entity, clips[i], blueprint, why))
            core::Log<"Editor">(core::LogLevel::Warning, "Details: cannot animate with clip '{}': {}", clips[i], why);
    }
}

}  // namespace zorv::editor
