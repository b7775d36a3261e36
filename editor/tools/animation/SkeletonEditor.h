#pragma once
// The skeleton editor's view: its document (SkeletonDocument; ".zorvskel",
// ".skeleton", or a model's "<model>.zorvskel" sidecar) as the bone tree and
// socket list, a line preview of the bones and sockets, the model's clips
// played on the bones and an animation blueprint's state shown.
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/MeshPreviewOrbit.h"
#include "rhi/MeshPreviewRequest.h"
#include "editor/tools/animation/SkeletonDocument.h"
#include "rhi/assets/SkeletonAsset.h"

namespace zorv::anim {
struct AnimBlueprint;
class AnimBlueprintInstance;
}  // namespace zorv::anim
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class SkeletonEditor : public AssetEditorScreen {
public:
    struct PreviewBone {
        std::array<char, 64> name{};  // cut to 63 bytes, NUL-terminated
        int32_t parent = -1;
        std::array<float, 3> position{};
        std::array<float, 3> rotation{};  // degrees, X-Y-Z

        std::string_view Name() const;
    };
    struct PreviewKey {
        float time = 0.0f;
        std::array<float, 3> position{};
        std::array<float, 3> rotation{};
    };
    struct PreviewTrack {
        int32_t bone = 0;
        std::vector<PreviewKey> keys;  // increasing time
    };
    struct PreviewClip {
        std::array<char, 48> name{};
        float duration = 0.0f;
        std::vector<PreviewTrack> tracks;  // one per preview bone, at most kMaxPreviewTracks
    };
    static constexpr size_t kMaxPreviewTracks = 256;
    // Preview "mesh" id past the runtime's slots: the renderer draws the lines alone.
    static constexpr uint32_t kLinesOnlyMeshId = 569;

    SkeletonEditor();
    ~SkeletonEditor() override;

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Skeleton); }
    // A just-created file is written at once; false when that write fails.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    // Takes the editor's preview request, then draws.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui) override;
    void Tick(EditorContext& context, float seconds) override { Tick(seconds); }

    // An empty path gives an empty editor; a model path opens its sidecar,
    // imported from the model while the sidecar does not exist yet.
    void Open(const std::string& path);
    // False (errorText set, a warning) when the model gives no skeleton; the document is kept then.
    bool ImportFromModel(const std::string& modelPath);
    // ImportFromModel from where the document's source was found, keeping its source as written.
    bool ReimportFrom(const std::string& modelPath);
    // LoadFromFile and SaveToFile under the names the tool's callers know.
    bool LoadDocument(const std::string& path, std::string* why = nullptr) { return LoadFromFile(path, why); }
    bool Save(const std::string& path) { return SaveToFile(path); }
    // The document differs from the one last read or written.
    bool IsDirty() const { return m_document.IsDirty(); }
    void RebuildBoneRows();

    void BakeClips(const std::string& modelPath);
    void UpdatePreviewPose();
    static bool SampleTrack(const PreviewTrack& track, float time, std::array<float, 3>& position,
                            std::array<float, 3>& rotation);
    void Tick(float seconds);
    void LoadAnimBlueprint(const std::string& path);

    // "+ Add Socket": on the selected bone, selected; false without one.
    bool AddSocket();
    void RemoveSelectedSocket();
    // The preview's orbit: degrees and a wheel step, clamped as the pointer's.
    void Orbit(float yawDelta, float pitchDelta, float wheel);

    // Lines and camera of the preview in (x, y, w, h); nothing without bones or a request.
    void DrawPreview(rhi::MeshPreviewRequest* request, float x, float y, float w, float h);
    void DrawToolbar(ui::Gui& gui);
    void DrawBonesPanel(ui::Gui& gui);
    void DrawBoneTreeRow(ui::Gui& gui, int32_t index);
    void DrawDetails(ui::Gui& gui);
    void DrawSocketsPanel(ui::Gui& gui);
    void DrawClipBar(ui::Gui& gui, float x, float y, float w, float h);

    // "editor.skeleton": open, select, sockets, save, clips and the pose, as the window does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

    // The document's file name, shown in the toolbar.
    std::string FileName() const;
    const std::string& ErrorText() const { return m_errorText; }
    rhi::SkeletonAsset& Document() { return m_document.skeleton; }
    const rhi::SkeletonAsset& SavedDocument() const { return m_document.saved; }
    const std::vector<PreviewBone>& Bones() const { return m_bones; }
    const std::vector<PreviewBone>& PosedBones() const { return m_posedBones; }
    const std::vector<PreviewClip>& Clips() const { return m_clips; }
    int32_t SelectedBone() const { return m_selectedBone; }
    void SelectBone(int32_t index) { m_selectedBone = index; }
    int32_t SelectedSocket() const { return m_selectedSocket; }
    void SelectSocket(int32_t index) { m_selectedSocket = index; }
    int32_t SelectedClip() const { return m_selectedClip; }
    void SelectClip(int32_t index) { m_selectedClip = index; }
    float ClipTime() const { return m_clipTime; }
    void SetClipTime(float t) { m_clipTime = t; }
    bool Playing() const { return m_playing; }
    void SetPlaying(bool on) { m_playing = on; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool on) { m_loop = on; }
    float PlaySpeed() const { return m_playSpeed; }
    void SetPlaySpeed(float speed) { m_playSpeed = speed; }
    void SetShowBones(bool on) { m_showBones = on; }
    void SetShowSockets(bool on) { m_showSockets = on; }
    float OrbitYaw() const { return m_orbit.yaw; }
    float OrbitPitch() const { return m_orbit.pitch; }
    float OrbitZoom() const { return m_orbit.zoom; }
    const std::string& AnimStatus() const { return m_animStatus; }
    // The lines the last DrawPreview produced.
    const std::vector<DebugLine>& PreviewLines() const { return m_lines; }

protected:
    // Through the engine's skeleton saver, which also drops the runtime's cached skeletons.
    bool WriteDocumentTo(const std::string& file) override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    // A new sidecar is imported from its model; a read document bakes its source's clips.
    void OnOpened() override;
    void OnSaved() override;

private:
    // What every Open starts from; the document path a model path stands for.
    std::string BeginOpen(const std::string& path);
    void FinishOpen(const std::string& path);
    // After the document's import: the error kept and logged, or the bones and clips rebuilt.
    bool Imported(const std::string& modelPath, bool imported, std::string error);
    // The frame's unsaved-changes flag follows IsDirty.
    void SyncDirty();

    rhi::MeshPreviewRequest* m_previewRequest = nullptr;  // the editor's, known once drawn by it
    std::string m_errorText;
    SkeletonDocument m_document;
    MeshPreviewOrbit m_orbit;
    std::vector<PreviewBone> m_bones;
    int32_t m_selectedBone = -1, m_selectedSocket = -1;
    bool m_showBones = true, m_showSockets = true;
    std::vector<PreviewClip> m_clips;
    int32_t m_selectedClip = -1;
    std::vector<PreviewBone> m_posedBones;
    float m_clipTime = 0.0f, m_playSpeed = 1.0f;
    bool m_playing = false, m_loop = true;
    std::string m_animBlueprintPath;
    std::unique_ptr<anim::AnimBlueprint> m_animBlueprint;
    std::unique_ptr<anim::AnimBlueprintInstance> m_animInstance;
    std::string m_animStatus;
    std::vector<DebugLine> m_lines;
};

}  // namespace zorv::editor
