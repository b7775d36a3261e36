/*
 * Edits a skeleton asset and previews it as text rows. Opening a path either reads an asset or
 * builds one from a model, then rebuilds the rest rows and takes over the model's clips. Each Draw
 * re-poses a copy of the rest rows at the preview time before listing them, so a pose never
 * reaches m_skeleton or what Save writes. The clips and the bone names their channels index come
 * from one model and are replaced together, with the clip selection reset.
 */
#define GLM_ENABLE_EXPERIMENTAL  // glm/gtx/euler_angles.hpp
#include "editor/tools/SkeletonEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <glm/gtx/euler_angles.hpp>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/shell/EditorContext.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"

namespace zorv::editor {

// Returns true even when the file could not be read: the editor still comes to the front, with the
// error text on screen.
bool SkeletonEditor::Open(EditorContext& context, const std::string& path, bool) {
    Open(path);
    context.SetUiMode(UiMode());
    return true;
}

using core::LogLevel;
namespace fs = std::filesystem;

namespace {

// The source a skeleton file names is read only inside the project (a relative
// path that does not climb out) or beside the file itself.
bool SourceAllowed(const std::string& source, const std::string& skeletonPath) {
    // Normalizing first folds inner ".." parts, so "a/../../b" becomes "../b" and is refused while
    // "a/../b" becomes "b" and passes. An absolute source must lie under the skeleton's folder:
    // for "/p/s/x.zorvskel", "/p/s/m.gltf" passes and "/p/t/m.gltf" is refused. An empty `rest`
    // means that no relative path exists, as between an absolute and a relative path.
    const fs::path s = fs::path(source).lexically_normal();
    if (s.is_relative()) return s.empty() || *s.begin() != "..";
    const fs::path folder = fs::path(skeletonPath).lexically_normal().parent_path();
    const fs::path rest = s.lexically_relative(folder);
    return !folder.empty() && !rest.empty() && *rest.begin() != "..";
}

// Keys in time order; clamped at both ends.
void SampleChannel(const rhi::AnimationChannel& channel, float time, glm::vec3& position, glm::quat& rotation) {
    // The channel must hold at least one key, since front() is read at once; PosePreview skips
    // empty channels.
    const std::vector<rhi::BoneKeyframe>& keys = channel.keys;
    if (time <= keys.front().time) {
        position = keys.front().position;
        rotation = keys.front().rotation;
        return;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time) continue;
        // The tests above leave `time` after key i-1 and no later than key i. Keys at 1.0 and 3.0
        // with time 1.5 give t = 0.5 / 2.0 = 0.25.
        const float span = keys[i].time - keys[i - 1].time;
        const float t = span > 0.0f ? (time - keys[i - 1].time) / span : 1.0f;
        position = glm::mix(keys[i - 1].position, keys[i].position, t);
        rotation = glm::slerp(keys[i - 1].rotation, keys[i].rotation, t);
        return;
    }
    position = keys.back().position;
    rotation = keys.back().rotation;
}

}  // namespace

std::string_view SkeletonBoneRow::Name() const { return {name.data(), strnlen(name.data(), name.size())}; }

void SkeletonEditor::Open(const std::string& path) {
    m_open = true;
    // A failure has said why already and stays on screen as the error text.
    if (!(rhi::IsModelSourceFile(path) ? BuildFromModel(path) : LoadSkeleton(path))) return;
    core::Log<"Editor">(LogLevel::Info, "SkeletonEditor: opened '{}' ({} bones, {} clips)", path, m_skeleton.bones.size(),
                        m_clips.size());
}

bool SkeletonEditor::LoadSkeleton(const std::string& path) {
    // Read into a local first, so a failed read leaves the held skeleton, its path and its clips
    // as they were.
    rhi::SkeletonAsset read;
    if (!rhi::LoadSkeletonAsset(path, read)) {
        m_error = "cannot read the skeleton " + path;
        core::Log<"Editor">(LogLevel::Warning, "SkeletonEditor: {}", m_error);
        return false;
    }
    m_skeleton = std::move(read);
    m_path = path;
    m_error.clear();
    RebuildBoneRows();
    m_clips.clear();
    m_clipBoneNames.clear();
    m_selectedClip = -1;
    if (!m_skeleton.source.empty()) {
        if (SourceAllowed(m_skeleton.source, path)) LoadPreviewModel(m_skeleton.source);
        else core::Log<"Editor">(LogLevel::Warning, "SkeletonEditor: '{}' names a source outside its project: {}", path, m_skeleton.source);
    }
    return true;
}

bool SkeletonEditor::BuildFromModel(const std::string& modelPath) {
    rhi::SkeletonAsset built;
    std::string error;
    rhi::ModelData model;  // one import serves the bones and the preview's clips
    if (!rhi::BuildSkeletonAssetFromModel(modelPath, built, &error, &model)) {
        m_error = error;
        core::Log<"Editor">(LogLevel::Warning, "SkeletonEditor: {}", m_error);
        return false;
    }
    // Sockets of the skeleton held before carry over when the new one still has their bone; the
    // others are dropped. They can be moved out because m_skeleton is overwritten next, and this
    // runs only once the build has succeeded.
    for (rhi::SkeletonSocket& socket : m_skeleton.sockets) {
        if (built.FindBone(socket.bone) >= 0) built.sockets.push_back(std::move(socket));
    }
    m_skeleton = std::move(built);
    // The document's path becomes the skeleton path derived from the model's, which is where Save
    // writes; nothing is written here.
    m_path = rhi::GetSkeletonAssetPath(modelPath);
    m_error.clear();
    RebuildBoneRows();
    m_selectedClip = -1;
    TakePreviewClips(std::move(model));
    return true;
}

bool SkeletonEditor::Save() {
    // With no path the write is not tried, and the save fails.
    if (m_path.empty() || !rhi::SaveSkeletonAsset(m_path, m_skeleton)) {
        core::Log<"Editor">(LogLevel::Error, "Skeleton: could not write '{}'", m_path);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Skeleton: saved '{}' ({} bones, {} sockets)", m_path, m_skeleton.bones.size(),
                        m_skeleton.sockets.size());
    // The model the skeleton was built from is what it refers to.
    AssetReferenceGraph::Instance().SetReferences(
        core::MakeCwdRelativePath(m_path),
        m_skeleton.source.empty() ? std::vector<std::string>() : std::vector<std::string>{m_skeleton.source});
    return true;
}

void SkeletonEditor::RebuildBoneRows() {
    m_restRows.clear();
    for (const rhi::SkeletonBone& bone : m_skeleton.bones) {
        SkeletonBoneRow row;
        // Zeroing the array and copying at most 63 bytes keeps the last byte NUL, which printing
        // the name as a C string in Draw relies on. An 80-byte name keeps its first 63.
        row.name.fill('\0');
        std::memcpy(row.name.data(), bone.name.data(), std::min(bone.name.size(), row.name.size() - 1));
        row.parent = bone.parent;
        row.position = {bone.position.x, bone.position.y, bone.position.z};
        row.rotation = {bone.rotation.x, bone.rotation.y, bone.rotation.z};
        m_restRows.push_back(row);
    }
    m_posedRows = m_restRows;
    // The selection is an index, not a name: it stays on the same row number and is cleared only
    // when that row no longer exists.
    if (m_selectedBone >= static_cast<int32_t>(m_restRows.size())) m_selectedBone = -1;
}

void SkeletonEditor::LoadPreviewModel(const std::string& modelPath) { TakePreviewClips(rhi::LoadModel(modelPath)); }

void SkeletonEditor::TakePreviewClips(rhi::ModelData model) {
    // Cleared before the load check, so a model that failed to load leaves no clips of the
    // previous one behind.
    m_clips.clear();
    m_clipBoneNames.clear();
    if (!model.loaded) return;
    m_clips = std::move(model.clips);
    if (model.hasSkeleton) {
        // Names are stored in the model's bone order, because a channel's boneIndex is used as an
        // index into this list.
        for (uint32_t i = 0; i < std::min(model.skeleton.boneCount, rhi::kMaxBones); ++i) {
            m_clipBoneNames.emplace_back(model.skeleton.bones[i].Name());
        }
    }
}

void SkeletonEditor::PosePreview(float time) {
    // Starting again from the rest rows keeps poses from adding up from frame to frame, and leaves
    // bones without a channel at rest.
    m_posedRows = m_restRows;
    // SelectClip stores any index unchecked, so the range is tested here; an index outside it
    // shows the rest pose.
    if (m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_clips.size()) return;
    for (const rhi::AnimationChannel& channel : m_clips[static_cast<size_t>(m_selectedClip)].channels) {
        if (channel.keys.empty() || channel.boneIndex >= m_clipBoneNames.size()) continue;
        // Rows are matched by name: a skeleton file may order its bones differently from the model.
        const std::string_view boneName = std::string_view(m_clipBoneNames[channel.boneIndex]).substr(0, 63);
        // The clip's name was cut to 63 bytes above because the rows hold cut names; a longer one
        // would never match. If several rows share a name, the first one is posed.
        auto row = std::find_if(m_posedRows.begin(), m_posedRows.end(),
                                [&](const SkeletonBoneRow& r) { return r.Name() == boneName; });
        if (row == m_posedRows.end()) continue;
        glm::vec3 position;
        glm::quat rotation;
        SampleChannel(channel, time, position, rotation);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // The extracted angles are in radians, while the rows hold degrees.
        glm::extractEulerAngleXYZ(glm::mat4_cast(rotation), x, y, z);
        row->position = {position.x, position.y, position.z};
        row->rotation = {glm::degrees(x), glm::degrees(y), glm::degrees(z)};
    }
}

void SkeletonEditor::Draw(ui::Gui& gui) {
    if (!m_open) return;
    gui.Begin("##SkeletonEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text("Skeleton Editor - " + (m_path.empty() ? std::string("(new)") : m_path));
    gui.SameLineAt(gui.displayWidth - 150.0f);
    if (gui.SizedButton("Save", {60.0f, 24.0f})) (void)Save();
    gui.SameLine();
    // Close only clears m_open, so the rest of this frame is still drawn and Begin still meets its
    // End.
    if (gui.SizedButton("Close", {60.0f, 24.0f})) Close();
    if (!m_error.empty()) gui.TextColored({1.0f, 0.4f, 0.4f, 1.0f}, m_error);
    gui.Separator();
    for (size_t i = 0; i < m_clips.size(); ++i) {
        // The index in the label tells apart clips that share a name. Clicking the selected clip
        // again deselects it.
        if (gui.Selectable(m_clips[i].name + "##clip" + std::to_string(i), m_selectedClip == static_cast<int32_t>(i))) {
            SelectClip(m_selectedClip == static_cast<int32_t>(i) ? -1 : static_cast<int32_t>(i));
        }
    }
    if (m_selectedClip >= 0 && static_cast<size_t>(m_selectedClip) < m_clips.size()) {
        (void)gui.SliderFloat("Time", &m_previewTime, 0.0f, std::max(m_clips[static_cast<size_t>(m_selectedClip)].duration, 0.0f));
    }
    // Posed after the clip list and slider, so the rows below show this frame's choice. A time
    // past the last key, as after switching to a shorter clip, holds that key's pose.
    PosePreview(m_previewTime);
    if (m_posedRows.empty()) gui.TextDisabled("No bones.");
    char line[256];
    for (size_t i = 0; i < m_posedRows.size(); ++i) {
        const SkeletonBoneRow& row = m_posedRows[i];
        std::snprintf(line, sizeof(line), "%s  parent %d  pos (%.2f, %.2f, %.2f)  rot (%.1f, %.1f, %.1f)##bone%zu",
                      row.name.data(), row.parent, row.position[0], row.position[1], row.position[2], row.rotation[0],
                      row.rotation[1], row.rotation[2], i);
        if (gui.Selectable(line, m_selectedBone == static_cast<int32_t>(i))) SelectBone(static_cast<int32_t>(i));
    }
    gui.End();
}

}  // namespace zorv::editor
