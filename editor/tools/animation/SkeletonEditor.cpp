/*
 * Edits a skeleton's sockets over a line drawing of its bones, with the source model's clips baked
 * to keys for playback. The document owns the skeleton; m_bones is a flat copy of its bind pose
 * for the panels, and m_posedBones is that copy with the selected clip applied. Whatever changes
 * the document's bones must rebuild these rows, and do so before baking, which reads the bind pose
 * from them. Socket edits go straight into the document, and SyncDirty passes the resulting
 * difference on to the base screen.
 */
#define GLM_ENABLE_EXPERIMENTAL  // glm/gtx/euler_angles.hpp
#include "editor/tools/animation/SkeletonEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "anim/Pose.h"
#include "core/Log.h"
#include "core/JsonRead.h"
#include "core/PathDisplay.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/asseteditors/PreviewEditorLayout.h"
#include "editor/shell/widgets/SideColumnItems.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "world/DocumentFiles.h"
#include "rhi/assets/ModelLoader.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using core::LogLevel;
namespace fs = std::filesystem;

namespace {

constexpr float kDegrees = 57.29578f;
// An animation blueprint is a small document; anything larger is not one.
constexpr uint64_t kMaxAnimBlueprintBytes = 16ull << 20;

bool EndsWith(const std::string& text, std::string_view suffix) {
    // The size test comes first, since the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Exact, case-sensitive: "HERO.GLB" is looked for as a skeleton document.
bool IsModelPath(const std::string& path) {
    for (const char* ext : {".gltf", ".glb", ".fbx", ".obj"}) {
        if (EndsWith(path, ext)) return true;
    }
    return false;
}

std::string FileNamePart(const std::string& path) { return fs::path(path).filename().string(); }

template <size_t N>
void CopyName(std::array<char, N>& out, std::string_view name) {
    // Filling with zeros and copying at most N - 1 characters leaves a terminator at the end in
    // every case; a longer name is cut.
    out.fill('\0');
    std::memcpy(out.data(), name.data(), std::min(name.size(), N - 1));
}

glm::vec3 Vec(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// Degrees are the unit of the bone rows: DrawPreview hands these angles to GetSkeletonLocalMatrix
// just as it does the bind rotations.
std::array<float, 3> EulerDegrees(const glm::quat& q) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    glm::extractEulerAngleXYZ(glm::mat4_cast(q), x, y, z);
    return {x * kDegrees, y * kDegrees, z * kDegrees};
}

// The widths of Import, Load, Reimport and Close are repeated in DrawToolbar. Change both places
// together, or the wrap test measures a different toolbar from the one drawn.
const std::initializer_list<HeaderButtonSpec> kSkeletonToolbarButtons = {
    {"Import from Model...", 150.0f}, {"Load AnimBP...", 120.0f}, {"Save", 60.0f}, {"Save As...", 88.0f}, {"Open...", 72.0f},
    {"Reimport", 80.0f},             {"Close", 60.0f}};
// What stays on the title's row when the rest goes under it.
const std::initializer_list<HeaderButtonSpec> kSkeletonTitleRowButtons = {{"Import from Model...", 150.0f}, {"Load AnimBP...", 120.0f}};

// The file buttons, Reimport and Close go on a row under "Skeleton Editor | " where the toolbar leaves it no room beside them.
bool SkeletonToolbarWraps(const ui::Gui& gui) {
    // The skeleton's name is not counted, because DrawToolbar shortens it to the room that is
    // left.
    const float title = gui.CalcTextSize("Skeleton Editor", gui.style.fontSize).x + gui.CalcTextSize(" | ", gui.style.fontSize).x +
                        2.0f * gui.style.sameLineSpacing;
    return HeaderWraps(gui, gui.displayWidth, title, HeaderButtonsWidth(gui, kSkeletonToolbarButtons));
}

}  // namespace

// Ends at the first zero, so a string made from it carries none of the array's padding.
std::string_view SkeletonEditor::PreviewBone::Name() const { return {name.data(), strnlen(name.data(), name.size())}; }

SkeletonEditor::SkeletonEditor() : AssetEditorScreen(asset::AssetType::Skeleton) {}
SkeletonEditor::~SkeletonEditor() = default;

// Both overloads wrap the base's open in the same two steps: BeginOpen clears the old view state
// first, and FinishOpen reports once the outcome is known.
bool SkeletonEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    const std::string documentPath = BeginOpen(path);
    const bool opened = AssetEditorScreen::Open(context, documentPath, saveAfterOpen);
    FinishOpen(documentPath);
    return opened;
}

void SkeletonEditor::Open(const std::string& path) {
    const std::string documentPath = BeginOpen(path);
    AssetEditorScreen::Open(documentPath);
    FinishOpen(documentPath);
}

// Drops everything that belongs to the previous skeleton, so a failed open shows an empty editor
// and not stale bones. A loaded anim blueprint, the playback speed and the show options are kept.
// The result is the path to open: for a model it is that model's skeleton file.
std::string SkeletonEditor::BeginOpen(const std::string& path) {
    m_document.Reset();
    m_bones.clear();
    m_posedBones.clear();
    m_clips.clear();
    m_selectedClip = -1;
    m_clipTime = 0.0f;
    m_playing = false;
    m_selectedBone = m_selectedSocket = -1;
    m_errorText.clear();
    m_orbit = MeshPreviewOrbit{};
    return IsModelPath(path) ? rhi::GetSkeletonAssetPath(path) : path;
}

void SkeletonEditor::FinishOpen(const std::string& path) {
    // A refusal is shown in the toolbar, while an empty path is an untitled skeleton and gives no
    // log line.
    if (!NotOpenedReason().empty()) {
        m_errorText = "Not a skeleton file: " + path;
        return;
    }
    if (path.empty()) return;
    core::Log<"Editor">(LogLevel::Info, "SkeletonEditor: opened '{}' ({} bones, {} clips)", Path(), m_bones.size(), m_clips.size());
}

bool SkeletonEditor::WriteDocumentTo(const std::string& file) { return m_document.WriteTo(file); }

bool SkeletonEditor::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!m_document.Read(document, why)) return false;
    // The new document may have fewer sockets than the old one, so an index past its end is
    // dropped.
    if (m_selectedSocket >= static_cast<int32_t>(m_document.skeleton.sockets.size())) m_selectedSocket = -1;
    // Clips are not baked here; OnOpened does that once it has settled which model may be read.
    RebuildBoneRows();
    return true;
}

void SkeletonEditor::NewDocument() {
    m_document.Reset();
    m_selectedSocket = -1;
    RebuildBoneRows();
}

// Decides where the clips come from. A file that does not exist yet imports its model, a skeleton
// without a source has no clips, a source that may be read is baked, and one that may not leaves
// the clips empty with a warning.
void SkeletonEditor::OnOpened() {
    constexpr std::string_view kSuffix = ".zorvskel";
    const std::string& path = Path();
    if (!path.empty() && !platform::PathExists(path)) {
        // A sidecar not written yet starts as its model's skeleton.
        m_clips.clear();
        m_selectedClip = -1;
        // The length test demands a model name before the suffix: "Hero.glb.zorvskel" gives
        // "Hero.glb", while a bare ".zorvskel" gives nothing to import.
        if (EndsWith(path, kSuffix) && path.size() > kSuffix.size()) {
            const std::string model = path.substr(0, path.size() - kSuffix.size());
            // A successful import bakes the clips too, through Imported.
            if (rhi::ModelFileExists(model)) (void)ImportFromModel(model);
        }
    } else if (m_document.skeleton.source.empty()) {
        m_clips.clear();
        m_selectedClip = -1;
    } else if (const std::string model = m_document.SourceToRead(path); !model.empty()) {
        // Only the clips come from the model here; the bones stay as the skeleton file has them
        // until a reimport.
        BakeClips(model);
    } else {
        m_clips.clear();
        m_selectedClip = -1;
        core::Log<"Editor">(LogLevel::Warning, "SkeletonEditor: '{}' names a source outside its project: {}", path,
                            m_document.skeleton.source);
    }
    // Bones just imported for an unwritten file differ from the empty saved copy, so they count as
    // unsaved changes.
    SyncDirty();
}

void SkeletonEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "Skeleton: saved '{}' ({} bones, {} sockets)", Path(), m_document.skeleton.bones.size(),
                        m_document.skeleton.sockets.size());
    // The written state becomes the one IsDirty compares against, and the reference graph learns
    // the source that is now in the file.
    m_document.MarkSaved();
    AssetReferenceGraph::Instance().SetReferences(Path(), m_document.References());
}

// Brings the base's dirty mark in line with the comparison of the two skeleton copies. The mark is
// touched only when the two disagree, so an edit that is undone by hand also clears it.
void SkeletonEditor::SyncDirty() {
    if (!IsOpen()) return;
    const bool changed = IsDirty();
    if (changed == AssetEditorScreen::IsDirty()) return;
    if (changed) MarkDirty();
    else MarkClean();
}

std::string SkeletonEditor::FileName() const { return Path().empty() ? std::string() : FileNamePart(Path()); }

bool SkeletonEditor::ImportFromModel(const std::string& modelPath) {
    std::string error;
    const bool imported = m_document.ImportFromModel(modelPath, error);
    return Imported(modelPath, imported, std::move(error));
}

bool SkeletonEditor::ReimportFrom(const std::string& modelPath) {
    std::string error;
    const bool imported = m_document.ReimportFrom(modelPath, error);
    return Imported(modelPath, imported, std::move(error));
}

// The common end of both imports. On failure the document is unchanged, so the rows and clips on
// show still fit it and only the error text is set.
bool SkeletonEditor::Imported(const std::string& modelPath, bool imported, std::string error) {
    if (!imported) {
        m_errorText = std::move(error);
        core::Log<"Editor">(LogLevel::Warning, "SkeletonEditor: {}", m_errorText);
        return false;
    }
    // Sockets may have been dropped with their bones, so the selected index can lie past the end.
    if (m_selectedSocket >= static_cast<int32_t>(m_document.skeleton.sockets.size())) m_selectedSocket = -1;
    m_errorText.clear();
    // The rows must be rebuilt before the bake, which takes the bone count and bind pose from
    // them.
    RebuildBoneRows();
    BakeClips(modelPath);
    return true;
}

void SkeletonEditor::RebuildBoneRows() {
    m_bones.clear();
    for (const rhi::SkeletonBone& bone : m_document.skeleton.bones) {
        PreviewBone row;
        CopyName(row.name, bone.name);
        row.parent = bone.parent;
        row.position = {bone.position.x, bone.position.y, bone.position.z};
        row.rotation = {bone.rotation.x, bone.rotation.y, bone.rotation.z};
        m_bones.push_back(row);
    }
    // The posed copy starts as the bind pose and keeps the same size, until UpdatePreviewPose
    // applies a clip.
    m_posedBones = m_bones;
    if (m_selectedBone >= static_cast<int32_t>(m_bones.size())) m_selectedBone = -1;
}

// Turns each usable clip of the model into keys of position and Euler angles per bone. The old
// clips go first, so a model that is missing or fails to load leaves none. m_clipTime is not
// touched.
void SkeletonEditor::BakeClips(const std::string& modelPath) {
    m_clips.clear();
    m_selectedClip = -1;
    if (!rhi::ModelFileExists(modelPath)) return;
    const rhi::ModelData model = rhi::LoadModel(modelPath);
    if (!model.loaded) return;
    // Bones past the track limit get no track and stay in their bind pose during playback.
    const size_t count = std::min(m_bones.size(), kMaxPreviewTracks);
    // Bind rotations as quaternions, once per bake.
    std::vector<glm::quat> bind(count);
    for (size_t j = 0; j < count; ++j) {
        // The angles go through the same matrix function that draws the bones, so both agree on
        // what a rotation means.
        bind[j] = glm::quat_cast(rhi::GetSkeletonLocalMatrix(Vec(m_bones[j].position), Vec(m_bones[j].rotation)));
    }
    auto pose = std::make_unique<anim::Pose>();
    for (const rhi::AnimationClip& source : model.clips) {
        // Written as a negation so that a NaN duration is skipped along with zero and negative
        // ones.
        if (!(source.duration > 0.0f) || !std::isfinite(source.duration)) continue;
        PreviewClip clip;
        CopyName(clip.name, source.name.empty() ? std::string_view("Clip") : std::string_view(source.name));
        clip.duration = source.duration;
        clip.tracks.resize(count);
        // Bounded: a clip claiming hours would otherwise bake millions of keys.
        const int64_t a = static_cast<int64_t>(std::min(source.duration * 30.0f, 30.0f * 600.0f));
        // A 2 s clip has 60 intervals and 61 samples. Past 600 s the count stays at 18000
        // intervals and the keys move further apart. A 0.02 s clip rounds down to 0 intervals but
        // still gets two samples, its start and its end.
        const int64_t samples = a + 1 > 2 ? a + 1 : 2;
        for (size_t j = 0; j < count; ++j) {
            clip.tracks[j].bone = static_cast<int32_t>(j);
            clip.tracks[j].keys.reserve(static_cast<size_t>(samples));
        }
        anim::SetIdentityPose(*pose);
        for (int64_t i = 0; i < samples; ++i) {
            // The last key takes the duration itself, not a product that rounding could leave
            // short of it. The two-sample case has its own branch, which also avoids dividing by
            // an interval count of 0.
            const float t = a + 1 > 2 ? (i == a ? source.duration : static_cast<float>(i) * source.duration / static_cast<float>(a))
                                      : (i == 0 ? 0.0f : source.duration);
            // The bind pose is restored before each sample, so a bone the clip does not animate
            // keeps its bind values and not those of an earlier sample.
            for (size_t j = 0; j < count; ++j) {
                pose->bones[j].position = Vec(m_bones[j].position);
                pose->bones[j].rotation = bind[j];
            }
            pose->count = static_cast<uint32_t>(count);
            anim::SampleClipPose(source, t, *pose);
            for (size_t j = 0; j < count; ++j) {
                const glm::vec3& p = pose->bones[j].position;
                clip.tracks[j].keys.push_back({t, {p.x, p.y, p.z}, EulerDegrees(pose->bones[j].rotation)});
            }
        }
        m_clips.push_back(std::move(clip));
    }
    // The first clip is selected so that the preview has something to play.
    if (!m_clips.empty()) m_selectedClip = 0;
}

// Finds the first pair of keys around the time and blends linearly between them. An empty track
// returns false and leaves both outputs as they were, so the caller's bind values stand.
bool SkeletonEditor::SampleTrack(const PreviewTrack& track, float time, std::array<float, 3>& position,
                                 std::array<float, 3>& rotation) {
    const std::vector<PreviewKey>& keys = track.keys;
    if (keys.empty()) return false;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (!(keys[i].time <= time && time <= keys[i + 1].time)) continue;
        const float gap = keys[i + 1].time - keys[i].time;
        // Keys at 0.0 and 0.1 s and a time of 0.025 s give f = 0.25, so a value going from 0 to 8
        // reads 2. Keys at nearly the same time take the earlier one and avoid a division by about
        // zero.
        const float f = gap > 0.00001f ? (time - keys[i].time) / gap : 0.0f;
        for (int k = 0; k < 3; ++k) {
            position[k] = keys[i].position[k] * (1.0f - f) + keys[i + 1].position[k] * f;
            rotation[k] = keys[i].rotation[k] * (1.0f - f) + keys[i + 1].rotation[k] * f;
        }
        return true;
    }
    // A time that falls in no interval, such as one past the end, takes the last key, and so does
    // a track of a single key.
    position = keys.back().position;
    rotation = keys.back().rotation;
    return true;
}

void SkeletonEditor::UpdatePreviewPose() {
    // Starting from the bind pose each time keeps a bone without a track from holding on to the
    // values of a clip selected earlier.
    m_posedBones = m_bones;
    if (m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_clips.size()) return;
    for (const PreviewTrack& track : m_clips[static_cast<size_t>(m_selectedClip)].tracks) {
        if (track.bone < 0 || static_cast<size_t>(track.bone) >= m_posedBones.size()) continue;
        PreviewBone& bone = m_posedBones[static_cast<size_t>(track.bone)];
        (void)SampleTrack(track, m_clipTime, bone.position, bone.rotation);
    }
}

// Advances two independent things: the anim blueprint, which runs whenever one is loaded, and the
// clip time, which moves only while playing.
void SkeletonEditor::Tick(float seconds) {
    if (m_animInstance) {
        // The pose is needed to run the update but is thrown away; just the state names reach the
        // screen, so the blueprint does not move the drawn bones.
        auto pose = std::make_unique<anim::Pose>();
        anim::SetIdentityPose(*pose);
        pose->count = static_cast<uint32_t>(kMaxPreviewTracks);
        m_animInstance->Update(seconds, *pose);
        const std::string& current = m_animInstance->currentState;
        if (m_animInstance->inCrossfade) m_animStatus = current + " \u2192 " + m_animInstance->targetState;
        else m_animStatus = "State: " + (current.empty() ? std::string("(none)") : current);
    }
    if (!m_playing || m_selectedClip < 0 || static_cast<size_t>(m_selectedClip) >= m_clips.size()) return;
    const float d = m_clips[static_cast<size_t>(m_selectedClip)].duration;
    if (!(d > 0.0f)) return;
    float t = m_clipTime + seconds * m_playSpeed;
    if (!std::isfinite(t)) t = 0.0f;
    if (m_loop) {
        t = std::fmod(t, d);  // the same as repeated steps of d, without a loop a huge step could make endless
        // fmod keeps the sign of its first operand: -0.5 in a 2 s clip stays -0.5 and becomes 1.5
        // here.
        if (t < 0.0f) t += d;
        // Adding d to a tiny negative time can round to d itself, which counts as the start again.
        if (t >= d) t = 0.0f;
    } else if (t >= d) {
        // Without looping, the last frame stays on screen and playback ends.
        t = d;
        m_playing = false;
    } else if (t < 0.0f) {
        t = 0.0f;
    }
    m_clipTime = t;
}

void SkeletonEditor::LoadAnimBlueprint(const std::string& path) {
    // The path is kept even when loading fails, because the toolbar prints it beside the status.
    m_animBlueprintPath = path;
    // The instance is dropped before the blueprint because it was given a plain pointer to it.
    m_animInstance.reset();
    m_animBlueprint.reset();
    m_animStatus.clear();
    if (path.empty()) return;
    const std::optional<std::string> text = core::ReadDocumentFile(path, kMaxAnimBlueprintBytes);
    if (!text) {
        m_animStatus = "(could not open " + path + ")";
        return;
    }
    // Besides the file size, the parse is limited to 64 levels of nesting and 1048576 values.
    constexpr core::DocumentBounds kBounds{.maxBytes = kMaxAnimBlueprintBytes, .maxDepth = 64, .maxValues = 1u << 20};
    std::string why;
    const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*text, kBounds, &why);
    if (!parsed) {
        if (why.starts_with("nested deeper")) why = "the document nests too deep";
        m_animStatus = "(parse failed: " + why + ")";
        return;
    }
    const nlohmann::json& document = *parsed;
    bool ok = true;
    // FromJson hands back a blueprint either way and reports a refusal through ok. The members are
    // set only after that check, so a refused one leaves both null and Tick skips them.
    auto blueprint = std::make_unique<anim::AnimBlueprint>(anim::AnimBlueprint::FromJson(document, &ok));
    if (!ok) {
        m_animStatus = "(parse failed: the blueprint was refused, see the Output Log)";
        return;
    }
    m_animBlueprint = std::move(blueprint);
    m_animInstance = std::make_unique<anim::AnimBlueprintInstance>();
    // The instance gets a pointer into m_animBlueprint, so the blueprint has to be in its member
    // first and stay there as long as the instance lives.
    m_animInstance->SetBlueprint(m_animBlueprint.get());
    m_animStatus = "Loaded \u2014 entry: " + m_animBlueprint->entryState;
}

// Needs a selected bone and returns false without one. The new socket becomes the selected one, so
// its details can be edited at once.
bool SkeletonEditor::AddSocket() {
    if (m_selectedBone < 0 || static_cast<size_t>(m_selectedBone) >= m_bones.size()) return false;
    m_selectedSocket = m_document.AddSocket(std::string(m_bones[static_cast<size_t>(m_selectedBone)].Name()));
    return true;
}

void SkeletonEditor::RemoveSelectedSocket() {
    // With nothing selected the index is -1, which RemoveSocket refuses. After a removal the
    // selection is cleared, since the same index would now mean the next socket.
    if (m_document.RemoveSocket(m_selectedSocket)) m_selectedSocket = -1;
}

void SkeletonEditor::Orbit(float yawDelta, float pitchDelta, float wheel) { m_orbit.Orbit(yawDelta, pitchDelta, wheel); }

// Poses the bones, chains their matrices, collects the lines and places the camera so that all of
// it fits the rectangle. Without a request or bones it only empties the line list and leaves the
// request as it was.
void SkeletonEditor::DrawPreview(rhi::MeshPreviewRequest* request, float x, float y, float w, float h) {
    m_lines.clear();
    if (!request || m_bones.empty()) return;
    UpdatePreviewPose();
    const std::vector<PreviewBone>& bones = m_posedBones.size() == m_bones.size() ? m_posedBones : m_bones;
    const size_t count = bones.size();
    std::vector<glm::mat4> model(count);
    for (size_t i = 0; i < count; ++i) {
        const glm::mat4 local = rhi::GetSkeletonLocalMatrix(Vec(bones[i].position), Vec(bones[i].rotation));
        const int32_t parent = bones[i].parent;
        // The matrices are built in one pass, so a parent is usable only if it comes earlier in
        // the list. A bone 3 that names parent 5 is placed by its local matrix alone, as a root
        // is.
        model[i] = parent >= 0 && static_cast<size_t>(parent) < i ? model[static_cast<size_t>(parent)] * local : local;
    }
    // Sockets count in the bounds: one moved away from its bone stays in the picture.
    std::vector<std::pair<size_t, glm::mat4>> sockets;
    for (size_t s = 0; s < m_document.skeleton.sockets.size(); ++s) {
        const rhi::SkeletonSocket& socket = m_document.skeleton.sockets[s];
        const int32_t b = m_document.skeleton.FindBone(socket.bone);
        if (b < 0 || static_cast<size_t>(b) >= count) continue;
        // The socket's own index travels with its matrix: sockets without a known bone are
        // skipped, so a position in this list need not match m_selectedSocket.
        sockets.emplace_back(s, model[static_cast<size_t>(b)] * rhi::GetSkeletonLocalMatrix(socket.position, socket.rotation));
    }
    // The fourth column of each matrix is its position. Bone 0 exists, since an empty list has
    // already returned.
    glm::vec3 lo(model[0][3]), hi(model[0][3]);
    for (const glm::mat4& m : model) {
        lo = glm::min(lo, glm::vec3(m[3]));
        hi = glm::max(hi, glm::vec3(m[3]));
    }
    if (m_showSockets) {
        for (const auto& [s, m] : sockets) {
            lo = glm::min(lo, glm::vec3(m[3]));
            hi = glm::max(hi, glm::vec3(m[3]));
        }
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // A single bone, or several in one spot, would give a radius of 0 and put the camera on the
    // point itself.
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.05f);
    // The selected bone and the sockets come last: the lines write no depth, so the last drawn stays on top.
    const auto boneLine = [&](size_t i) {
        const glm::vec4 colour = static_cast<int32_t>(i) == m_selectedBone ? glm::vec4(1.0f, 0.85f, 0.2f, 1.0f)
                                                                           : glm::vec4(0.4f, 0.85f, 1.0f, 1.0f);
        m_lines.push_back({glm::vec3(model[static_cast<size_t>(bones[i].parent)][3]), glm::vec3(model[i][3]), colour});
    };
    const auto hasLine = [&](size_t i) { return bones[i].parent >= 0 && static_cast<size_t>(bones[i].parent) < count; };
    if (m_showBones) {
        for (size_t i = 0; i < count; ++i)
            if (hasLine(i) && static_cast<int32_t>(i) != m_selectedBone) boneLine(i);
        if (m_selectedBone >= 0 && static_cast<size_t>(m_selectedBone) < count && hasLine(static_cast<size_t>(m_selectedBone)))
            boneLine(static_cast<size_t>(m_selectedBone));
    }
    if (m_showSockets) {
        static const glm::vec4 kAxes[3] = {{1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 1.0f, 0.3f, 1.0f}, {0.3f, 0.3f, 1.0f, 1.0f}};
        for (const auto& [s, m] : sockets) {
            const glm::vec3 o(m[3]);
            // Sized by the skeleton, so the axes stay readable at any model scale: a radius of 1
            // gives 0.08, or 0.128 for the selected socket.
            const float length = radius * 0.08f * (static_cast<int32_t>(s) == m_selectedSocket ? 1.6f : 1.0f);
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 axis(m[k]);
                const float n = glm::length(axis);
                // Dividing by the length takes any scale out of the axis. One scaled to zero is
                // left alone, which avoids dividing by zero and draws a line without length.
                m_lines.push_back({o, o + (n > 0.0f ? axis / n : axis) * length, kAxes[k]});
            }
        }
    }
    // Far enough that the sphere around the bounds fits the narrower field of view, with a margin.
    const float tangent = MeshPreviewHalfFovTangent();
    // The tangent belongs to half the vertical field of view, and the aspect turns it into the
    // horizontal one, which is narrower when the rectangle is taller than wide.
    const float halfFov = std::min(std::atan(tangent), std::atan(tangent * MeshPreviewAspect(w, h)));
    // The edge of the view touches the sphere at radius / sin, which is further out than tan would
    // give. With a tangent of 0.5 and an aspect of 0.5 the half angle has a sine of about 0.243,
    // so the distance is about 4.74 radii at zoom 1.
    const float distance = radius * 1.15f / std::sin(halfFov) * m_orbit.zoom;
    request->enabled = true;
    request->meshId = kLinesOnlyMeshId;
    request->tint = glm::vec4(0.0f);
    m_orbit.PlaceCamera(*request, centre, radius, distance, x, y, w, h);
    request->lines = m_lines;
}

void SkeletonEditor::Draw(EditorContext& context, ui::Gui& gui) {
    // Set before the base draws, because Draw(gui) passes this pointer on to DrawPreview.
    m_previewRequest = &context.AssetEditors().meshPreview;
    AssetEditorScreen::Draw(context, gui);
}

// Draws one frame. The layout comes first, since the pointer test, the picture and the overlay all
// need the rectangle it returns.
void SkeletonEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // Picks up edits made by last frame's widgets, so the base's mark follows an edit one frame
    // later.
    SyncDirty();
    // No background: the preview between the columns is the renderer's picture.
    const ui::Rect preview = DrawPreviewEditorLayout(
        gui, "##SkelEditor", SkeletonToolbarWraps(gui) ? HeaderStripHeight(gui, true) : 36.0f, [&] { DrawToolbar(gui); }, "##Skel_Left",
        [&] {
            DrawBonesPanel(gui);
            gui.Separator();
            DrawSocketsPanel(gui);
        },
        "##Skel_Details", [&] { DrawDetails(gui); });
    const ui::GuiInput& in = gui.input;
    m_orbit.FollowPointer(gui, in.mouseX >= preview.x && in.mouseX <= preview.x + preview.w && in.mouseY >= preview.y &&
                                   in.mouseY <= preview.y + preview.h);
    DrawPreview(m_previewRequest, preview.x, preview.y, preview.w, preview.h);
    gui.Begin("##Skel_Overlay", {preview.x + 8.0f, preview.y + 8.0f, std::max(preview.w - 16.0f, 1.0f), 24.0f}, 1 | 2 | 4);
    if (!Path().empty() || !m_bones.empty()) {
        char line[96];
        std::snprintf(line, sizeof(line), "Bones: %u  Sockets: %u  Clips: %u", static_cast<unsigned>(m_bones.size()),
                      static_cast<unsigned>(m_document.skeleton.sockets.size()), static_cast<unsigned>(m_clips.size()));
        gui.TextColored({0.3f, 0.9f, 0.3f, 0.9f}, line);
        // The overlay is closed before DrawClipBar opens a window of its own; the other branch
        // closes it too.
        gui.End();
        DrawClipBar(gui, preview.x, preview.y, preview.w, preview.h);
    } else {
        gui.TextDisabled("No skeleton open. Import from a rigged model, or double-click a .zorvskel.");
        gui.End();
    }
}

void SkeletonEditor::DrawToolbar(ui::Gui& gui) {
    // The buttons end by the right edge (or go on a row of their own); the skeleton's name gives up its middle to them.
    const bool wraps = SkeletonToolbarWraps(gui);
    // When the toolbar wraps, only the two title row buttons take room from the name; otherwise
    // all seven do.
    const float buttonsX = wraps ? HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth, 0.0f, kSkeletonTitleRowButtons)
                                 : HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth - 700.0f, 0.0f, kSkeletonToolbarButtons);
    gui.Text("Skeleton Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    const std::string name = FileName();
    // The last item's rectangle is in screen coordinates, so the window's position is taken off to
    // compare it with buttonsX. With buttonsX at 900, the separator ending at 160 and a spacing of
    // 8, the name gets 724 pixels.
    const float nameRoom = buttonsX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, (name.empty() ? std::string("(no skeleton)") : name) + (IsDirty() ? " *" : ""), 0, nameRoom));
    gui.SameLineAtOrAfter(buttonsX);
    const bool import = HeaderButton(gui, "Import from Model...", 150.0f, 24.0f);
    gui.SameLine();
    const bool loadBlueprint = HeaderButton(gui, "Load AnimBP...", 120.0f, 24.0f);
    // Leaving out SameLine is what starts the second row.
    if (!wraps) gui.SameLine();
    DrawFileButtons(gui);
    gui.SameLine();
    const bool reimport = HeaderButton(gui, "Reimport", 80.0f, 24.0f);
    gui.SameLine();
    // With unsaved changes this asks first; the rest of the frame still draws.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) {
        // The base's mark may be behind by this frame's edits, and the question about unsaved
        // changes depends on it.
        SyncDirty();
        (void)RequestClose();
    }
    // The button results are acted on after the whole row is drawn, so the skeleton does not
    // change halfway through it.
    if (import) {
        (void)AskForPath({false, {{"Rigged Models", "*.gltf;*.glb;*.fbx"}, {"All Files", "*.*"}}, ".", "Import Skeleton", {}},
                         [this](const std::string& chosen) {
                             const std::string relative = core::MakeCwdRelativePath(chosen);
                             // An untitled skeleton becomes the model's sidecar: a new one takes the model's bones
                             // as it opens, one already written is read first and then takes them.
                             const std::string sidecar = relative + ".zorvskel";
                             // Must be worked out before Open, which gives the editor a path. A
                             // fresh sidecar is imported by OnOpened, so importing again below
                             // would do the work twice.
                             const bool fresh = Path().empty() && !platform::PathExists(sidecar);
                             if (Path().empty()) Open(sidecar);
                             if (!fresh) (void)ImportFromModel(relative);
                         });
    }
    if (loadBlueprint)
        (void)AskForPath({false, {{"Anim Blueprint", "*.zorvanimbp"}, {"All Files", "*.*"}}, "Assets/", "Load Anim Blueprint", {}},
                         [this](const std::string& chosen) { LoadAnimBlueprint(chosen); });
    // A skeleton without a source has nothing to reread, and the button then does nothing.
    if (reimport && !m_document.skeleton.source.empty()) {
        if (const std::string model = m_document.SourceToRead(Path()); !model.empty()) (void)ReimportFrom(model);
        else m_errorText = "the source lies outside the project: " + m_document.skeleton.source;
    }
    if (!m_errorText.empty() || !m_animStatus.empty()) {
        gui.Separator();
        if (!m_errorText.empty()) gui.TextColored({1.0f, 0.55f, 0.4f, 1.0f}, m_errorText);
        if (!m_animStatus.empty()) {
            char line[280];
            // Path and status are cut to fit the buffer's 279 characters.
            std::snprintf(line, sizeof(line), "Anim BP: %s   |   %s", m_animBlueprintPath.c_str(), m_animStatus.c_str());
            gui.TextDisabled(line);
        }
    }
}

void SkeletonEditor::DrawBonesPanel(ui::Gui& gui) {
    gui.Text("Bones");
    gui.Separator();
    if (m_bones.empty()) {
        SideHint(gui, "No bones. Import from a rigged model.");
        return;
    }
    for (size_t i = 0; i < m_bones.size(); ++i) {
        // Starts one tree per root; DrawBoneTreeRow reaches the other bones through their parents.
        if (m_bones[i].parent < 0) DrawBoneTreeRow(gui, static_cast<int32_t>(i));
    }
    if (!m_document.skeleton.source.empty()) gui.TextDisabled("From " + m_document.skeleton.source);
}

void SkeletonEditor::DrawBoneTreeRow(ui::Gui& gui, int32_t index) {
    // Roots are drawn from the panel and children only from their parent, so a
    // parent chain is walked once per bone; the depth is bounded by the bone count.
    char label[96];
    // The index after the name keeps the rows of bones with equal names apart.
    std::snprintf(label, sizeof(label), "%s##b%d", m_bones[static_cast<size_t>(index)].name.data(), index);
    const bool hasChildren = std::any_of(m_bones.begin(), m_bones.end(), [&](const PreviewBone& b) { return b.parent == index; });
    // A leaf is a plain row and returns here, so it never reaches the TreePop below.
    if (!hasChildren) {
        if (gui.Selectable(label, m_selectedBone == index)) m_selectedBone = index;
        return;
    }
    if (!gui.TreeNode(label)) return;
    // The hover test refers to the last item, so it has to run before the children add theirs.
    if (gui.IsItemHovered() && gui.input.mousePressed[0]) m_selectedBone = index;
    for (size_t i = 0; i < m_bones.size(); ++i) {
        // A bone that is its own parent would recurse for ever.
        if (m_bones[i].parent == index && static_cast<int32_t>(i) != index) DrawBoneTreeRow(gui, static_cast<int32_t>(i));
    }
    gui.TreePop();
}

void SkeletonEditor::DrawDetails(ui::Gui& gui) {
    if (gui.CollapsingHeader("Preview")) {
        (void)gui.Checkbox("Show Bones", &m_showBones);
        (void)gui.Checkbox("Show Sockets", &m_showSockets);
    }
    if (m_selectedBone >= 0 && static_cast<size_t>(m_selectedBone) < m_bones.size() && gui.CollapsingHeader("Selected Bone")) {
        // Taken from m_bones and not the posed copy, so the figures stay at the bind pose while a
        // clip plays.
        const PreviewBone& bone = m_bones[static_cast<size_t>(m_selectedBone)];
        gui.Text(bone.Name());
        char line[160];
        const bool root = bone.parent < 0 || static_cast<size_t>(bone.parent) >= m_bones.size();
        std::snprintf(line, sizeof(line), "Parent: %s", root ? "(root)" : m_bones[static_cast<size_t>(bone.parent)].name.data());
        gui.TextDisabled(line);
        std::snprintf(line, sizeof(line), "Bind position: %.3f, %.3f, %.3f", bone.position[0], bone.position[1], bone.position[2]);
        gui.TextDisabled(line);
        std::snprintf(line, sizeof(line), "Bind rotation: %.1f, %.1f, %.1f", bone.rotation[0], bone.rotation[1], bone.rotation[2]);
        gui.TextDisabled(line);
        SideHint(gui, "Bones come from the model (Reimport rereads them).");
    }
    // The pointer holds for this whole method because nothing in it adds or removes a socket.
    rhi::SkeletonSocket* selected = m_document.Socket(m_selectedSocket);
    if (!selected) return;
    if (!gui.CollapsingHeader("Selected Socket")) return;
    rhi::SkeletonSocket& socket = *selected;
    char name[64] = {};
    // The field holds 63 characters and a terminator. The copy is written back only after an edit,
    // so a longer name stays whole while it is left alone.
    std::memcpy(name, socket.name.data(), std::min<size_t>(socket.name.size(), 63));
    const std::string nameField = SideFieldLabel(gui, "Name##sk", SideFieldRow::Whole);
    // An emptied field is not taken over: the socket keeps its last name until a new character is
    // typed.
    if (gui.InputText(nameField, name, sizeof(name)) && name[0] != '\0') socket.name = name;
    std::vector<const char*> items;
    items.reserve(m_bones.size());
    // The combo's entries point into m_bones, which does not change while the combo is drawn.
    for (const PreviewBone& bone : m_bones) items.push_back(bone.name.data());
    int32_t current = m_document.skeleton.FindBone(socket.bone);
    // A bone the rows do not have shows as no choice, and the socket keeps its bone name until
    // another is picked.
    if (current >= static_cast<int32_t>(items.size())) current = -1;
    const std::string boneField = SideFieldLabel(gui, "Bone##sk", SideFieldRow::Whole);
    if (gui.Combo(boneField, &current, items.data(), static_cast<int32_t>(items.size())) && current >= 0 &&
        static_cast<size_t>(current) < m_bones.size()) {
        socket.bone = std::string(m_bones[static_cast<size_t>(current)].Name());
    }
    (void)gui.DragFloat3(SideFieldLabel(gui, "Position##sk", SideFieldRow::LabelShare), &socket.position.x, 0.01f);
    const std::string rotationField = SideFieldLabel(gui, "Rotation##sk", SideFieldRow::LabelShare);
    (void)gui.DragFloat3(rotationField, &socket.rotation.x, 1.0f, -360.0f, 360.0f);
    SideHint(gui, "Games read it with zorv.getSocket(entity, name).");
}

void SkeletonEditor::DrawSocketsPanel(ui::Gui& gui) {
    gui.Text("Sockets");
    gui.Separator();
    for (size_t i = 0; i < m_document.skeleton.sockets.size(); ++i) {
        const rhi::SkeletonSocket& socket = m_document.skeleton.sockets[i];
        // The index keeps two sockets with the same name and bone apart in the list.
        const std::string label = socket.name + " @ " + socket.bone + "##sk" + std::to_string(i);
        if (gui.Selectable(label, m_selectedSocket == static_cast<int32_t>(i))) m_selectedSocket = static_cast<int32_t>(i);
    }
    // Both buttons come after the loop, so the list does not change while it is walked.
    if (SideButton(gui, "+ Add Socket", false)) (void)AddSocket();
    if (SideButton(gui, "- Remove##s", true)) RemoveSelectedSocket();
    const bool boneSelected = m_selectedBone >= 0 && static_cast<size_t>(m_selectedBone) < m_bones.size();
    SideHint(gui, boneSelected ? "Adds to the selected bone." : "Select a bone to add a socket.");
}

void SkeletonEditor::DrawClipBar(ui::Gui& gui, float x, float y, float w, float h) {
    // A strip along the bottom edge of the preview; the window over it is inset by 8 pixels at
    // each side.
    gui.drawList.FillRect({x, y + h - 60.0f, w, 56.0f}, {0.08f, 0.08f, 0.1f, 0.9f});
    gui.Begin("##Skel_ClipBar", {x + 8.0f, y + h - 56.0f, std::max(w - 16.0f, 1.0f), 52.0f}, 1 | 2 | 4);
    const float speedTrack = 52.0f * gui.uiScale * gui.dpiScale;
    if (m_clips.empty()) {
        gui.TextDisabled("(no clips)");
    } else {
        // As wide as the longest clip name and the arrow, within what the row's other pieces leave of the bar;
        // a name longer still gives up its middle.
        float widest = 0.0f;
        for (const PreviewClip& clip : m_clips) widest = std::max(widest, gui.CalcTextSize(clip.name.data()).x);
        // The play and stop buttons grow past their 32 px where a large UI scale needs it for their signs.
        const auto buttonWidth = [&](const char* a, const char* b) {
            // Measured for both signs, so the button keeps its width when it switches between
            // them.
            return std::max(32.0f, std::max(gui.CalcTextSize(a).x, gui.CalcTextSize(b).x) + 2.0f * gui.style.framePaddingX);
        };
        // Everything on the row apart from the clip list: buttons, checkbox, speed label and
        // track, the gaps and the window's padding.
        const float rest = buttonWidth("||", "|>") + buttonWidth("[]", "[]") + gui.CalcTextSize("Loop").x + 20.0f +
                           gui.CalcTextSize("Speed").x + speedTrack +
                           5.0f * gui.style.sameLineSpacing + 2.0f * gui.style.windowPaddingX + 16.0f;
        const float combo =
            std::clamp(widest + 2.0f * gui.style.framePaddingX + 16.0f, 60.0f, std::max(w - rest, 60.0f));
        // These strings must live until the combo is drawn, since the names below point into them.
        // The pointers are taken once the list is complete, so growing it cannot move a string
        // they refer to.
        std::vector<std::string> shown;
        shown.reserve(m_clips.size());
        for (const PreviewClip& clip : m_clips)
            shown.push_back(ui::ElideMiddle(gui, clip.name.data(), 0, combo - 2.0f * gui.style.framePaddingX - 16.0f));
        std::vector<const char*> names;
        names.reserve(shown.size());
        for (const std::string& name : shown) names.push_back(name.c_str());
        gui.SetNextItemWidth(combo);
        (void)gui.Combo("##animClip", &m_selectedClip, names.data(), static_cast<int32_t>(names.size()));
    }
    gui.SameLine();
    // The button can flip m_playing between push and pop, so both test this copy; otherwise a
    // click would leave the style colours unbalanced.
    const bool wasPlaying = m_playing;
    if (wasPlaying) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.29f, 0.56f, 1.0f, 1.0f});
    if (gui.SizedButton(wasPlaying ? "||" : "|>", {32.0f, 22.0f})) m_playing = !m_playing;
    if (wasPlaying) gui.PopStyleColor();
    gui.SameLine();
    if (gui.SizedButton("[]##stop", {32.0f, 22.0f})) {
        // Stop also rewinds, whereas the pause button keeps the time.
        m_playing = false;
        m_clipTime = 0.0f;
    }
    gui.SameLine();
    (void)gui.Checkbox("Loop", &m_loop);
    gui.SameLine();
    // The label whole before the track, which is wide enough for its figure at any UI scale.
    gui.Text("Speed");
    SideFieldAt(gui, gui.lastItemRect.x + gui.lastItemRect.w + gui.style.sameLineSpacing - gui.GetWindowPos().x, speedTrack);
    (void)gui.SliderFloat("##Speed", &m_playSpeed, 0.0f, 4.0f);
    const bool clip = m_selectedClip >= 0 && static_cast<size_t>(m_selectedClip) < m_clips.size();
    // Keeps the slider's range above zero, for a very short clip and without a clip alike.
    const float upper = clip ? std::max(0.01f, m_clips[static_cast<size_t>(m_selectedClip)].duration) : 1.0f;
    gui.SetNextItemWidth(std::max(w - 160.0f, 1.0f));
    // Scrubbing pauses playback, so Tick does not move the time away from where it is dragged.
    if (gui.SliderFloat("##animScrub", &m_clipTime, 0.0f, upper)) m_playing = false;
    gui.SameLine();
    char text[64];
    std::snprintf(text, sizeof(text), "  t = %.2f / %.2fs", m_clipTime, upper);
    gui.TextDisabled(text);
    gui.End();
}

}  // namespace zorv::editor
