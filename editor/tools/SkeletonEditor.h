#pragma once
// The skeleton editor: a skeleton asset (".zorvskel", ".skeleton") read from
// its file or built from a model's skeleton, shown as bone rows; the preview
// rows are the rest rows re-posed by a clip of the source model. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/EditorAssetEditor.h"
#include "editor/shell/EditorUiMode.h"
#include "rhi/assets/ModelData.h"
#include "rhi/assets/SkeletonAsset.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct SkeletonBoneRow {
    std::array<char, 64> name{'B', 'o', 'n', 'e'};  // cut to 63 bytes, NUL-terminated
    int32_t parent = -1;
    std::array<float, 3> position{};
    std::array<float, 3> rotation{};  // degrees, as the asset stores them

    std::string_view Name() const;
};

class SkeletonEditor : public EditorAssetEditor {
public:
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Skeleton); }
    // The skeleton (or model) in front; `saveAfterOpen` is not used.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    void Draw(EditorContext&, ui::Gui& gui) override { Draw(gui); }

    // A model file builds the skeleton from it; anything else is read as a skeleton asset.
    void Open(const std::string& path);
    // False (nothing changed) when the asset cannot be read.
    bool LoadSkeleton(const std::string& path);
    // False with ErrorText set (and a warning) when the model gives no skeleton;
    // the skeleton held before is kept then.
    bool BuildFromModel(const std::string& modelPath);
    void RebuildBoneRows();
    // Writes the document to its path; false (logged) when it cannot be written.
    bool Save();
    // The posed rows: the rest rows, then the selected clip's channels at `time`.
    void PosePreview(float time);
    void Close() { m_open = false; }
    bool IsOpen() const override { return m_open; }

    const std::string& Path() const { return m_path; }
    const std::string& ErrorText() const { return m_error; }
    rhi::SkeletonAsset& Skeleton() { return m_skeleton; }
    const std::vector<SkeletonBoneRow>& RestRows() const { return m_restRows; }
    const std::vector<SkeletonBoneRow>& PosedRows() const { return m_posedRows; }
    int32_t SelectedBone() const { return m_selectedBone; }
    void SelectBone(int32_t index) { m_selectedBone = index; }
    const std::vector<rhi::AnimationClip>& Clips() const { return m_clips; }
    // -1 for none.
    void SelectClip(int32_t index) { m_selectedClip = index; }

    void Draw(ui::Gui& gui);

private:
    void LoadPreviewModel(const std::string& modelPath);
    void TakePreviewClips(rhi::ModelData model);

    bool m_open = false;
    std::string m_path;
    std::string m_error;
    rhi::SkeletonAsset m_skeleton;
    std::vector<SkeletonBoneRow> m_restRows;
    std::vector<SkeletonBoneRow> m_posedRows;
    int32_t m_selectedBone = -1;
    int32_t m_selectedClip = -1;
    float m_previewTime = 0.0f;
    // From the preview model: its clips and the bone names their channels index.
    std::vector<rhi::AnimationClip> m_clips;
    std::vector<std::string> m_clipBoneNames;
};

}  // namespace zorv::editor
